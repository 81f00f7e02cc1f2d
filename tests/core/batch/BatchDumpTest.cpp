// querygen-batch "dump": tables written from one database and read into another, refused
// lines listed on standard error with status 1, and the usage errors.
#include <gtest/gtest.h>

#include <QFile>
#include <sstream>

#include "core/batch/ComandiBatch.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

struct Esito {
    int codice;
    std::string out, err;
};

// Runs "dump" with the given arguments, capturing both streams in memory.
Esito dump(const QStringList& argomenti) {
    std::ostringstream out, err;
    AmbienteBatch a;
    a.out = &out;
    a.err = &err;
    const int codice = ComandiBatch(a).esegui(QStringList{"dump"} + argomenti);
    return {codice, out.str(), err.str()};
}

// Both databases get this schema, so a file exported from one fits the tables of the other.
const char* const kSchema =
    "CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), NATO DATE);\n"
    "CREATE TABLE ORDINI (ID INTEGER NOT NULL PRIMARY KEY, IMPORTO NUMERIC(15,2));\n"
    "CREATE VIEW V_CLIENTI AS SELECT * FROM CLIENTI;\n";

class BatchDumpTest : public ::testing::Test {
protected:
    // The source holds a name with a doubled quote plus a date, a row of NULLs, and one order. The
    // destination starts with only client 9, which --azzera should remove and a plain import
    // should keep.
    void SetUp() override {
        da.exec(kSchema);
        a.exec(kSchema);
        da.exec(
            "INSERT INTO CLIENTI VALUES (1, 'L''anno', '2024-01-31');\n"
            "INSERT INTO CLIENTI VALUES (2, NULL, NULL);\n"
            "INSERT INTO ORDINI VALUES (1, 12.5);\n");
        a.exec("INSERT INTO CLIENTI VALUES (9, 'vecchio', NULL);\n");
    }
    // The files are placed in the source database's temporary directory.
    QString file(const char* nome) const { return QString::fromStdString(da.dir().file(nome)); }

    qgtest::TempDatabase da, a;
    // These are initialised after da and a because members are initialised in declaration order.
    QString dbDa = QString::fromStdString(da.path()), dbA = QString::fromStdString(a.path());
};

TEST_F(BatchDumpTest, EveryTableGoesFromOneDatabaseToAnother) {
    Esito e = dump({"esporta", "--db", dbDa, "--file", file("D.SQL"), "--tutte"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.err, "Elaborazione completata\n");
    e = dump({"importa", "--db", dbA, "--file", file("D.SQL"), "--azzera"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.err, "Elaborazione completata\n");
    // The COALESCE calls turn NULLs into '-'. So "1:L'anno:2024-01-31 2:-:-" shows three things:
    // client 9 is gone, the quote survived, and the NULLs stayed NULL. IMPORTO 12.5 comes back as
    // "12.50" from NUMERIC(15,2).
    EXPECT_EQ(a.scalar("SELECT LIST(ID || ':' || COALESCE(NOME, '-') || ':' ||"
                       " COALESCE(NATO, '-'), ' ') FROM CLIENTI"),
              "1:L'anno:2024-01-31 2:-:-");
    EXPECT_EQ(a.scalar("SELECT IMPORTO FROM ORDINI"), "12.50");

    // Named tables only, and the dates as MySQL reads them.
    e = dump({"esporta", "--db", dbDa, "--file", file("C.SQL"), "--tabella", "clienti",
              "--date-mysql"});
    EXPECT_EQ(e.codice, 0) << e.err;
    QFile f(file("C.SQL"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray testo = f.readAll();
    // With --date-mysql every value is quoted, the date uses slashes, and each line ends in CRLF.
    EXPECT_TRUE(testo.contains("INSERT INTO CLIENTI VALUES('1','L''anno','2024/01/31');\r\n"));
    EXPECT_FALSE(testo.contains("ORDINI"));
}

TEST_F(BatchDumpTest, RefusedLinesAreListedAndTheStatusIsOne) {
    ASSERT_EQ(dump({"esporta", "--db", dbDa, "--file", file("D.SQL"), "--tabella", "CLIENTI"})
                  .codice,
              0);
    {
        // The inner scope closes the QFile, so the appended lines are on disk before the import
        // reads them.
        QFile f(file("D.SQL"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        // One row repeats key 9 of the destination, and one line is a statement that is not an
        // INSERT.
        f.write("INSERT INTO CLIENTI VALUES('9','doppio',NULL);\r\nDROP TABLE CLIENTI;\r\n");
    }
    // Line 13 is not data: under --azzera nothing changes.
    Esito e = dump({"importa", "--db", dbA, "--file", file("D.SQL"), "--azzera"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("Impossibile importare la riga n° 13 del file scelto\n"
                         "Riga non valida"),
              std::string::npos)
        << e.err;
    EXPECT_NE(e.err.find("Nessun record importato"), std::string::npos) << e.err;
    EXPECT_EQ(a.scalar("SELECT LIST(ID) FROM CLIENTI"), "9");

    // Without it, line 12 repeats the key of the row already there.
    e = dump({"importa", "--db", dbA, "--file", file("D.SQL")});
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("Impossibile importare la riga n° 12 del file scelto\n"
                         "violation of PRIMARY or UNIQUE KEY constraint"),
              std::string::npos)
        << e.err;
    // The two exported rows went in and only the duplicate failed. The next check also shows that
    // CLIENTI still exists, so the DROP line did not run.
    EXPECT_NE(e.err.find("Record importati: 2"), std::string::npos) << e.err;
    EXPECT_EQ(a.scalar("SELECT LIST(ID) FROM (SELECT ID FROM CLIENTI ORDER BY ID)"), "1,2,9");
}

TEST_F(BatchDumpTest, WrongUsageAndUnknownTables) {
    const QString f = file("X.SQL");
    // Each case must give status 2: no action, an unknown action, neither --tutte nor --tabella,
    // both together, --azzera on export, no --file, and --date-mysql on import.
    for (const QStringList& argomenti :
         {QStringList{"--db", dbDa, "--file", f, "--tutte"},
          QStringList{"copia", "--db", dbDa, "--file", f, "--tutte"},
          QStringList{"esporta", "--db", dbDa, "--file", f},
          QStringList{"esporta", "--db", dbDa, "--file", f, "--tutte", "--tabella", "ORDINI"},
          QStringList{"esporta", "--db", dbDa, "--file", f, "--tutte", "--azzera"},
          QStringList{"esporta", "--db", dbDa, "--tutte"},
          QStringList{"importa", "--db", dbA, "--file", f, "--date-mysql"}}) {
        const Esito e = dump(argomenti);
        EXPECT_EQ(e.codice, 2) << argomenti.join(' ').toStdString() << "\n" << e.err;
    }
    // An unknown table gives status 1 and creates no file. Importing that missing file then fails
    // to open; rfind at 0 checks that the error begins with the given text.
    Esito e = dump({"esporta", "--db", dbDa, "--file", f, "--tabella", "NESSUNA"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err, "Tabella NESSUNA inesistente\n");
    EXPECT_FALSE(QFile::exists(f));
    e = dump({"importa", "--db", dbA, "--file", f});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err.rfind("Impossibile aprire il file ", 0), 0u) << e.err;
}

}  // namespace
