// The DDL runner: success only after the commit, and nothing left half-made when a
// statement or the commit fails.
#include <gtest/gtest.h>

#include "core/schema/EsecutoreDdl.h"
#include "fb/Statement.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Each test gets its own TempDatabase. CLIENTI holds two rows with the same ID and one NULL NOME,
// so both NOT NULL and a primary key on ID fail against the existing data.
class EsecutoreDdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE CLIENTI (ID INTEGER NOT NULL, NOME VARCHAR(20));\n"
            "INSERT INTO CLIENTI VALUES (1, NULL);\n"
            "INSERT INTO CLIENTI VALUES (1, 'Rossi');\n");
    }
    // Compares the scalar's text with "1"; table names are matched exactly, as stored.
    bool esiste(const char* tabella) {
        return t.scalar(
                   std::string("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '") +
                   tabella + "'") == "1";
    }
    qgtest::TempDatabase t;
};

TEST_F(EsecutoreDdlTest, StatementsAreCommittedTogether) {
    EsecutoreDdl e(t.db());
    ASSERT_TRUE(e.esegui(QStringList{"CREATE TABLE NUOVA (ID INTEGER NOT NULL)",
                                     "ALTER TABLE NUOVA ADD CONSTRAINT PK_NUOVA PRIMARY KEY (ID)",
                                     "CREATE INDEX IX_NUOVA ON NUOVA (ID)"}))
        << e.messaggio().toStdString();
    EXPECT_TRUE(esiste("NUOVA"));
    // Two indices: the one made for PK_NUOVA and IX_NUOVA.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'NUOVA'"), "2");
    EXPECT_EQ(e.messaggio(), "");
    EXPECT_FALSE(e.errore().has_value());
}

TEST_F(EsecutoreDdlTest, AFailureAtTheCommitIsReportedAndUndoesEverything) {
    // The server checks the existing rows only when the transaction commits.
    const struct {
        const char* modifica;
        const char* colonnaIntatta;
    } casi[] = {
        {"ALTER TABLE CLIENTI ALTER NOME SET NOT NULL",
         "SELECT COALESCE(RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = "
         "'NOME'"},
        {"ALTER TABLE CLIENTI ADD CONSTRAINT PK_CLIENTI PRIMARY KEY (ID)",
         "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'PK_CLIENTI'"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.modifica);
        EsecutoreDdl e(t.db());
        // Both statements run; the failure comes only at commit. fallita -1 marks a failed commit
        // rather than a failed statement.
        EXPECT_FALSE(e.esegui(QStringList{"CREATE TABLE A_META (ID INTEGER)", caso.modifica}));
        EXPECT_EQ(e.fallita(), -1);
        ASSERT_TRUE(e.errore().has_value());
        // The message lists the statements in order. Each one except the last is followed by ";".
        EXPECT_TRUE(e.messaggio().startsWith(
            "Conferma delle istruzioni DDL non riuscita:\nCREATE TABLE A_META (ID INTEGER);\n" +
            QString::fromLatin1(caso.modifica) + "\n"))
            << e.messaggio().toStdString();
        // The rollback removes the table created before the failing change. The queried flag or
        // constraint count stays 0, and the rows are untouched.
        EXPECT_FALSE(esiste("A_META"));
        EXPECT_EQ(t.scalar(caso.colonnaIntatta), "0");
    }
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM CLIENTI"), "2");
}

TEST_F(EsecutoreDdlTest, AFailingStatementNamesItselfAndUndoesTheOnesBefore) {
    EsecutoreDdl e(t.db());
    EXPECT_FALSE(
        e.esegui(QStringList{"CREATE TABLE PRIMA (ID INTEGER)", "CREATE TABLE CLIENTI (X INTEGER)",
                             "CREATE TABLE DOPO (ID INTEGER)"}));
    // fallita is the zero-based index of the failing statement. PRIMA, which ran before it, is
    // undone, and DOPO is absent too.
    EXPECT_EQ(e.fallita(), 1);
    EXPECT_EQ(e.istruzioneFallita(), "CREATE TABLE CLIENTI (X INTEGER)");
    EXPECT_TRUE(e.messaggio().startsWith(
        "Istruzione DDL non eseguita:\nCREATE TABLE CLIENTI (X INTEGER)\n"))
        << e.messaggio().toStdString();
    EXPECT_FALSE(esiste("PRIMA"));
    EXPECT_FALSE(esiste("DOPO"));

    // The throwing form carries the server's own error.
    try {
        // Unlike esegui, this form throws the server's fb::Error, whose sqlcode and text name the
        // missing table.
        e.eseguiOEccezione("DROP TABLE NON_ESISTE");
        FAIL() << "no error";
    } catch (const fb::Error& err) {
        EXPECT_NE(err.sqlcode(), 0);
        EXPECT_NE(err.text().find("NON_ESISTE"), std::string::npos) << err.text();
    }
}

TEST_F(EsecutoreDdlTest, DroppingATableInUseFailsAtTheCommit) {
    // A second attachment keeps a transaction open with an executed SELECT on CLIENTI, so the
    // table is in use.
    auto altra = t.attachAgain();
    fb::Transaction tr(*altra);
    fb::Statement st(*altra, tr);
    st.setSql("SELECT * FROM CLIENTI");
    st.execute();
    EsecutoreDdl e(t.db());
    e.setAttesa(1);
    // The drop fails at commit both with setAttesa(1) and with setAttesa(0), and the table
    // survives once the other transaction ends.
    EXPECT_FALSE(e.esegui("DROP TABLE CLIENTI"));
    EXPECT_EQ(e.fallita(), -1);
    e.setAttesa(0);
    EXPECT_FALSE(e.esegui("DROP TABLE CLIENTI"));
    EXPECT_EQ(e.fallita(), -1) << e.messaggio().toStdString();
    st.close();
    tr.commit();
    EXPECT_TRUE(esiste("CLIENTI"));
}

}  // namespace
