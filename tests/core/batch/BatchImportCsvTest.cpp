// querygen-batch import-csv and import-csv-contatore: the rules beside the file, the
// log on standard error, and the exit status of each outcome.
#include <gtest/gtest.h>

#include <QFile>
#include <sstream>

#include "core/batch/ComandiBatch.h"
#include "support/EsecuzioneBatch.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// ART has a text primary key and a NUMERIC(15,2) price. G supplies the numbers for the counter
// import.
class BatchImportCsvTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE ART (CODICE VARCHAR(10) NOT NULL PRIMARY KEY, DESCR VARCHAR(10),"
            " PREZZO NUMERIC(15,2));\n"
            "CREATE SEQUENCE G;\n");
    }
    using Esito = qgtest::EsitoBatch;
    Esito esegui(const QStringList& argomenti) { return qgtest::eseguiBatch(argomenti); }
    // Writes the rules to dati.txt and the rows to dati.csv, then runs the command on the CSV
    // only. The rules are found beside it under the same name with .txt, as the missing-script
    // cases below show.
    Esito importa(const char* comando, const QByteArray& regole, const QByteArray& righe,
                  QStringList altro = {}) {
        scrivi("dati.txt", regole);
        scrivi("dati.csv", righe);
        return esegui(QStringList{comando, "--db", QString::fromStdString(t.path()), "--file",
                                  file("dati.csv")} +
                      altro);
    }
    QString file(const char* nome) { return QString::fromStdString(t.dir().file(nome)); }
    // A fatal assertion inside this void helper returns from scrivi only; the test itself goes on.
    void scrivi(const char* nome, const QByteArray& b) {
        QFile f(file(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }

    qgtest::TempDatabase t;
};

TEST_F(BatchImportCsvTest, ImportCsvExitsZeroOnlyWhenEveryLineWentIn) {
    // --salta-prima-riga skips the header. "1,50" is read with a decimal comma, so the prices 1.50
    // + 2 sum to "3.50".
    Esito e = importa("import-csv", "[SCRIPT]\r\nTABELLADESTINAZIONE=ART\r\n",
                      "CODICE;DESCR;PREZZO\r\nA1;uno;1,50\r\nA2;due;2\r\n", {"--salta-prima-riga"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.out, "");
    EXPECT_NE(e.err.find("Record aggiunti: 2\nRecord falliti: 0\nRecord totali: 2\n"),
              std::string::npos)
        << e.err;
    EXPECT_NE(e.err.find("Elaborazione terminata\n"), std::string::npos);
    EXPECT_EQ(t.scalar("SELECT SUM(PREZZO) FROM ART"), "3.50");

    // A failed line: the others stay, the exit says so.
    e = importa("import-csv", "[SCRIPT]\r\nTABELLADESTINAZIONE=ART\r\n", "A3;tre;x\r\nA4;quattro;4\r\n");
    // The row with price x is reported as row 1 and fails, but A4 is still added: ART goes from 2
    // rows to 3.
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("Riga 1, campo \"PREZZO\": valore \"x\" non valido"), std::string::npos)
        << e.err;
    EXPECT_NE(e.err.find("Elaborazione terminata\nRecord falliti: 1\n"), std::string::npos);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM ART"), "3");

    // An irregular script, a script that is not there, a missing option.
    e = importa("import-csv", "[SCRIPT]\r\nTABELLADESTINAZIONE=NESSUNA\r\n", "A5;x;1\r\n");
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err, "Tabella di destinazione inesistente\nIrregolarità nello script\n");
    // x.csv has no x.txt beside it, so the status is 1 and the message names the expected script
    // path. No --file at all is status 2.
    e = esegui({"import-csv", "--db", QString::fromStdString(t.path()), "--file", file("x.csv")});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err, "File di script \"" + file("x.txt").toStdString() + "\" non trovato\n");
    e = esegui({"import-csv", "--db", QString::fromStdString(t.path())});
    EXPECT_EQ(e.codice, 2);
}

TEST_F(BatchImportCsvTest, TheCounterImportNumbersFromItsGenerator) {
    t.exec("CREATE TABLE N (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(5))");
    // The file's ID of 1 is replaced on both lines by numbers from G. The new sequence gives 1 and
    // then 2, hence "1a,2b".
    Esito e = importa("import-csv-contatore",
                      "[SCRIPT]\r\nTABELLADESTINAZIONE=N\r\nCAMPOAUTOINCREMENTATO=ID;G\r\n",
                      "1;a\r\n1;b\r\n");
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(t.scalar("SELECT LIST(ID || S) FROM N"), "1a,2b");
    EXPECT_NE(e.err.find("Record aggiunti: 2\n"), std::string::npos) << e.err;
    QFile::remove(file("dati.txt"));
    e = esegui({"import-csv-contatore", "--db", QString::fromStdString(t.path()), "--file",
                file("dati.csv")});
    EXPECT_EQ(e.codice, 1);
    // Unlike import-csv, this message gives no path, only ".txt".
    EXPECT_EQ(e.err, "File di script .txt non trovato\n");
}

}  // namespace
