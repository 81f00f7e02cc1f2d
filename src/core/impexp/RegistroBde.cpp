/*
 * Keeps the STOBDE register of Paradox tables: each record pairs a Firebird table name with a
 * Paradox file, its folder and the date of its last acquisition. prepara creates the table and the
 * IDSTOBDE generator when they are missing, and it must run before aggiungi draws IDs. Each read
 * and write runs in a short transaction of its own, except segnaAcquisizione, which writes in the
 * caller's transaction so the date is committed or undone together with the load.
 */
#include "core/impexp/RegistroBde.h"

#include "core/common/SqlText.h"
#include "core/schema/EsecutoreDdl.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }
// NULL reads as an empty string, and every text is trimmed.
QString testo(fb::Field f) { return f.isNull() ? QString() : QString::fromStdString(f.asString()).trimmed(); }

// The column order here is the one leggi reads by position.
const char* const kColonne =
    "SELECT ID, NOMETABELLAFDB, NOMETABELLAPX, PERCORSOTABELLAPX, DATAULTIMAACQUISIZIONE "
    "FROM STOBDE";

RecordBde leggi(fb::Statement& st) {
    RecordBde r;
    r.id = int(st.field(0).asInt64());
    r.tabellaFdb = testo(st.field(1));
    r.filePx = testo(st.field(2));
    r.cartellaPx = testo(st.field(3));
    // A NULL date leaves ultimaAcquisizione invalid, which stato takes as never acquired.
    if (!st.field(4).isNull()) {
        const fb::Date d = st.field(4).asDate();
        r.ultimaAcquisizione = QDate(d.year, d.month, d.day);
    }
    return r;
}

// True when the COUNT(*) query, given the name as :NOME, counts at least one row.
bool esiste(fb::Database& db, const char* sql, const QString& nome) {
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    fb::Statement st(db, tr);
    st.setSql(sql);
    st.param("NOME").setString(utf8(nome));
    st.execute();
    const bool c = st.field(0).asInt64() > 0;
    st.close();
    tr.commit();
    return c;
}

}  // namespace

RegistroBde::RegistroBde(fb::Database& db) : db_(&db) {}

QString RegistroBde::istruzioneCreazione() {
    return QStringLiteral(
        "CREATE TABLE STOBDE ("
        "ID INTEGER NOT NULL, "
        "NOMETABELLAFDB VARCHAR(32), "
        "NOMETABELLAPX VARCHAR(32), "
        "PERCORSOTABELLAPX VARCHAR(128), "
        "DATAULTIMAACQUISIZIONE DATE, "
        "CONSTRAINT STOBDEPRIMARY PRIMARY KEY (ID))");
}

void RegistroBde::prepara() {
    if (!esisteTabella(*db_, QStringLiteral("STOBDE")))
        EsecutoreDdl(*db_).eseguiOEccezione(istruzioneCreazione());
    // The table and the generator are checked separately, so a register that has its table but
    // lacks the generator gets completed.
    if (!esiste(*db_, "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :NOME",
                QStringLiteral("IDSTOBDE")))
        EsecutoreDdl(*db_).eseguiOEccezione(QStringLiteral("CREATE GENERATOR IDSTOBDE"));
}

std::vector<RecordBde> RegistroBde::records() {
    std::vector<RecordBde> out;
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    fb::Statement st(*db_, tr);
    st.setSql(std::string(kColonne) + " ORDER BY ID");
    st.execute();
    for (; !st.eof(); st.next()) out.push_back(leggi(st));
    st.close();
    tr.commit();
    return out;
}

std::optional<RecordBde> RegistroBde::record(int id) {
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    fb::Statement st(*db_, tr);
    st.setSql(std::string(kColonne) + " WHERE ID = :ID");
    st.param("ID").setInt(id);
    st.execute();
    std::optional<RecordBde> r;
    if (!st.eof()) r = leggi(st);
    st.close();
    tr.commit();
    return r;
}

std::optional<RecordBde> RegistroBde::recordPerTabella(const QString& tabellaFdb) {
    // The match ignores case, and when names repeat the first record in ID order wins.
    for (const RecordBde& r : records())
        if (r.tabellaFdb.compare(tabellaFdb, Qt::CaseInsensitive) == 0) return r;
    return std::nullopt;
}

int RegistroBde::aggiungi(const QString& tabellaFdb, const QString& filePx,
                          const QString& cartellaPx) {
    fb::Transaction tr(*db_, fb::TransactionOptions::concurrency().noWait());
    fb::Statement gen(*db_, tr);
    // The generator value is drawn in the same transaction as the INSERT, but a Firebird generator
    // is not given back on rollback, so a failed insert leaves a gap in the IDs.
    gen.setSql("SELECT GEN_ID(IDSTOBDE, 1) FROM RDB$DATABASE");
    gen.execute();
    const int id = int(gen.field(0).asInt64());
    gen.close();
    fb::Statement st(*db_, tr);
    // The acquisition date stays NULL, so a new record reads as DA ACQUISIRE until a load marks
    // it.
    st.setSql(
        "INSERT INTO STOBDE (ID, NOMETABELLAFDB, NOMETABELLAPX, PERCORSOTABELLAPX) "
        "VALUES (:ID, :FDB, :PX, :PERCORSO)");
    st.param("ID").setInt(id);
    st.param("FDB").setString(utf8(tabellaFdb));
    st.param("PX").setString(utf8(filePx));
    st.param("PERCORSO").setString(utf8(cartellaPx));
    st.execute();
    tr.commit();
    return id;
}

void RegistroBde::elimina(int id) {
    fb::Transaction tr(*db_, fb::TransactionOptions::concurrency().noWait());
    fb::Statement st(*db_, tr);
    st.setSql("DELETE FROM STOBDE WHERE ID = :ID");
    st.param("ID").setInt(id);
    st.execute();
    tr.commit();
}

void RegistroBde::segnaAcquisizione(fb::Database& db, fb::Transaction& tr, int id,
                                    const QDate& data) {
    // There is no commit here: the caller's transaction decides.
    fb::Statement st(db, tr);
    st.setSql("UPDATE STOBDE SET DATAULTIMAACQUISIZIONE = :DATA WHERE ID = :ID");
    st.param("DATA").setDate(fb::Date{data.year(), data.month(), data.day()});
    st.param("ID").setInt(id);
    st.execute();
}

RegistroBde::Stato RegistroBde::stato(const RecordBde& r) {
    // A table that is missing after an acquisition is CANCELLATA; one never acquired is DA
    // ACQUISIRE.
    if (esisteTabella(*db_, r.tabellaFdb)) return Stato::Presente;
    return r.ultimaAcquisizione.isValid() ? Stato::Cancellata : Stato::DaAcquisire;
}

QString RegistroBde::testoStato(Stato s) {
    switch (s) {
        case Stato::Presente: return QStringLiteral("PRESENTE");
        case Stato::Cancellata: return QStringLiteral("CANCELLATA");
        case Stato::DaAcquisire: break;
    }
    return QStringLiteral("DA ACQUISIRE");
}

bool RegistroBde::esisteTabella(fb::Database& db, const QString& tabella) {
    // An empty name returns false without a query; views are excluded by their NULL view BLR, and
    // the name is compared exactly as given.
    return !tabella.isEmpty() &&
           esiste(db,
                  "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME "
                  "AND RDB$VIEW_BLR IS NULL",
                  tabella);
}

qint64 RegistroBde::righe(fb::Database& db, const QString& tabella) {
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    fb::Statement st(db, tr);
    // The name is quoted, so it must match the stored identifier exactly.
    st.setSql("SELECT COUNT(*) FROM " + utf8(SqlText::quoteIdentifier(tabella)));
    st.execute();
    const qint64 n = st.field(0).asInt64();
    st.close();
    tr.commit();
    return n;
}

}  // namespace qg
