/*
 * Lists, numbers, writes and deletes the rows of table STOSQL through the fb wrapper, creating the
 * table when the catalogue does not have it. Each public method opens its own transaction and
 * commits it before returning: queries use a reading transaction, writes use a concurrency
 * transaction with no wait. The statement text is converted to the connection's codec before it is
 * bound as a blob, and back to UTF-8 when read; titles are bound as UTF-8.
 */
#include "core/tables/ArchivioSql.h"

#include "core/schema/EsecutoreDdl.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

const QString ArchivioSql::kTabella = QStringLiteral("STOSQL");

namespace {

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

// The blob holds the text in the connection's character set.
std::string inCodifica(fb::Database& db, const QString& testo) {
    return db.codec().fromUtf8(utf8(testo));
}

QString daCodifica(fb::Database& db, const fb::Value& v) {
    if (v.isNull()) return {};
    if (const fb::Blob* b = v.blobIf())
        return QString::fromStdString(b->text ? b->bytes : db.codec().toUtf8(b->bytes));
    return QString::fromStdString(v.asString());
}

}  // namespace

QString ArchivioSql::istruzioneCreazione() {
    return QStringLiteral(
        "CREATE TABLE STOSQL("
        "Codice Integer NOT NULL,"
        "Titolo VarChar(40),"
        "SQL Blob,"
        "Classificazione1 Varchar(10),"
        "Classificazione2 VarChar(10),"
        "CONSTRAINT STOSQL_INDICEPRIMARIO PRIMARY KEY (Codice))");
}

bool ArchivioSql::esiste() {
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    fb::Statement st(*db_, tr);
    st.setSql("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME");
    // The table name is bound as a parameter and compared with the catalogue's relation names.
    st.param("NOME").setString(utf8(kTabella));
    st.execute();
    const bool c = st.field(0).asInt64() > 0;
    st.close();
    tr.commit();
    return c;
}

void ArchivioSql::prepara() {
    // The catalogue check comes first, so calling this on every opening creates the table only
    // once; a failing DDL propagates to the caller.
    if (!esiste()) EsecutoreDdl(*db_).eseguiOEccezione(istruzioneCreazione());
}

QList<VoceSql> ArchivioSql::voci() {
    QList<VoceSql> voci;
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    fb::Statement st(*db_, tr);
    st.setSql("SELECT CODICE, TITOLO, SQL FROM STOSQL ORDER BY CODICE");
    st.execute();
    for (; !st.eof(); st.next()) {
        VoceSql v;
        v.codice = int(st.field(0).asInt64());
        v.titolo = QString::fromStdString(st.field(1).asString());
        v.sql = daCodifica(*db_, st.field(2).value());
        voci.append(std::move(v));
    }
    st.close();
    tr.commit();
    return voci;
}

int ArchivioSql::nuovoCodice() {
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    fb::Statement st(*db_, tr);
    st.setSql("SELECT MAX(CODICE) FROM STOSQL");
    st.execute();
    // MAX over an empty table yields NULL, which is read here as 0.
    const int64_t massimo = st.field(0).isNull() ? 0 : st.field(0).asInt64();
    st.close();
    tr.commit();
    // A highest Codice of 7 gives 8; an empty table, or a highest Codice of 0 or less, gives 1.
    return massimo > 0 ? int(massimo + 1) : 1;
}

void ArchivioSql::memorizza(const VoceSql& voce, bool nuova) {
    // With no wait, a conflicting lock on the row fails at once instead of blocking.
    fb::Transaction tr(*db_, fb::TransactionOptions::concurrency().noWait());
    fb::Statement st(*db_, tr);
    st.setSql(nuova ? "INSERT INTO STOSQL (CODICE, TITOLO, SQL) VALUES (:CODICE, :TITOLO, :SQL)"
                    : "UPDATE STOSQL SET TITOLO = :TITOLO, SQL = :SQL WHERE CODICE = :CODICE");
    st.param("CODICE").setInt(voce.codice);
    // An empty title or statement is written as NULL, and daCodifica reads a NULL statement back
    // as an empty string.
    if (voce.titolo.isEmpty())
        st.param("TITOLO").setNull();
    else
        st.param("TITOLO").setString(utf8(voce.titolo));
    if (voce.sql.isEmpty())
        st.param("SQL").setNull();
    else
        st.param("SQL").setBlob(inCodifica(*db_, voce.sql));
    st.execute();
    tr.commit();
}

void ArchivioSql::elimina(int codice) {
    fb::Transaction tr(*db_, fb::TransactionOptions::concurrency().noWait());
    fb::Statement st(*db_, tr);
    st.setSql("DELETE FROM STOSQL WHERE CODICE = :CODICE");
    st.param("CODICE").setInt(codice);
    st.execute();
    tr.commit();
}

}  // namespace qg
