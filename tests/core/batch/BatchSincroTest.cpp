// querygen-batch sincro: a job named by code or title run, its log on standard output;
// a missing or failing job gives status 1, wrong usage 2.
#include <gtest/gtest.h>

#include "support/EsecuzioneBatch.h"
#include "support/TempDatabase.h"

namespace {

using Esito = qgtest::EsitoBatch;

class BatchSincroTest : public ::testing::Test {
protected:
    void SetUp() override {
        o.exec(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10));\n"
            "INSERT INTO T VALUES (1, 'a');\n"
            "INSERT INTO T VALUES (2, 'b');\n");
        d.exec(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10));\n"
            "INSERT INTO T VALUES (2, 'zz');\n"
            "CREATE TABLE CORTA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(2));\n");
        ditta.exec(
            "CREATE TABLE STOAGGSINCRODBFAST (CODICE INTEGER NOT NULL PRIMARY KEY, TITOLO VARCHAR(40), "
            "DBORIGINE VARCHAR(128), TABELLAORIGINE VARCHAR(31), DBDESTINAZIONE VARCHAR(128), "
            "TABELLADESTINAZIONE VARCHAR(31), NOTE BLOB SUB_TYPE TEXT, TIPOELABORAZIONE VARCHAR(50), "
            "ELABORAZIONEABILITATA INTEGER);\n"
            "INSERT INTO STOAGGSINCRODBFAST VALUES (1, 'Clienti', '" + o.path() + "', 'T', '" + d.path() +
            "', 'T', NULL, 'GIRA TUTTI RECORD MANCANTI SU BASE CHIAVE PRIMARIA', 1);\n"
            "INSERT INTO STOAGGSINCRODBFAST VALUES (2, 'Corta', '" + o.path() + "', 'T', '" + d.path() +
            "', 'CORTA', NULL, 'GIRA TUTTI RECORD MANCANTI SU BASE CHIAVE PRIMARIA', 1);\n");
    }
    Esito sincro(const QStringList& argomenti) {
        return qgtest::eseguiBatch(QStringList{"sincro", "--db", QString::fromStdString(ditta.path())} +
                                   argomenti);
    }

    qgtest::TempDatabase ditta{"WIN1252", "WIN1252"};
    qgtest::TempDatabase o{"WIN1252", "WIN1252"};
    qgtest::TempDatabase d{"WIN1252", "WIN1252"};
};

TEST_F(BatchSincroTest, AJobByTitleOrCodeCopiesTheMissingKeys) {
    Esito e = sincro({"--lavoro", "Clienti"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.out, "Elaborazione cod. 1: record inseriti 1\nElaborazione completata\n");
    EXPECT_EQ(d.scalar("SELECT LIST(ID || NOME, ' ') FROM (SELECT * FROM T ORDER BY ID)"), "1a 2zz");
    e = sincro({"--lavoro", "1"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.out, "Elaborazione cod. 1: record inseriti 0\nElaborazione completata\n");
}

TEST_F(BatchSincroTest, AMissingOrFailingJobGivesOneAndWrongUsageTwo) {
    Esito e = sincro({"--lavoro", "Fornitori"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("Elaborazione \"Fornitori\" non trovata"), std::string::npos) << e.err;
    e = sincro({"--lavoro", "2"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("Elaborazione cod. 2 (Titolo \"Corta\") non eseguibile:\n"
                         "Incompatibilità tipo campo \"NOME\" in destinazione (dimensione)"),
              std::string::npos)
        << e.err;
    EXPECT_EQ(e.out, "");
    EXPECT_EQ(sincro({}).codice, 2);
    EXPECT_EQ(qgtest::eseguiBatch({"sincro", "--lavoro", "1"}).codice, 2);
}

}  // namespace
