// querygen-batch aggiorna: a job file run with its log on standard output; --si
// answers the non-blocking finding; a blocking finding or a failed row gives 1.
#include <gtest/gtest.h>

#include <QFile>

#include "support/EsecuzioneBatch.h"
#include "support/TempDatabase.h"

namespace {

using Esito = qgtest::EsitoBatch;

class BatchAggiornaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.exec(
            "CREATE TABLE O (CODICE INTEGER NOT NULL PRIMARY KEY, DESCR VARCHAR(20));\n"
            "INSERT INTO O VALUES (1, 'uno');\n"
            "INSERT INTO O VALUES (2, 'due');\n");
        d.exec(
            "CREATE TABLE D (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20) CHECK (NOME <> 'tre'));\n"
            "INSERT INTO D VALUES (1, 'vecchio');\n");
    }
    Esito aggiorna(const std::string& script, const QStringList& altri = {}) {
        const std::string file = ditta.dir().file("lavoro.txt");
        QFile f(QString::fromStdString(file));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString("[STOAGGFDBFDB]\nNOMETABELLAFDB1=O\nARCHIVIOTABELLAFDB2=" + d.path() +
                                          "\nNOMETABELLAFDB2=D\n[SCRIPT]\n" + script));
        f.close();
        return qgtest::eseguiBatch(QStringList{"aggiorna", "--db", QString::fromStdString(ditta.path()),
                                               "--script", QString::fromStdString(file)} +
                                   altri);
    }

    qgtest::TempDatabase ditta{"WIN1252", "WIN1252"};
    qgtest::TempDatabase d{"WIN1252", "WIN1252"};
};

TEST_F(BatchAggiornaTest, AJobFileRunsWithItsLogOnStandardOutput) {
    const Esito e = aggiorna("ID=CODICE\nNOME=DESCR\n(AGGIORNA=SI)\n(AGGIUNGI=SI)\n");
    EXPECT_EQ(e.codice, 0) << e.err << e.out;
    EXPECT_EQ(e.out,
              "Inizio controllo validità script...\nElaborazione terminata\n\nRecord aggiornati: 1\n"
              "Record aggiunti: 1\nRecord falliti: 0\nTotale record elaborati: 2\n");
    EXPECT_EQ(d.scalar("SELECT LIST(ID || NOME, ' ') FROM (SELECT * FROM D ORDER BY ID)"), "1uno 2due");
}

TEST_F(BatchAggiornaTest, FindingsAndFailedRowsGiveOne) {
    // Blocking.
    Esito e = aggiorna("NOME=DESCR\n(AGGIORNA=SI)\n");
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.out.find("Script incompleto"), std::string::npos) << e.out;
    // Non-blocking: the question stops the run without --si, --si goes on.
    e = aggiorna("ID=CODICE\n");
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("Continuare lo stesso?"), std::string::npos) << e.err;
    e = aggiorna("ID=CODICE\n", {"--si"});
    EXPECT_EQ(e.codice, 0) << e.err;
    // A failed row.
    e = aggiorna("ID=CODICE\nNOME='tre'\n(AGGIORNA=SI)\n(AGGIUNGI=SI)\n");
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.out.find("Record falliti: 2\n"), std::string::npos) << e.out;
    EXPECT_EQ(d.scalar("SELECT LIST(NOME) FROM D"), "vecchio");
    EXPECT_EQ(qgtest::eseguiBatch({"aggiorna", "--db", QString::fromStdString(ditta.path())}).codice, 2);
}

}  // namespace
