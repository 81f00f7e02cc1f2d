/*
 * Reads and writes the maintenance instructions table (DBMANUT, or DBMANUT plus the mode number)
 * and its link table (MANUTCONC likewise). apri must run first. It creates missing tables and
 * records whether the SQL and COMMENTO columns are binary blobs. It also rebuilds a table whose
 * CODICE is text. The flags it sets decide how later writes encode those two columns and how the
 * table is recreated. Each public read or write opens and commits its own transaction. The
 * inserisci overloads that take a transaction leave the commit to the caller.
 */
#include "core/maintenance/ArchivioManutenzioni.h"

#include <QStringDecoder>

#include "core/common/Cp1252.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/schema/Catalogo.h"
#include "core/schema/EsecutoreDdl.h"
#include "core/schema/GeneratoreDdl.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

// The SQL text and the string parameters go to the server as UTF-8.
std::string s8(const QString& s) { return s.toUtf8().toStdString(); }

fb::Date dataFb(const QDate& d) { return fb::Date{d.year(), d.month(), d.day()}; }

// A blob's text: a text blob as UTF-8; the bytes of a binary one as UTF-8 when they
// are, else as code page 1252.
QString testoBlob(const fb::Field& f) {
    if (f.isNull()) return {};
    const std::string b = f.blob();
    if (f.type().kind == fb::Kind::TextBlob) return QString::fromStdString(b);
    // A stateless decoder keeps hasError about this buffer alone. Bytes that are not valid UTF-8
    // are decoded as CP1252 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8(QByteArrayView(b.data(), qsizetype(b.size())));
    if (!utf8.hasError()) return s;
    return Cp1252::decode(QByteArrayView(b.data(), qsizetype(b.size())));
}

void scriviBlob(fb::Param p, const QString& testo, bool binario) {
    // An empty text is stored as NULL. A binary blob gets CP1252 bytes when every character fits,
    // else UTF-8, and testoBlob tries both when reading back.
    if (testo.isEmpty()) return p.setNull();
    if (!binario) return p.setBlob(s8(testo));
    const QByteArray b = Cp1252::canEncode(testo) ? Cp1252::encode(testo) : testo.toUtf8();
    p.setBlob(b.toStdString());
}

void scriviTesto(fb::Param p, const QString& testo) {
    if (testo.isEmpty()) p.setNull();
    else p.setString(s8(testo));
}

// Columns are read by name. A NULL date leaves i.data invalid. The type is trimmed, since the
// column may pad it.
IstruzioneManutenzione leggiRiga(fb::Statement& q) {
    IstruzioneManutenzione i;
    i.codice = int(q.field("CODICE").asInt64());
    i.tabella = QString::fromStdString(q.field("TABELLA").asString());
    const fb::Field d = q.field("DATACREAZIONEISTRUZIONE");
    if (!d.isNull()) {
        const fb::Date x = d.asDate();
        i.data = QDate(x.year, x.month, x.day);
    }
    i.tipo = QString::fromStdString(q.field("TIPOISTRUZIONE").asString()).trimmed();
    i.sql = testoBlob(q.field("SQL"));
    i.commento = testoBlob(q.field("COMMENTO"));
    i.verifica = QString::fromStdString(q.field("VERIFICA").asString());
    return i;
}

// The order here is the order of the seven parameters of each INSERT and of the indices in
// aggiornaTracciato, where index 0 is CODICE.
const char* const kColonne =
    "CODICE, TABELLA, DATACREAZIONEISTRUZIONE, TIPOISTRUZIONE, SQL, COMMENTO, VERIFICA";

}  // namespace

ArchivioManutenzioni::ArchivioManutenzioni(fb::Database& db, int modo)
    : db_(&db), modo_(modo), tabella_(tabellaIstruzioni(modo)), conc_(tabellaConcatenamenti(modo)) {}

QString ArchivioManutenzioni::tabellaIstruzioni(int modo) {
    // Mode 0 gives DBMANUT and mode 2 gives DBMANUT2.
    return modo == 0 ? QStringLiteral("DBMANUT") : QStringLiteral("DBMANUT") + QString::number(modo);
}

QString ArchivioManutenzioni::tabellaConcatenamenti(int modo) {
    return modo == 0 ? QStringLiteral("MANUTCONC")
                     : QStringLiteral("MANUTCONC") + QString::number(modo);
}

// The SQL and COMMENTO blob kinds come from the flags apri reads, so a table recreated after apri
// keeps the existing kinds.
QString ArchivioManutenzioni::ddlIstruzioni(const QString& nome) const {
    return QStringLiteral("CREATE TABLE ") + nome +
           QStringLiteral("(\nCODICE INTEGER NOT NULL,\nTABELLA VARCHAR(31),\n"
                          "DATACREAZIONEISTRUZIONE DATE,\nTIPOISTRUZIONE VARCHAR(14),\n") +
           (sqlBinario_ ? QStringLiteral("SQL BLOB,\n") : QStringLiteral("SQL BLOB SUB_TYPE TEXT,\n")) +
           (commentoBinario_ ? QStringLiteral("COMMENTO BLOB,\n")
                             : QStringLiteral("COMMENTO BLOB SUB_TYPE TEXT,\n")) +
           QStringLiteral("VERIFICA VARCHAR(100),\nCONSTRAINT ") + nome +
           QStringLiteral("_INDICEPRIMARIO PRIMARY KEY(CODICE))");
}

bool ArchivioManutenzioni::creaIstruzioni(Prompter& prompter) {
    EsecutoreDdl ddl(*db_);
    if (ddl.esegui(ddlIstruzioni(tabella_))) return true;
    prompter.error(QStringLiteral("Creazione della tabella ") + tabella_ +
                   QStringLiteral(" fallita\n") + QString::fromStdString(ddl.errore()->text()));
    return false;
}

bool ArchivioManutenzioni::creaConcatenamenti(Prompter& prompter) {
    prompter.info(QStringLiteral("Tabella ") + conc_ + QStringLiteral(" mancante. Verrà creata"));
    EsecutoreDdl ddl(*db_);
    if (ddl.esegui(QStringLiteral("CREATE TABLE ") + conc_ +
                   QStringLiteral("(\nISTRUZIONE INTEGER NOT NULL,\nISTRUZIONECONC INTEGER NOT NULL,\n"
                                  "CONSTRAINT ") +
                   conc_ + QStringLiteral("_PK PRIMARY KEY\n(ISTRUZIONE,ISTRUZIONECONC))")))
        return true;
    prompter.error(QStringLiteral("Creazione della tabella MNAUTCONC fallita"));
    return false;
}

// The catalogue is read once. The blob flags are set before aggiornaTracciato, because that method
// recreates the table through ddlIstruzioni.
bool ArchivioManutenzioni::apri(Prompter& prompter) {
    Catalogo c = Catalogo::leggi(*db_);
    const TabellaCatalogo* t = c.tabella(tabella_);
    if (t) {
        const CampoCatalogo* s = t->campo(QStringLiteral("SQL"));
        const CampoCatalogo* m = t->campo(QStringLiteral("COMMENTO"));
        sqlBinario_ = s && s->tipo.colonna.kind == fb::Kind::BinaryBlob;
        commentoBinario_ = m && m->tipo.colonna.kind == fb::Kind::BinaryBlob;
        const CampoCatalogo* codice = t->campo(QStringLiteral("CODICE"));
        // A text CODICE triggers the rebuild, and a failed rebuild stops apri.
        if (codice && codice->tipo.colonna.isText() && !aggiornaTracciato(prompter)) return false;
        const CampoCatalogo* tab = t->campo(QStringLiteral("TABELLA"));
        // A text TABELLA shorter than 31 characters is widened; the ALTER's outcome does not stop
        // apri.
        if (tab && tab->tipo.colonna.isText() && tab->tipo.colonna.charLength < 31) {
            EsecutoreDdl ddl(*db_);
            ddl.esegui(QStringLiteral("ALTER TABLE ") + tabella_ +
                       QStringLiteral(" ALTER TABELLA TYPE VARCHAR(31)"));  // errors ignored
        }
    } else if (!creaIstruzioni(prompter)) {
        return false;
    }
    // The link table is checked in the same catalogue snapshot; creating the instructions table
    // does not affect it.
    if (!c.tabella(conc_) && !creaConcatenamenti(prompter)) return false;
    return true;
}

// The rows go to a committed support table first (the server copies them, every byte
// as it is), the table is recreated, the rows come back with bound values and the
// counts are compared before the support table is dropped. Whatever fails, the rows
// are still in the old table or in the support table.
bool ArchivioManutenzioni::aggiornaTracciato(Prompter& prompter) {
    const QString fallito =
        QStringLiteral("Impossibile aggiornare il tracciato della tabella ") + tabella_;
    const QString appoggio = tabellaAppoggio();
    auto errore = [&](const QString& dettaglio) {
        prompter.error(dettaglio.isEmpty() ? fallito : fallito + u'\n' + dettaglio);
        return false;
    };
    Catalogo c = Catalogo::leggi(*db_);
    // An existing support table is never overwritten, since it may hold rows left by an earlier
    // failed rebuild.
    if (c.tabella(appoggio))
        return errore(QStringLiteral("La tabella ") + appoggio + QStringLiteral(" esiste già"));
    // tabella_ must be in the catalogue, as it is when apri calls this method.
    TabellaCatalogo copia = *c.tabella(tabella_);
    // The support table drops the primary key, the unique constraints, the indexes and every NOT
    // NULL. That way any row of the old table can be copied into it.
    copia.nome = appoggio;
    copia.haChiavePrimaria = false;
    copia.univoci.clear();
    copia.indici.clear();
    for (CampoCatalogo& f : copia.campi) f.nonNullo = false;
    EsecutoreDdl ddl(*db_);
    if (!ddl.esegui(GeneratoreDdl(c).creaTabella(copia)))
        return errore(QString::fromStdString(ddl.errore()->text()));
    auto eliminaAppoggio = [&] { EsecutoreDdl(*db_).esegui(QStringLiteral("DROP TABLE ") + appoggio); };
    auto conta = [&](fb::Transaction& tr, const QString& t) {
        fb::Statement q(*db_, tr);
        q.setSql(s8(QStringLiteral("SELECT COUNT(*) FROM ") + t));
        q.execute();
        const int64_t n = q.field(0).asInt64();
        q.close();
        return n;
    };
    int64_t righe = 0;
    try {
        // The copy and both counts run in one transaction and are compared before commit. On a
        // mismatch the copy is rolled back, the support table is dropped and the old table is
        // kept.
        fb::Transaction tr(*db_, fb::TransactionOptions::concurrency());
        tr.start();
        fb::Statement ins(*db_, tr);
        ins.setSql(s8(QStringLiteral("INSERT INTO ") + appoggio + QStringLiteral(" SELECT * FROM ") + tabella_));
        ins.execute();
        righe = conta(tr, tabella_);
        if (conta(tr, appoggio) != righe) {
            tr.rollback();
            eliminaAppoggio();
            return errore({});
        }
        tr.commit();
    } catch (const fb::Error& e) {
        eliminaAppoggio();
        return errore(QString::fromStdString(e.text()));
    }
    // If the old table cannot be dropped, the support table is dropped and the rows stay where
    // they were.
    if (!ddl.esegui(QStringLiteral("DROP TABLE ") + tabella_)) {
        const QString testo = QString::fromStdString(ddl.errore()->text());
        eliminaAppoggio();
        return errore(testo);
    }
    // From here on the rows live in the support table until they are back.
    if (!ddl.esegui(ddlIstruzioni(tabella_)))
        return errore(QString::fromStdString(ddl.errore()->text()));
    try {
        fb::Transaction tr(*db_, fb::TransactionOptions::concurrency());
        tr.start();
        fb::Statement leggi(*db_, tr);
        leggi.setSql(s8(QStringLiteral("SELECT ") + QLatin1String(kColonne) +
                        QStringLiteral(" FROM ") + appoggio));
        fb::Statement scrivi(*db_, tr);
        scrivi.setSql(s8(QStringLiteral("INSERT INTO ") + tabella_ + u'(' + QLatin1String(kColonne) +
                         QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?)")));
        scrivi.prepare();
        for (leggi.execute(); !leggi.eof(); leggi.next()) {
            // CODICE (index 0) is converted from trimmed text to an integer. The other six columns
            // are bound with the values as read.
            for (int k = 0; k < 7; ++k) {
                const fb::Field f = leggi.field(k);
                if (f.isNull()) scrivi.paramAt(k).setNull();
                else if (k == 0) scrivi.paramAt(k).setInt64(
                             QString::fromStdString(f.asString()).trimmed().toLongLong());
                else scrivi.paramAt(k).setValue(f.value());
            }
            // The text must also read as an int: "abc" would otherwise become 0 through
            // toLongLong. A bad code throws before the row is written and ends here with the
            // support table kept.
            if (!leggi.field(0).isNull()) {
                bool ok = false;
                QString::fromStdString(leggi.field(0).asString()).trimmed().toInt(&ok);
                if (!ok) throw fb::Error("CODICE non numerico: " + leggi.field(0).asString());
            }
            scrivi.execute();
        }
        leggi.close();
        // Both tables must hold the number of rows counted before the drop, or the transaction
        // rolls back and the support table stays.
        if (conta(tr, tabella_) != righe || conta(tr, appoggio) != righe) {
            tr.rollback();
            return errore({});
        }
        tr.commit();
    } catch (const fb::Error& e) {
        return errore(QString::fromStdString(e.text()));
    }
    // The support table goes only after the restored rows are committed.
    eliminaAppoggio();
    return true;
}

std::vector<IstruzioneManutenzione> ArchivioManutenzioni::istruzioni() {
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    tr.start();
    fb::Statement q(*db_, tr);
    q.setSql(s8(QStringLiteral("SELECT ") + QLatin1String(kColonne) + QStringLiteral(" FROM ") +
                tabella_ + QStringLiteral(" ORDER BY CODICE")));
    std::vector<IstruzioneManutenzione> out;
    // The rows come in ascending CODICE order.
    for (q.execute(); !q.eof(); q.next()) out.push_back(leggiRiga(q));
    q.close();
    tr.commit();
    return out;
}

std::optional<IstruzioneManutenzione> ArchivioManutenzioni::istruzione(int codice) {
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    tr.start();
    fb::Statement q(*db_, tr);
    q.setSql(s8(QStringLiteral("SELECT ") + QLatin1String(kColonne) + QStringLiteral(" FROM ") +
                tabella_ + QStringLiteral(" WHERE CODICE=?")));
    q.prepare();
    q.paramAt(0).setInt(codice);
    q.execute();
    std::optional<IstruzioneManutenzione> out;
    // At most one row matches, since CODICE is the primary key of the table ddlIstruzioni creates.
    if (!q.eof()) out = leggiRiga(q);
    q.close();
    tr.commit();
    return out;
}

bool ArchivioManutenzioni::esiste(int codice) { return istruzione(codice).has_value(); }

int ArchivioManutenzioni::prossimoCodice() {
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    tr.start();
    fb::Statement q(*db_, tr);
    q.setSql(s8(QStringLiteral("SELECT MAX(CODICE) FROM ") + tabella_));
    q.execute();
    // The next code is the highest plus one, or 1 for an empty table. With codes 3 and 7, the next
    // code is 8.
    const int n = q.field(0).isNull() ? 1 : int(q.field(0).asInt64()) + 1;
    q.close();
    tr.commit();
    return n;
}

QDate ArchivioManutenzioni::ultimaData() {
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    tr.start();
    fb::Statement q(*db_, tr);
    q.setSql(s8(QStringLiteral("SELECT MAX(DATACREAZIONEISTRUZIONE) FROM ") + tabella_));
    q.execute();
    // An empty table or all-NULL dates give an invalid QDate.
    QDate d;
    if (!q.field(0).isNull()) {
        const fb::Date x = q.field(0).asDate();
        d = QDate(x.year, x.month, x.day);
    }
    q.close();
    tr.commit();
    return d;
}

// The caller's transaction is used and the caller commits. Empty texts become NULL, and an invalid
// date becomes NULL.
void ArchivioManutenzioni::inserisci(fb::Transaction& tr, const IstruzioneManutenzione& i) {
    fb::Statement q(*db_, tr);
    q.setSql(s8(QStringLiteral("INSERT INTO ") + tabella_ + u'(' + QLatin1String(kColonne) +
                QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?)")));
    q.prepare();
    q.paramAt(0).setInt(i.codice);
    scriviTesto(q.paramAt(1), i.tabella);
    if (i.data.isValid()) q.paramAt(2).setDate(dataFb(i.data));
    else q.paramAt(2).setNull();
    scriviTesto(q.paramAt(3), i.tipo);
    scriviBlob(q.paramAt(4), i.sql, sqlBinario_);
    scriviBlob(q.paramAt(5), i.commento, commentoBinario_);
    scriviTesto(q.paramAt(6), i.verifica);
    q.execute();
}

void ArchivioManutenzioni::inserisci(const IstruzioneManutenzione& i) {
    fb::Transaction tr(*db_, fb::TransactionOptions::concurrency());
    tr.start();
    inserisci(tr, i);
    tr.commit();
}

void ArchivioManutenzioni::aggiorna(const IstruzioneManutenzione& i) {
    fb::Transaction tr(*db_, fb::TransactionOptions::concurrency());
    tr.start();
    fb::Statement q(*db_, tr);
    // CODICE is the last parameter because it belongs to the WHERE clause; the other six follow
    // the SET list.
    q.setSql(s8(QStringLiteral("UPDATE ") + tabella_ +
                QStringLiteral(" SET TABELLA=?, DATACREAZIONEISTRUZIONE=?, TIPOISTRUZIONE=?, SQL=?, "
                               "COMMENTO=?, VERIFICA=? WHERE CODICE=?")));
    q.prepare();
    scriviTesto(q.paramAt(0), i.tabella);
    if (i.data.isValid()) q.paramAt(1).setDate(dataFb(i.data));
    else q.paramAt(1).setNull();
    scriviTesto(q.paramAt(2), i.tipo);
    scriviBlob(q.paramAt(3), i.sql, sqlBinario_);
    scriviBlob(q.paramAt(4), i.commento, commentoBinario_);
    scriviTesto(q.paramAt(5), i.verifica);
    q.paramAt(6).setInt(i.codice);
    q.execute();
    tr.commit();
}

void ArchivioManutenzioni::elimina(int codice) {
    fb::Transaction tr(*db_, fb::TransactionOptions::concurrency());
    tr.start();
    fb::Statement q(*db_, tr);
    q.setSql(s8(QStringLiteral("DELETE FROM ") + tabella_ + QStringLiteral(" WHERE CODICE=?")));
    q.prepare();
    q.paramAt(0).setInt(codice);
    q.execute();
    tr.commit();
}

std::vector<Concatenamento> ArchivioManutenzioni::concatenamenti() {
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    tr.start();
    fb::Statement q(*db_, tr);
    q.setSql(s8(QStringLiteral("SELECT ISTRUZIONE, ISTRUZIONECONC FROM ") + conc_ +
                QStringLiteral(" ORDER BY ISTRUZIONE, ISTRUZIONECONC")));
    std::vector<Concatenamento> out;
    // The links come sorted by instruction and then by linked instruction.
    for (q.execute(); !q.eof(); q.next())
        out.push_back({int(q.field(0).asInt64()), int(q.field(1).asInt64())});
    q.close();
    tr.commit();
    return out;
}

QList<int> ArchivioManutenzioni::concatenateA(int codice) {
    QList<int> out;
    // All links are read and then filtered, so the codes come in ascending order of the linked
    // instruction.
    for (const Concatenamento& c : concatenamenti())
        if (c.istruzione == codice) out << c.concatenata;
    return out;
}

// The pair is the primary key creaConcatenamenti gives the table, so inserting the same pair twice
// makes execute fail.
void ArchivioManutenzioni::inserisci(fb::Transaction& tr, const Concatenamento& c) {
    fb::Statement q(*db_, tr);
    q.setSql(s8(QStringLiteral("INSERT INTO ") + conc_ +
                QStringLiteral("(ISTRUZIONE, ISTRUZIONECONC) VALUES (?, ?)")));
    q.prepare();
    q.paramAt(0).setInt(c.istruzione);
    q.paramAt(1).setInt(c.concatenata);
    q.execute();
}

void ArchivioManutenzioni::aggiungiConcatenamento(const Concatenamento& c) {
    fb::Transaction tr(*db_, fb::TransactionOptions::concurrency());
    tr.start();
    inserisci(tr, c);
    tr.commit();
}

void ArchivioManutenzioni::eliminaConcatenamento(const Concatenamento& c) {
    fb::Transaction tr(*db_, fb::TransactionOptions::concurrency());
    tr.start();
    fb::Statement q(*db_, tr);
    q.setSql(s8(QStringLiteral("DELETE FROM ") + conc_ +
                QStringLiteral(" WHERE ISTRUZIONE=? AND ISTRUZIONECONC=?")));
    q.prepare();
    q.paramAt(0).setInt(c.istruzione);
    q.paramAt(1).setInt(c.concatenata);
    q.execute();
    tr.commit();
}

}  // namespace qg
