/*
 * Reads and writes named settings in TABX; each row is keyed by NOME plus either a user number or
 * a NULL UTENTE for the general value. Names and written texts pass through SqlText::systemLabel
 * before they reach the server. The read and write functions work on the caller's transaction and
 * never commit, while creaSeManca runs and commits its own. New rows take CODICE from the
 * generator CODICETABXCOUNTER inside the INSERT itself.
 */
#include "core/session/TabX.h"

#include "core/common/SqlText.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg::TabX {

namespace {
std::string s(const QString& v) { return v.toStdString(); }

// No row gives nullopt, while a row whose first column is NULL gives an empty string, so the two
// cases stay distinct.
std::optional<QString> primoTesto(fb::Statement& q) {
    q.execute();
    if (q.eof()) return std::nullopt;
    QString t = q.field(0).isNull() ? QString() : QString::fromStdString(q.field(0).asString());
    q.close();
    return t;
}
}  // namespace

void creaSeManca(fb::Database& db) {
    fb::Transaction tr(db);
    fb::Statement q(db, tr);
    q.setSql("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TABX'");
    q.execute();
    const bool esiste = q.field(0).asInt64() > 0;
    q.close();
    if (!esiste) {
        fb::Statement c(db, tr);
        c.setParamCheck(false);
        c.setSql(
            "CREATE TABLE TABX(  CODICE Integer NOT NULL,  CODPROGETTO Smallint,  CODSITUAZIONE Smallint,"
            "  TIPO Varchar(10),  NOME Varchar(64),  NUMERO Integer,  TESTO Varchar(128),  DATA Date,"
            "  MEMO Blob sub_type 1,  LIVELLO1 Smallint,  LIVELLO2 Smallint,  UTENTE Smallint,"
            "CONSTRAINT TABX_CHIAVEPRIMARIA PRIMARY KEY (CODICE))");
        c.execute();
        // The table is committed before the generator is looked up.
        tr.commit();
    }
    fb::Statement g(db, tr);
    g.setSql("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'CODICETABXCOUNTER'");
    g.execute();
    const bool generatore = g.field(0).asInt64() > 0;
    g.close();
    if (!generatore) {
        fb::Statement c(db, tr);
        c.setSql("CREATE GENERATOR CODICETABXCOUNTER");
        c.execute();
    }
    // This commit covers the generator when it was created, and otherwise just ends the
    // transaction.
    tr.commit();
}

std::optional<QString> leggiTesto(fb::Database& db, fb::Transaction& tr, const QString& nome, int utente) {
    fb::Statement q(db, tr);
    q.setSql("SELECT TESTO FROM TABX WHERE (NOME=:NOME) AND (UTENTE=:UTENTE)");
    q.param("NOME").setString(s(SqlText::systemLabel(nome)));
    q.param("UTENTE").setInt(utente);
    return primoTesto(q);
}

std::optional<QString> leggiTesto(fb::Database& db, fb::Transaction& tr, const QString& nome) {
    fb::Statement q(db, tr);
    // Without a user filter, the value is whichever matching row the server returns first.
    q.setSql("SELECT TESTO FROM TABX WHERE (NOME=:NOME)");
    q.param("NOME").setString(s(SqlText::systemLabel(nome)));
    return primoTesto(q);
}

std::optional<QString> leggiTestoConGenerale(fb::Database& db, fb::Transaction& tr, const QString& nome,
                                             int utente) {
    // A user's row with a NULL TESTO still wins here, as an empty string.
    if (auto t = leggiTesto(db, tr, nome, utente)) return t;
    fb::Statement g(db, tr);
    g.setSql("SELECT TESTO FROM TABX WHERE (NOME=:NOME) AND UTENTE IS NULL");
    g.param("NOME").setString(s(SqlText::systemLabel(nome)));
    g.execute();
    if (g.eof()) return std::nullopt;
    const bool nullo = g.field(0).isNull();
    const QString testo = nullo ? QString() : QString::fromStdString(g.field(0).asString());
    g.close();
    // The general value is copied into a new row for the user, so later reads find the user's row.
    // The insert stays uncommitted in the caller's transaction.
    fb::Statement ins(db, tr);
    ins.setSql(
        "INSERT INTO TABX(CODICE,NOME,TESTO,UTENTE) VALUES(GEN_ID(CODICETABXCOUNTER,1),:NOME,:TESTO,:UTENTE)");
    ins.param("NOME").setString(s(SqlText::systemLabel(nome)));
    if (nullo)
        ins.param("TESTO").setNull();
    else
        ins.param("TESTO").setString(s(testo));
    ins.param("UTENTE").setInt(utente);
    ins.execute();
    return testo;
}

void scriviTesto(fb::Database& db, fb::Transaction& tr, const QString& nome, const QString& testo,
                 std::optional<int> utente) {
    const std::string n = s(SqlText::systemLabel(nome));
    const std::string t = s(SqlText::systemLabel(testo));
    // With utente = 5 the filter is "(UTENTE=:UTENTE)". Without a user it is "UTENTE IS NULL",
    // since a comparison with NULL matches no row.
    const std::string condizione = utente ? " AND (UTENTE=:UTENTE)" : " AND UTENTE IS NULL";
    fb::Statement up(db, tr);
    up.setSql("UPDATE TABX SET TESTO=:TESTO WHERE (NOME=:NOME)" + condizione);
    up.param("NOME").setString(n);
    // An empty text is stored as NULL rather than as an empty string.
    if (testo.isEmpty())
        up.param("TESTO").setNull();
    else
        up.param("TESTO").setString(t);
    if (utente) up.param("UTENTE").setInt(*utente);
    up.execute();
    // The update runs first; only when it matched no row is a new row inserted.
    if (up.rowsAffected() > 0) return;
    fb::Statement ins(db, tr);
    ins.setSql(
        "INSERT INTO TABX (CODICE,NOME,TESTO,UTENTE) VALUES(GEN_ID(CODICETABXCOUNTER,1),:NOME,:TESTO,:UTENTE)");
    ins.param("NOME").setString(n);
    if (testo.isEmpty())
        ins.param("TESTO").setNull();
    else
        ins.param("TESTO").setString(t);
    if (utente)
        ins.param("UTENTE").setInt(*utente);
    else
        ins.param("UTENTE").setNull();
    ins.execute();
}

bool DisabilitaMemPosGriglie(fb::Database& db, fb::Transaction& tr, int utente) {
    try {
        auto t = leggiTesto(db, tr, QStringLiteral("DisabilitaMemPosGriglie"), utente);
        // The text is trimmed before comparing, so " 1 " counts as on, while "01" or a missing row
        // count as off.
        return t && t->trimmed() == QLatin1String("1");
    } catch (const fb::Error&) {
        return false;
    }
}

}  // namespace qg::TabX
