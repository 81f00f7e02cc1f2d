// querygen-batch travaso and travaso-generatori: the command line as the confirmation,
// the log on standard output, status 1 for a refused row and for a failed generator.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/EsecuzioneBatch.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

using Esito = qgtest::EsitoBatch;

class BatchTravasoTest : public ::testing::Test {
protected:
    void SetUp() override {
        o.exec(
            "CREATE TABLE T (ID INTEGER, NOME VARCHAR(10));\n"
            "INSERT INTO T VALUES (1, 'uno');\n"
            "INSERT INTO T VALUES (2, 'due');\n"
            "CREATE TABLE U (ID INTEGER);\n"
            "INSERT INTO U VALUES (5);\n");
    }
    Esito travaso(const QStringList& argomenti) {
        return qgtest::eseguiBatch(QStringList{"travaso", "--da", da(), "--a", a()} + argomenti);
    }
    QString da() const { return QString::fromStdString(o.path()); }
    QString a() const { return QString::fromStdString(d.path()); }

    qgtest::TempDatabase o{"WIN1252", "WIN1252"};
    qgtest::TempDatabase d{"WIN1252", "WIN1252"};
};

TEST_F(BatchTravasoTest, EmptyingRowsNeedsSiAndTheLogGoesToStandardOutput) {
    d.exec("CREATE TABLE T (ID INTEGER, NOME VARCHAR(10));\nINSERT INTO T VALUES (9, 'nove');\n");
    Esito e = travaso({"--tabella", "T"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("Effettuare il travaso?"), std::string::npos) << e.err;
    EXPECT_EQ(e.out, "");
    EXPECT_EQ(d.scalar("SELECT LIST(ID) FROM T"), "9");

    e = travaso({"--tutte", "--si"});
    EXPECT_EQ(e.codice, 0) << e.err << e.out;
    EXPECT_NE(e.out.find(": Azzeramento tabella \"T\"\n"), std::string::npos) << e.out;
    EXPECT_NE(e.out.find(": Creazione tabella \"U\"\n"), std::string::npos) << e.out;
    EXPECT_NE(e.out.find(": Elaborazione completata\n"), std::string::npos) << e.out;
    EXPECT_EQ(d.scalar("SELECT LIST(ID || NOME, ' ') FROM (SELECT * FROM T ORDER BY ID)"),
              "1uno 2due");
    EXPECT_EQ(d.scalar("SELECT ID FROM U"), "5");
}

TEST_F(BatchTravasoTest, ARefusedRowGivesStatusOne) {
    o.exec("INSERT INTO T VALUES (2, 'doppio');\n");
    d.exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10));\n");
    const Esito e = travaso({"--tabella", "T"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.out.find("Errore di INSERT:\n"), std::string::npos) << e.out;
    EXPECT_NE(e.out.find(": Record copiati: 2, rifiutati: 1\n"), std::string::npos) << e.out;
    EXPECT_NE(e.err.find("Elaborazione completata con errori: vedere il Riepilogo"),
              std::string::npos);
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM T"), "2");
}

TEST_F(BatchTravasoTest, WrongUsageGivesStatusTwo) {
    EXPECT_EQ(travaso({}).codice, 2);
    EXPECT_EQ(travaso({"--tabella", "T", "--tutte"}).codice, 2);
    EXPECT_EQ(qgtest::eseguiBatch({"travaso", "--da", da(), "--tabella", "T"}).codice, 2);
    EXPECT_EQ(travaso({"--tabella", "T", "--si", "--no"}).codice, 2);
    // The same file on both sides is refused before anything is read.
    const Esito e = qgtest::eseguiBatch({"travaso", "--da", da(), "--a", da(), "--tutte"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("Non si può usare lo stesso database"), std::string::npos) << e.err;
}

TEST_F(BatchTravasoTest, GeneratorsAllOrNamedAndAFailureSetsNothing) {
    o.exec(
        "CREATE SEQUENCE G_A;\nALTER SEQUENCE G_A RESTART WITH 5000000000;\n"
        "CREATE SEQUENCE G_B;\nALTER SEQUENCE G_B RESTART WITH 4;\n");
    Esito e = qgtest::eseguiBatch({"travaso-generatori", "--da", da(), "--a", a()});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(d.scalar("SELECT GEN_ID(G_A, 0) FROM RDB$DATABASE"), "5000000000");
    EXPECT_EQ(d.scalar("SELECT GEN_ID(G_B, 0) FROM RDB$DATABASE"), "4");

    o.exec("ALTER SEQUENCE G_B RESTART WITH 40;\n");
    // Errore.sql goes beside the program, here the working folder: a temporary one.
    qgtest::TempDir cartella;
    const QString prima = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(cartella.path().string()));
    e = qgtest::eseguiBatch({"travaso-generatori", "--da", da(), "--a", a(), "--generatore", "G_B",
                             "--generatore", "G_NESSUNO"});
    QDir::setCurrent(prima);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(cartella.file("Errore.sql"))));
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.out.find("SELECT GEN_ID(G_NESSUNO,0) AS VALORE FROM RDB$DATABASE"),
              std::string::npos)
        << e.out;
    EXPECT_NE(e.err.find("Errore.sql\""), std::string::npos) << e.err;
    EXPECT_EQ(d.scalar("SELECT GEN_ID(G_B, 0) FROM RDB$DATABASE"), "4");
}

}  // namespace
