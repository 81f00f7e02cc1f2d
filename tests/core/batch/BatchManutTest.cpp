// querygen-batch "manut": instructions checked, applied, undone, generated and
// exchanged from the command line, with the exit statuses of each outcome.
#include <gtest/gtest.h>

#include "core/maintenance/ArchivioManutenzioni.h"
#include "support/EsecuzioneBatch.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

namespace {

class BatchManutTest : public ::testing::Test {
protected:
    // Puts "manut --db <db> --archivio <archivio>" before the given arguments; archivio defaults
    // to "0".
    qgtest::EsitoBatch manut(const QString& db, QStringList argomenti, const char* archivio = "0") {
        argomenti = QStringList{"manut", "--db", db, "--archivio", archivio} + argomenti;
        return qgtest::eseguiBatch(argomenti);
    }
    // Runs on the fixture's database with archive "0".
    qgtest::EsitoBatch manut(QStringList argomenti) {
        return manut(QString::fromStdString(t.path()), std::move(argomenti));
    }
    qgtest::TempDatabase t;
};

TEST_F(BatchManutTest, CheckApplyUndoWithTheirExitStatuses) {
    t.exec("CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY);\n");
    {
        // Opens archive 1 with unanswered prompts allowed and stores instruction 1, which adds
        // EMAIL to CLIENTI and is checked by TestEsisteCampo. The scope ends before any batch run.
        qg::ArchivioManutenzioni a(t.db(), 1);
        qg::test::ScriptedPrompter p;
        p.allowLeftovers();
        ASSERT_TRUE(a.apri(p));
        a.inserisci({1, "CLIENTI", QDate(2024, 1, 1), "AggiungiCampi",
                     "ALTER TABLE CLIENTI\rADD EMAIL VARCHAR (60);", "-",
                     "TestEsisteCampo=CLIENTI,EMAIL"});
    }
    // verifica reports the instruction as not yet run and still exits 0. esegui applies it, and a
    // second esegui exits 1 because EMAIL exists. annulla then removes EMAIL, as the count of 0
    // confirms.
    auto r = manut(QString::fromStdString(t.path()), {"verifica", "1"}, "1");
    EXPECT_EQ(r.codice, 0) << r.err;
    EXPECT_NE(r.err.find("La manutenzione non è ancora stata eseguita"), std::string::npos);
    r = manut(QString::fromStdString(t.path()), {"esegui", "1"}, "1");
    EXPECT_EQ(r.codice, 0) << r.err;
    EXPECT_NE(r.err.find("La manutenzione selezionata è stata eseguita con successo"), std::string::npos);
    r = manut(QString::fromStdString(t.path()), {"esegui", "1"}, "1");
    EXPECT_EQ(r.codice, 1);
    EXPECT_NE(r.err.find("Il campo EMAIL esiste già"), std::string::npos) << r.err;
    r = manut(QString::fromStdString(t.path()), {"annulla", "1"}, "1");
    EXPECT_EQ(r.codice, 0) << r.err;
    EXPECT_NE(r.err.find("Manutenzione annullata"), std::string::npos);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME='EMAIL'"), "0");
}

TEST_F(BatchManutTest, GenerationAsksBeforeReplacingAndExchangesAFile) {
    t.exec("CREATE TABLE A (X INTEGER);\nCREATE TABLE B (Y INTEGER);\nCREATE GENERATOR G1;\n");
    auto r = manut({"genera"});
    EXPECT_EQ(r.codice, 0) << r.err;
    // Generating for B again would replace instructions already stored. Without --si the status is
    // 1; with it, DBMANUT ends up holding only the B table and the G1 generator, in code order.
    r = manut({"genera", "--tabella", "B"});
    EXPECT_EQ(r.codice, 1);
    EXPECT_NE(r.err.find("verranno sostituite: procedere?"), std::string::npos) << r.err;
    r = manut({"genera", "--tabella", "B", "--si"});
    EXPECT_EQ(r.codice, 0) << r.err;
    EXPECT_EQ(t.scalar("SELECT LIST(TRIM(TIPOISTRUZIONE) || ':' || TRIM(VERIFICA), ' ') FROM "
                       "(SELECT * FROM DBMANUT ORDER BY CODICE)"),
              "CreaTabella:TestEsisteTabella=B CreaGeneratore:TestEsisteGeneratore=G1");

    const QString file = QString::fromStdString(t.dir().file("istruzioni.xml"));
    // The instructions go out to XML, into a new database, and are both run there through the list
    // "1,2", which creates table B.
    r = manut({"esporta-xml", file});
    EXPECT_EQ(r.codice, 0) << r.err;
    qgtest::TempDatabase altro;
    r = manut(QString::fromStdString(altro.path()), {"importa-xml", file});
    EXPECT_EQ(r.codice, 0) << r.err;
    r = manut(QString::fromStdString(altro.path()), {"esegui", "1,2"});
    EXPECT_EQ(r.codice, 0) << r.err;
    EXPECT_NE(r.err.find("Manutenzioni eseguite: 2"), std::string::npos) << r.err;
    EXPECT_EQ(altro.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='B'"), "1");
}

TEST_F(BatchManutTest, WrongUsageExitsWithTwo) {
    // Each of these is a usage error with status 2: verifica with no code, a non-numeric item in
    // the list, two codes given to annulla, an unknown action, --tabella with verifica, and
    // archive 3.
    for (const QStringList& a : {QStringList{"verifica"}, QStringList{"esegui", "1,x"},
                                 QStringList{"annulla", "1", "2"}, QStringList{"rifai", "1"},
                                 QStringList{"verifica", "1", "--tabella", "T"}})
        EXPECT_EQ(manut(a).codice, 2) << a.join(' ').toStdString();
    EXPECT_EQ(manut(QString::fromStdString(t.path()), {"verifica", "1"}, "3").codice, 2);
}

}  // namespace
