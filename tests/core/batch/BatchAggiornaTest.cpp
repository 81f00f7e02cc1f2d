// querygen-batch aggiorna: a job file run with its log on standard output; --si
// answers the non-blocking finding; a blocking finding or a failed row gives 1.
#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>

#include "paradox/ParadoxTable.h"
#include "support/EsecuzioneBatch.h"
#include "support/TempDatabase.h"

namespace {

using Esito = qgtest::EsitoBatch;

class BatchAggiornaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The origin table O in the company database has two rows; D in its own database has row 1
        // and a check that refuses 'tre'.
        ditta.exec(
            "CREATE TABLE O (CODICE INTEGER NOT NULL PRIMARY KEY, DESCR VARCHAR(20));\n"
            "INSERT INTO O VALUES (1, 'uno');\n"
            "INSERT INTO O VALUES (2, 'due');\n");
        d.exec(
            "CREATE TABLE D (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20) CHECK (NOME <> 'tre'));\n"
            "INSERT INTO D VALUES (1, 'vecchio');\n");
    }
    // Writes a [STOAGGFDBFDB] job file naming origin table O, the destination database path and
    // table D, then the script lines, and runs aggiorna on it with any extra arguments.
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
    // ID takes CODICE and NOME takes DESCR, with update and add on: row 1 is updated and row 2 is
    // added, 2 in total.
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
    // Without --script the status is 2.
    EXPECT_EQ(qgtest::eseguiBatch({"aggiorna", "--db", QString::fromStdString(ditta.path())}).codice, 2);
}

// A "[STOAGGFDBBDE]" file updates a Paradox table of the folder it names.
TEST_F(BatchAggiornaTest, AParadoxJobFileRunsToo) {
    const std::string cartella = ditta.dir().file("px");
    std::filesystem::create_directory(cartella);
    {
        px::ParadoxTable t;
        // Creates D.DB with a long ID and a 20-character NOME, holding row 1.
        t.create(cartella, "D.DB", {{"ID", px::FieldType::Long, 0}, {"NOME", px::FieldType::Alpha, 20}}, 1);
        t.append({"1", "vecchio"});
        t.close();
    }
    auto bde = [&](const std::string& script) {
        const std::string file = ditta.dir().file("lavoro.txt");
        QFile f(QString::fromStdString(file));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The job names the table "d.db" in lowercase, after a folder path that ends in '/'.
        f.write(QByteArray::fromStdString("[STOAGGFDBBDE]\nNOMETABELLAFDB=O\nPERCORSOTABELLAPX=" + cartella +
                                          "/\nNOMETABELLAPX=d.db\n[SCRIPT]\n" + script));
        f.close();
        return qgtest::eseguiBatch(QStringList{"aggiorna", "--db", QString::fromStdString(ditta.path()),
                                               "--script", QString::fromStdString(file)});
    };
    Esito e = bde("ID=CODICE\nNOME=DESCR\n(AGGIORNA=SI)\n(AGGIUNGI=SI)\n");
    EXPECT_EQ(e.codice, 0) << e.err << e.out;
    // Unlike the Firebird job, this log also has the "Lo script è valido" line.
    EXPECT_EQ(e.out,
              "Inizio controllo validità script...\nLo script è valido: inizio elaborazione\n"
              "Elaborazione terminata\n\nRecord aggiornati: 1\nRecord aggiunti: 1\nRecord falliti: 0\n"
              "Totale record elaborati: 2\n");
    px::ParadoxTable t;
    t.open(cartella, "D.DB");
    std::string righe;
    // Joins each row's two fields, with a space after each row, to compare against the expected
    // contents.
    for (; !t.eof(); t.next()) righe += t.fieldAsString(0) + t.fieldAsString(1) + ' ';
    t.close();
    EXPECT_EQ(righe, "1uno 2due ");
    // A finding, and a row a field cannot take, give 1.
    e = bde("NOME=DESCR\n(AGGIORNA=SI)\n");
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.out.find("Script incompleto"), std::string::npos) << e.out;
    // DESCR's text cannot go into the long ID, so both rows fail.
    e = bde("ID=DESCR\n(AGGIUNGI=SI)\n");
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.out.find("Record falliti: 2\n"), std::string::npos) << e.out;
}

}  // namespace
