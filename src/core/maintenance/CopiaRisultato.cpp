/*
 * Copies the rows of a dataset into a new table named TMP_RIS_ followed by the connection's
 * number, so each connection reuses and replaces one table of its own. copia drops any table left
 * under that name and builds the columns from the dataset's field descriptions through campi. It
 * then creates the table and loads every row through CaricatoreRighe in one concurrency
 * transaction, committed only when all the rows went in. After a failure or a stop during the
 * load, the partly filled table is dropped through elimina. tabella_ keeps the last name for
 * elimina, and righe_ keeps the number of rows copied.
 */
#include "core/maintenance/CopiaRisultato.h"

#include <QSet>

#include "core/bulk/CaricatoreRighe.h"
#include "core/bulk/ChiamataInterrompibile.h"  // kOperazioneInterrotta
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/schema/EsecutoreDdl.h"
#include "core/schema/GeneratoreDdl.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/FieldType.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

// Also shown in the drop error when no table name could be made.
const QString CopiaRisultato::kPrefisso = QStringLiteral("TMP_RIS_");

namespace {

const QString kErroreInsert =
    QStringLiteral("Errore interno di INSERT: impossibile elaborare la query. Riprovare");

}  // namespace

// A connection number of 57 gives TMP_RIS_57.
QString CopiaRisultato::nomeTabella() {
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    fb::Statement st(*db_, tr);
    st.setSql("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    st.execute();
    const int64_t connessione = st.field(0).asInt64();
    st.close();
    tr.commit();
    return kPrefisso + QString::number(connessione);
}

std::vector<CampoCatalogo> CopiaRisultato::campi(const fb::Dataset& ds) {
    // The description gives text in the connection's character set; the column it comes
    // from says which set it is stored in.
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    // Prepared once and rerun for each text column. It is closed after each lookup so it can
    // execute again.
    fb::Statement insieme(*db_, tr);
    insieme.setSql(
        "SELECT F.RDB$CHARACTER_SET_ID FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F"
        " ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
        " WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?");
    insieme.prepare();
    std::vector<CampoCatalogo> campi;
    QSet<QString> usati;
    for (const fb::FieldDef& d : ds.fieldDefs()) {
        const QString base = QString::fromStdString(d.name).toUpper();
        QString nome = base;
        // Duplicate names get a suffix: three columns named A become A, A_1 and A_2. A later field
        // really named A_1 then becomes A_1_1.
        for (int n = 1; usati.contains(nome); ++n) nome = base + u'_' + QString::number(n);
        usati.insert(nome);
        fb::ColumnType tipo = fb::columnType(d);
        // Every column is nullable, since any row of the select may hold NULL.
        tipo.nullable = true;
        // Scaled types take the precision the description reports, when it reports one.
        if (tipo.isScaled() && d.precision > 0) tipo.precision = d.precision;
        // A bare NULL of the select has no type of its own.
        if (tipo.kind == fb::Kind::Null) {
            tipo.kind = fb::Kind::Varchar;
            // Made Varchar(1) so the column still has a type the table can declare.
            tipo.length = tipo.charLength = 1;
        }
        // Only columns traced to a stored table column are looked up. Computed text keeps the
        // character set that columnType gave it.
        if ((tipo.isText() || tipo.kind == fb::Kind::TextBlob) && !d.relation.empty() &&
            !d.field.empty()) {
            insieme.paramAt(0).setString(d.relation);
            insieme.paramAt(1).setString(d.field);
            insieme.execute();
            // No row, or a NULL character set, leaves tipo.charset as columnType set it.
            if (!insieme.eof() && !insieme.field(0).isNull())
                tipo.charset = int(insieme.field(0).asInt64());
            insieme.close();
        }
        CampoCatalogo c = GeneratoreDdl::campo(nome, tipo);
        // Positions follow the dataset's field order, from 0.
        c.posizione = int(campi.size());
        campi.push_back(std::move(c));
    }
    tr.commit();
    return campi;
}

bool CopiaRisultato::esiste(const QString& tabella) {
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    fb::Statement st(*db_, tr);
    st.setSql("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?");
    st.paramAt(0).setString(tabella.toStdString());
    st.execute();
    const bool c = st.field(0).asInt64() > 0;
    st.close();
    tr.commit();
    return c;
}

bool CopiaRisultato::copia(fb::Dataset& ds, Progress& progress) {
    // Zeroed first, so any failed copy leaves 0.
    righe_ = 0;
    try {
        tabella_ = nomeTabella();
        // A table left from an earlier copy on this connection is dropped before the new one is
        // made.
        if (esiste(tabella_)) {
            EsecutoreDdl ddl(*db_);
            if (!ddl.esegui(QStringLiteral("DROP TABLE ") + SqlText::quoteIdentifier(tabella_))) {
                prompter_->error(
                    QStringLiteral("Errore interno di DROP: impossibile eliminare la tabella "
                                   "temporanea %1. Riprovare.")
                        .arg(tabella_));
                return false;
            }
        }
    } catch (const fb::Error&) {
        // If nomeTabella threw, tabella_ still holds its earlier value. On a first call it is
        // empty, and the prefix is shown instead.
        prompter_->error(
            QStringLiteral("Errore interno di DROP: impossibile eliminare la tabella temporanea "
                           "%1. Riprovare.")
                .arg(tabella_.isEmpty() ? kPrefisso : tabella_));
        return false;
    }

    TabellaCatalogo t;
    t.nome = tabella_;
    QStringList colonne;
    try {
        t.campi = campi(ds);
        // The names are kept so the loader fills exactly the columns just created, in the same
        // order.
        for (const CampoCatalogo& c : t.campi) colonne << c.nome;
        EsecutoreDdl(*db_).eseguiOEccezione(GeneratoreDdl().creaTabella(t));
    } catch (const fb::Error&) {
        prompter_->error(QStringLiteral("Errore interno di CREATE: impossibile creare la tabella "
                                        "%1. Riprovare")
                             .arg(tabella_));
        return false;
    }

    bool interrotta = false;
    try {
        // Fetched here on this thread: a window may be showing the same rows meanwhile.
        ds.fetchAll();
        {
            fb::Transaction tr(*db_, fb::TransactionOptions::concurrency());
            tr.start();
            CaricatoreRighe caricatore(*db_, tr, tabella_, colonne);
            caricatore.setFermaAlPrimoErrore(true);
            caricatore.setProgress(&progress);
            const int totale = ds.recordCount();
            const int colonneDs = ds.fieldCount();
            // One buffer reused for every row, filled column by column from the dataset.
            std::vector<fb::Value> valori(static_cast<size_t>(colonneDs));
            for (int r = 0; r < totale; ++r) {
                for (int c = 0; c < colonneDs; ++c) valori[size_t(c)] = ds.rowValue(r, c);
                // A false result ends the loop. Its reason is read from stato() after termina.
                // Rows are numbered from 1 for the loader.
                if (!caricatore.aggiungi(valori, r + 1)) break;
                // The percent is updated every 1000 rows: 2500 rows show 40 and then 80, and 100
                // only after the commit.
                if ((r + 1) % 1000 == 0) progress.setPercent(int(qint64(r + 1) * 100 / totale));
            }
            caricatore.termina();
            if (caricatore.stato() == CaricatoreRighe::Stato::Interrotto) {
                interrotta = true;
            } else if (caricatore.stato() != CaricatoreRighe::Stato::Concluso ||
                       caricatore.conteggi().inserite != totale) {
                throw fb::Error(caricatore.rifiutate().empty()
                                    ? std::string()
                                    : caricatore.rifiutate().front().messaggio.toStdString());
            } else {
                // The only commit. A stop or failure leaves this scope without committing.
                tr.commit();
                righe_ = totale;
                progress.setPercent(100);
                return true;
            }
        }
    } catch (const fb::Error& e) {
        // A cancelled server call counts as a stop as well: no error message is shown, only the
        // stop notice.
        interrotta = interrotta || e.isCancelled();
        if (!interrotta) prompter_->error(kErroreInsert);
    }
    // Reached after a stop or failure, once the load transaction's scope has ended. The partly
    // filled table is dropped, and the result of the drop is ignored.
    elimina();
    if (interrotta) prompter_->info(kOperazioneInterrotta);
    return false;
}

// Returns true when there is nothing to drop (no name yet, or the table is already gone) or when
// the drop succeeds. Returns false when the drop fails or the lookup throws.
bool CopiaRisultato::elimina() {
    if (tabella_.isEmpty()) return true;
    try {
        if (!esiste(tabella_)) return true;
        EsecutoreDdl ddl(*db_);
        ddl.setAttesa(0);
        return ddl.esegui(QStringLiteral("DROP TABLE ") + SqlText::quoteIdentifier(tabella_));
    } catch (const fb::Error&) {
        return false;
    }
}

}  // namespace qg
