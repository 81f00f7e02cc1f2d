/*
 * Runs the duplicate check on a work table named after the connection. The constructor fixes the
 * name, and crea drops any leftover table and builds a new one from the match fields' catalogue
 * types plus a line-number column. inizia opens a row loader in the import's transaction, and
 * aggiungi converts each line's key and loads it. trova flushes the loader and reports each line
 * whose key an earlier line already had. rilascia and elimina then let go of the table and drop
 * it, in that order.
 */
#include "core/impexp/ControlloDuplicati.h"

#include <chrono>
#include <thread>

#include "core/bulk/CaricatoreRighe.h"
#include "core/common/Formats.h"
#include "core/common/SqlText.h"
#include "core/common/ValoreQt.h"
#include "core/impexp/VoceElenco.h"
#include "core/schema/Catalogo.h"
#include "core/schema/EsecutoreDdl.h"
#include "core/schema/GeneratoreDdl.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// The line of each key in the work table; no match field of a company table has it.
const QString kRiga = QStringLiteral("RIGA$FILE");

using ScriptImportazione::virgolette;

// DDL of two attachments at once may meet on the same rows of the system tables: the
// later one is refused and, once the other has committed, goes through.
bool eseguiDdl(fb::Database& db, const QStringList& istruzioni, QString& errore) {
    // Only a lock conflict is retried, for at most 21 runs in all. The waits start at 100 ms and
    // grow by 50 ms, so the 20 waits add up to 11.5 seconds before the last error is returned. Any
    // other error, or none reported, ends the loop at once with its text.
    EsecutoreDdl esecutore(db);
    for (int tentativo = 0;; ++tentativo) {
        if (esecutore.esegui(istruzioni)) return true;
        const auto& e = esecutore.errore();
        if (!e || !e->isLockConflict() || tentativo == 20) {
            errore = QString::fromStdString(e ? e->text() : std::string());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + 50 * tentativo));
    }
}

bool esisteTabella(fb::Database& db, const QString& nome) {
    // The system catalogue is read in a reading transaction of its own, which is committed before
    // returning.
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    fb::Statement st(db, tr);
    st.setSql("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?");
    st.paramAt(0).setString(nome.toStdString());
    st.execute();
    const bool presente = !st.eof();
    tr.commit();
    return presente;
}

}  // namespace

ControlloDuplicati::ControlloDuplicati(fb::Database& db, const PianoImportazione& piano)
    : db_(&db), piano_(&piano), chiave_(piano.nomiChiave()) {
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    fb::Statement st(db, tr);
    // Example: connection 42 gives the table TMP_DUPLICATI_42.
    st.setSql("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    st.execute();
    tabella_ = QStringLiteral("TMP_DUPLICATI_") + QString::number(st.field(0).asInt64());
    tr.commit();
}

ControlloDuplicati::~ControlloDuplicati() = default;

bool ControlloDuplicati::crea(QString& errore) {
    // A table of this name left by an earlier attachment with the same number would make CREATE
    // TABLE fail, so it is dropped first.
    if (!elimina(errore)) {
        errore = QStringLiteral("Impossibile azzerare la tabella di appoggio per il controllo "
                                "duplicati: ") +
                 errore;
        return false;
    }
    QStringList istruzioni;
    try {
        // The catalogue is read again so that the column definitions match the database now. A key
        // field missing from the table or view is thrown and reported as an internal error.
        const Catalogo catalogo = Catalogo::leggi(*db_);
        const GeneratoreDdl ddl(catalogo);
        const TabellaCatalogo* t = catalogo.tabella(piano_->tabella);
        const VistaCatalogo* v = t ? nullptr : catalogo.vista(piano_->tabella);
        QStringList colonne;
        for (const QString& nome : chiave_) {
            const CampoCatalogo* c = nullptr;
            for (const auto& x : t ? t->campi : v->campi)
                if (x.nome == nome) c = &x;
            if (!c) throw fb::Error("Campo " + nome.toStdString() + " inesistente");
            // The type with its character set and collation, nothing that refuses a value.
            CampoCatalogo k = *c;
            // A user domain's collation is moved onto the type because the domain itself is
            // cleared from the copy.
            if (k.dominioUtente && !k.collazione.isEmpty()) k.tipo.collazione = k.collazione;
            k.dominioUtente = false;
            k.dominio.clear();
            k.calcolato.clear();
            k.predefinito.clear();
            k.identita = false;
            k.nonNullo = k.nonNulloDominio = false;
            k.tipo.colonna.nullable = true;
            colonne << QStringLiteral("  ") + ddl.colonnaDdl(k);
        }
        // The line number is the last column, matching the value order aggiungi builds and the
        // column list inizia passes to the loader.
        colonne << QStringLiteral("  ") + kRiga + QStringLiteral(" BIGINT");
        istruzioni << QStringLiteral("CREATE TABLE ") + tabella_ + QStringLiteral(" (\n") +
                          colonne.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
        QStringList indice;
        // The index covers the key columns in key order, for the self-join in trova.
        for (const QString& c : chiave_) indice << SqlText::quoteIdentifier(c);
        istruzioni << QStringLiteral("CREATE INDEX ") + tabella_ + QStringLiteral("_IDX1 ON ") +
                          tabella_ + QStringLiteral(" (") + indice.join(QStringLiteral(", ")) +
                          u')';
    } catch (const fb::Error& e) {
        errore = QStringLiteral("Errore interno durante il controllo duplicati: ") +
                 QString::fromStdString(e.text());
        return false;
    }
    if (!eseguiDdl(*db_, istruzioni, errore)) {
        errore = QStringLiteral("Errore interno durante il controllo duplicati: ") + errore;
        return false;
    }
    return true;
}

void ControlloDuplicati::inizia(fb::Transaction& tr, Progress& progress) {
    tr_ = &tr;
    duplicate_.clear();
    // duplicate_ is emptied so that a second run keeps no earlier result. The loader writes
    // through the import's transaction, with the key columns followed by the line column.
    carico_ = std::make_unique<CaricatoreRighe>(*db_, tr, tabella_, chiave_ + QStringList{kRiga});
    carico_->setProgress(&progress);
}

bool ControlloDuplicati::aggiungi(qint64 riga, const QString& linea, QString& errore) {
    std::vector<fb::Value> valori;
    valori.reserve(size_t(chiave_.size()) + 1);
    const QList<QStringView> voci = VociElenco(linea);
    for (const QString& nome : chiave_) {
        const TCampo* c = piano_->campo(nome);
        // Posizione is the column's index from 0 in the plan, and the line's item is asked for as
        // Posizione + 1: Posizione 2 reads item 3.
        const QString testo = VoceDi(voci, c->Posizione + 1).toString();
        const auto v = c->converti(testo);
        if (!v) {
            errore = QStringLiteral("Errore interno durante il controllo dei duplicati, riga %1")
                         .arg(riga) +
                     QStringLiteral(", campo ") + virgolette(nome) + QStringLiteral(": valore ") +
                     virgolette(testo) + QStringLiteral(" non valido");
            return false;
        }
        valori.push_back(*v);
    }
    valori.emplace_back(int64_t(riga));
    // The line number also goes with the row as its label, so a refused row names its line.
    carico_->aggiungi(std::move(valori), riga);
    // Any refused row ends the check, and only the first one is reported.
    if (!carico_->rifiutate().empty()) {
        const RigaRifiutata& r = carico_->rifiutate().front();
        errore = QStringLiteral("Errore interno durante il controllo dei duplicati, riga %1: ")
                     .arg(r.etichetta) +
                 r.messaggio;
        return false;
    }
    errore.clear();
    // A false result with an empty message means the loader has left the running state, for
    // example because progress stopped it.
    return carico_->stato() == CaricatoreRighe::Stato::InCorso;
}

bool ControlloDuplicati::trova(
    const std::function<void(qint64 riga, const QString& chiave)>& ripetuta) {
    // termina sends the rows still buffered. The query runs only when the load ended as Concluso
    // with no refused row.
    carico_->termina();
    if (!carico_->rifiutate().empty() || carico_->stato() != CaricatoreRighe::Stato::Concluso)
        return false;
    QStringList colonne, uguali;
    for (const QString& c : chiave_) {
        const QString q = SqlText::quoteIdentifier(c);
        colonne << QStringLiteral("T.") + q;
        uguali << QStringLiteral("P.") + q + QStringLiteral(" = T.") + q;
    }
    fb::Statement st(*db_, *tr_);
    st.setSql((QStringLiteral("SELECT T.") + kRiga + u',' + colonne.join(u',') +
               QStringLiteral(" FROM ") + tabella_ + QStringLiteral(" T WHERE EXISTS (SELECT 1 FROM ") +
               tabella_ + QStringLiteral(" P WHERE ") + uguali.join(QStringLiteral(" AND ")) +
               QStringLiteral(" AND P.") + kRiga + QStringLiteral(" < T.") + kRiga +
               QStringLiteral(") ORDER BY T.") + kRiga)
                  .toStdString());
    for (st.execute(); !st.eof(); st.next()) {
        const qint64 riga = st.field(0).asInt64();
        QStringList chiave;
        for (int i = 0; i < chiave_.size(); ++i) {
            QString testo = Formats::formatValue(valoreQt(st.field(i + 1).value()));
            // A CHAR key as the file wrote it, without the blanks that pad it.
            if (piano_->campo(chiave_[i])->tipo.kind == fb::Kind::Char)
                while (testo.endsWith(u' ')) testo.chop(1);
            // Each part reads «CAMPO» = «valore», and the parts are joined with commas.
            chiave << virgolette(chiave_[i]) + QStringLiteral(" = ") + virgolette(testo);
        }
        // The line is recorded before the callback, so duplicata already answers true for it
        // inside ripetuta.
        duplicate_.insert(riga);
        ripetuta(riga, chiave.join(u','));
    }
    return true;
}

void ControlloDuplicati::rilascia() {
    // Destroying the loader and clearing tr_ leave nothing in this object that refers to the
    // import's transaction.
    carico_.reset();
    tr_ = nullptr;
}

bool ControlloDuplicati::elimina(QString& errore) {
    errore.clear();
    // rilascia runs first, so the loader no longer refers to the table when it is dropped.
    rilascia();
    try {
        // A missing table is not an error, so elimina can be called whether or not crea ran.
        if (!esisteTabella(*db_, tabella_)) return true;
    } catch (const fb::Error& e) {
        errore = QString::fromStdString(e.text());
        return false;
    }
    return eseguiDdl(*db_, {QStringLiteral("DROP TABLE ") + tabella_}, errore);
}

}  // namespace qg
