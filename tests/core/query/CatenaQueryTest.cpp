// Chains of successive queries on a real embedded database: each step queries the
// table that holds the result of the step before.
#include <gtest/gtest.h>

#include "core/query/CatenaQuery.h"
#include "core/query/QueryCollegate.h"
#include "core/query/StoricoQuery.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TabelleStorico.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

class CatenaQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(qgtest::kTabelleStorico);
        t.exec(
            "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL, NOME VARCHAR(30), DATA DATE,"
            " IMPORTO NUMERIC(15,2));\n"
            "INSERT INTO CLIENTI VALUES (1, 'ROSSI', '2024-01-01', 10.25);\n"
            "INSERT INTO CLIENTI VALUES (2, 'BIANCHI', '2024-01-02', 5);\n"
            "INSERT INTO CLIENTI VALUES (3, 'VERDI', '2024-01-03', 7);\n"
            "INSERT INTO CLIENTI VALUES (4, 'NERI', '2024-01-04', 1);\n");
    }

    // Step 0 of query 7: CODICE and NOME of the clients before the fourth.
    std::unique_ptr<CatenaQuery> catena() {
        Definizione def{{1, "CODICE", 1, "(CODICE<4)"},
                        {2, "NOME", 1, ""},
                        {3, "DATA", 0, ""},
                        {4, "IMPORTO", 0, ""}};
        return std::make_unique<CatenaQuery>(motore, prompter, 0, "CLIENTI", 0, 7, def);
    }

    int righe(const std::string& tabella) {
        return std::stoi(t.scalar("SELECT COUNT(*) FROM " + tabella));
    }
    std::string passi() {
        return t.scalar(
            "SELECT LIST(CAST(Codice2 AS INTEGER) || ':' || Numero || ':' || Nome, ' ') "
            "FROM (SELECT * FROM STOINT WHERE Codice1=2000 ORDER BY Codice2, Numero)");
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter prompter;
    MotoreQuery motore{t.db(), prompter};
};

TEST_F(CatenaQueryTest, SuccessiveStepQueriesTheMaterialisedResult) {
    auto c = catena();
    ASSERT_TRUE(c->PassaAQuerySuccessiva());
    EXPECT_EQ(c->livello(), 1);
    EXPECT_EQ(c->codicePasso(), 1);
    EXPECT_EQ(righe("TMP_RSUCC0000_0000"), 3);
    EXPECT_EQ(passi(), "1:1:QUERY PRECEDENTE 1:2:CODICE 1:3:NOME");
    EXPECT_EQ(t.scalar("SELECT Condizione FROM STOINT WHERE Codice1=0 AND Codice2=7 AND "
                       "Nome='QUERY SUCCESSIVA'"),
              "1");

    c->definizione()[2].Condizione = "ROSSI";
    ASSERT_TRUE(c->esegui());
    EXPECT_TRUE(motore.sql().contains("\"TMP_RSUCC0000_0000\" XX "));
    motore.risultato().fetchAll();
    EXPECT_EQ(motore.risultato().recordCount(), 1);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(CatenaQueryTest, OnlyTheLastSuccessiveStepCanBeDeleted) {
    auto c = catena();
    ASSERT_TRUE(c->PassaAQuerySuccessiva());
    ASSERT_TRUE(c->PassaAQuerySuccessiva());
    EXPECT_EQ(c->livello(), 2);
    EXPECT_EQ(righe("TMP_RSUCC0000_0001"), 3);

    ASSERT_TRUE(c->PassaAQueryPrecedente(false));
    EXPECT_EQ(c->livello(), 1);
    EXPECT_FALSE(c->EliminaUltimaQuerySuccessiva());
    EXPECT_EQ(prompter.messages(), QStringList{"warning: " + kSoloUltimaSuccessiva});

    // Forward along the stored chain, then the last step goes.
    ASSERT_TRUE(c->PassaAQuerySuccessiva());
    EXPECT_EQ(c->codicePasso(), 2);
    ASSERT_TRUE(c->EliminaUltimaQuerySuccessiva());
    EXPECT_EQ(c->livello(), 1);
    EXPECT_EQ(c->definizione().back().Nome, "NOME");
    EXPECT_EQ(passi(), "1:1:QUERY PRECEDENTE 1:2:CODICE 1:3:NOME");

    // Back at level 0 and forward again: the chain tables are made anew.
    ASSERT_TRUE(c->PassaAQueryPrecedente(false));
    c->definizione()[0].Condizione = "(CODICE<3)";
    prompter.answer(Prompter::Answer::Ok);  // save the changed first step
    ASSERT_TRUE(c->PassaAQuerySuccessiva());
    EXPECT_EQ(righe("TMP_RSUCC0000_0000"), 2);
    EXPECT_EQ(
        t.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='TMP_RSUCC0000_0001'"),
        "0");
}

TEST_F(CatenaQueryTest, ChangedStepRebuildsOrRefusesItsSuccessor) {
    auto c = catena();
    ASSERT_TRUE(c->PassaAQuerySuccessiva());
    c->definizione()[2].Condizione = "(NOME<>'X')";
    c->salva();
    ASSERT_TRUE(c->PassaAQueryPrecedente(false));

    // A new field in the result: the successor gets a hidden row for it.
    c->definizione()[3].Mostra = 1;
    ASSERT_TRUE(c->PassaAQuerySuccessiva());
    EXPECT_EQ(passi(), "1:1:QUERY PRECEDENTE 1:2:CODICE 1:3:NOME 1:4:IMPORTO");
    EXPECT_EQ(c->definizione()[2].Condizione, "(NOME<>'X')");
    EXPECT_EQ(c->definizione()[3].Mostra, 0);
    EXPECT_EQ(righe("TMP_RSUCC0000_0000"), 3);
    EXPECT_EQ(t.scalar("SELECT SUM(IMPORTO) FROM TMP_RSUCC0000_0000"), "22.25");

    // The successor's lock and its own successor survive a rebuild.
    c->definizione().push_back({5, kQueryBloccata, TipoRiga::Blocco, ""});
    c->definizione().push_back({6, kQuerySuccessiva, TipoRiga::Catena, "77"});
    c->salva();
    ASSERT_TRUE(c->PassaAQueryPrecedente(false));
    c->definizione()[2].Mostra = 1;  // DATA joins the result
    ASSERT_TRUE(c->esegui());
    ASSERT_TRUE(c->ValidazioneNuovaRisposta());
    EXPECT_EQ(passi(),
              "1:1:QUERY PRECEDENTE 1:2:CODICE 1:3:NOME 1:4:DATA 1:5:IMPORTO 1:6:QUERY BLOCCATA "
              "1:7:QUERY SUCCESSIVA");
    c->definizione()[2].Mostra = 0;
    ASSERT_TRUE(c->PassaAQuerySuccessiva());

    // A field the successor shows leaves the result: the change is refused.
    ASSERT_TRUE(c->PassaAQueryPrecedente(false));
    c->definizione()[1].Mostra = 0;
    prompter.answer(Prompter::Answer::Ok);
    EXPECT_FALSE(c->PassaAQuerySuccessiva());
    EXPECT_EQ(prompter.messages(), QStringList{"question: " + kModificaImpossibile});
    EXPECT_EQ(c->livello(), 0);
    EXPECT_EQ(c->definizione()[1].Mostra, 1);  // the stored step again
}

TEST_F(CatenaQueryTest, LinkedQueryResultIsMadeOnceAndJoined) {
    t.exec(
        "CREATE TABLE STOQUER (Codice INTEGER Not Null PRIMARY KEY, Titolo VarChar(40),"
        " Tabella VarChar(31), Percorso VarChar(128));\n"
        "CREATE TABLE CITTA (CODICE INTEGER, NOME VARCHAR(30), PROV CHAR(2));\n"
        "INSERT INTO CITTA VALUES (1, 'MILANO', 'MI');\n"
        "INSERT INTO CITTA VALUES (2, 'ROMA', 'RM');\n"
        "INSERT INTO CITTA VALUES (3, 'MONZA', 'MI');\n"
        "INSERT INTO STOQUER VALUES (12, 'Citta lombarde', 'CITTA', NULL);\n"
        "INSERT INTO STOQUER VALUES (13, 'Altrove', 'CITTA', '/altro/archivio.fdb');\n");
    // Query 12 keeps the cities of MI in two steps; the second shows CODICE and NOME.
    StoricoQuery s(t.db());
    s.salvaInterrogazione(0, 12,
                          {{1, "CODICE", 1, ""},
                           {2, "NOME", 1, ""},
                           {3, "PROV", 0, "(PROV='MI')"},
                           {4, "QUERY SUCCESSIVA", 4, "50"}});
    s.salvaInterrogazione(
        2000, 50, {{1, "QUERY PRECEDENTE", 4, "12"}, {2, "CODICE", 1, ""}, {3, "NOME", 1, "M"}});

    Definizione def{{1, "CODICE", 1, ""},
                    {2, "XXXXXXXX.XXX = A", 9, "0012"},
                    {3, "A.CODICE", 8, "CODICE"},
                    {4, "A.NOME", 1, "MONZA"}};
    CatenaQuery c(motore, prompter, 0, "CLIENTI", 0, 7, def);
    ASSERT_TRUE(c.esegui());
    EXPECT_EQ(righe("\"0012\""), 2);
    motore.risultato().fetchAll();
    ASSERT_EQ(motore.risultato().recordCount(), 1);
    EXPECT_EQ(motore.risultato().rowValue(0, 0).asInt64(), 3);
    // The chain of the linked query used tables of its own.
    EXPECT_EQ(
        t.scalar(
            "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING 'TMP_RSUCC0000'"),
        "0");

    // The table is kept: a second run does not make it again.
    t.exec("DELETE FROM \"0012\" WHERE CODICE=1;\n");
    ASSERT_TRUE(c.esegui());
    EXPECT_EQ(righe("\"0012\""), 1);

    // An unknown query, or one kept in a database that is not there, stops the run.
    const QStringList errori{"warning: " + kErroreQueryCollegata, "warning: " + kErroreQueryCollegate};
    c.definizione()[1].Condizione = "0099";
    prompter.clearTranscript();
    EXPECT_FALSE(c.esegui());
    EXPECT_EQ(prompter.messages(), errori);
    c.definizione()[1].Condizione = "0013";
    prompter.clearTranscript();
    EXPECT_FALSE(c.esegui());
    EXPECT_EQ(prompter.messages(),
              QStringList{"warning: L'archivio \"/altro/archivio.fdb\" non è stato trovato"} + errori);
}

TEST_F(CatenaQueryTest, LinkedQueryKeptInAnotherDatabaseRunsThereAndIsCopiedHere) {
    // Query 14 lives in another database, with its steps: the cities of MI.
    qgtest::TempDatabase altro;
    altro.exec(qgtest::kTabelleStorico);
    altro.exec(
        "CREATE TABLE CITTA (CODICE INTEGER, NOME VARCHAR(30), PROV CHAR(2), ABITANTI NUMERIC(12,2));\n"
        "INSERT INTO CITTA VALUES (1, 'MILANO', 'MI', 1371498.5);\n"
        "INSERT INTO CITTA VALUES (2, 'ROMA', 'RM', 2749031);\n"
        "INSERT INTO CITTA VALUES (3, 'MONZA', 'MI', NULL);\n");
    StoricoQuery(altro.db()).salvaInterrogazione(0, 14,
                                                 {{1, "CODICE", 1, ""},
                                                  {2, "NOME", 1, ""},
                                                  {3, "PROV", 0, "(PROV='MI')"},
                                                  {4, "ABITANTI", 1, ""}});
    t.exec(
        "CREATE TABLE STOQUER (Codice INTEGER Not Null PRIMARY KEY, Titolo VarChar(40),"
        " Tabella VarChar(31), Percorso VarChar(128));\n"
        "INSERT INTO STOQUER VALUES (14, 'Citta lombarde', 'CITTA', '" + altro.path() + "');\n");

    Definizione def{{1, "CODICE", 1, ""},
                    {2, "XXXXXXXX.XXX = A", 9, "0014"},
                    {3, "A.CODICE", 8, "CODICE"},
                    {4, "A.ABITANTI", 1, ""}};
    CatenaQuery c(motore, prompter, 0, "CLIENTI", 0, 7, def);
    ASSERT_TRUE(c.esegui()) << prompter.messages().join("\n").toStdString();
    EXPECT_EQ(righe("\"0014\""), 2);
    EXPECT_EQ(t.scalar("SELECT LIST(NOME || ':' || COALESCE(ABITANTI, -1), ',') FROM "
                       "(SELECT * FROM \"0014\" ORDER BY CODICE)"),
              "MILANO:1371498.50,MONZA:-1.00");
    motore.risultato().fetchAll();
    EXPECT_EQ(motore.risultato().recordCount(), 4);
    // The other database's chain tables are not left behind here.
    EXPECT_EQ(
        t.scalar(
            "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING 'TMP_RSUCC'"),
        "0");
}

}  // namespace
