// "Archiviazione": flag-1 rows moved and flag-2 rows copied into another database, exact
// values, only the rows actually copied deleted, the destination committed first, the
// analysis that stops before any change, and the company database refused as destination.
#include <gtest/gtest.h>

#include "core/archivio/Archiviazione.h"
#include "fb/Error.h"
#include "support/EsecuzioneBatch.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;
using qg::test::ScriptedPrompter;
using qg::test::TestProgress;

namespace {

// Shared by both databases: by these tests, flag 1 rows are moved, flag 2 rows are copied and
// stay, and flag 0 rows are left alone.
const char* kTabella =
    "CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), FLAGARCHIVIAZIONE SMALLINT);\n";

class ArchiviazioneTest : public ::testing::Test {
protected:
    // Company database: rows 1 and 2 are flagged 1, row 3 is flagged 2 and row 4 is flagged 0. Row
    // 1's name holds a doubled quote, brackets and double quotes, to check that values arrive
    // verbatim. SENZA has no flag field.
    void SetUp() override {
        c.exec(std::string(kTabella) +
               "INSERT INTO A VALUES (1, 'O''Brien [a] \"b\"', 1);\n"
               "INSERT INTO A VALUES (2, 'b', 1);\n"
               "INSERT INTO A VALUES (3, 'c', 2);\n"
               "INSERT INTO A VALUES (4, 'd', 0);\n"
               "CREATE TABLE SENZA (X INTEGER);\n");
    }
    // Runs one archiving from c into d and collects its memo lines; an empty table list archives
    // every flagged table, and primaDelCommit runs just before the destination commit.
    Archiviazione::Esito archivia(const QStringList& tabelle = {}, bool copia = false,
                                  std::function<void()> primaDelCommit = {}) {
        Archiviazione a(c.db(), d.db(), p, progress, [this](const QString& r) { memo << r; });
        if (primaDelCommit) a.setPrimaDelCommit(std::move(primaDelCommit));
        return a.archivia(tabelle, copia);
    }
    // Returns the ordered IDs joined by commas, e.g. "1,2,3", to show which rows each database
    // keeps.
    std::string ids(qgtest::TempDatabase& db, const std::string& t = "A") {
        return db.scalar("SELECT LIST(ID) FROM (SELECT ID FROM " + t + " ORDER BY ID)");
    }

    ScriptedPrompter p;
    TestProgress progress;
    QStringList memo;
    qgtest::TempDatabase c{"WIN1252", "WIN1252"};
    qgtest::TempDatabase d{"WIN1252", "WIN1252"};
};

TEST_F(ArchiviazioneTest, MovesFlagOneCopiesFlagTwoWithExactValues) {
    d.exec(kTabella);
    // Rows 1, 2 and 3 reach d, while c keeps row 3 (flag 2) and row 4 (flag 0), so three records
    // are archived.
    EXPECT_EQ(archivia(), Archiviazione::Esito::Completata);
    EXPECT_EQ(ids(d), "1,2,3");
    EXPECT_EQ(ids(c), "3,4");
    EXPECT_EQ(d.scalar("SELECT NOME FROM A WHERE ID = 1"), "O'Brien [a] \"b\"");
    EXPECT_EQ(memo, (QStringList{"Trovate 1 tabelle da archiviare",
                                 "Archiviazione della tabella A in corso ...",
                                 "Archiviati 3 record della tabella A,", "falliti 0 record."}));
    EXPECT_EQ(p.messages(), QStringList{"info: Elaborazione completata"});

    // Flag 2 is copied again on the next run, and the key refuses it.
    memo.clear();
    p.clearTranscript();
    // Row 3 still carries flag 2 and is already in d, so the key refuses it: one failure, and the
    // result is ConErrori rather than Completata.
    EXPECT_EQ(archivia({"A"}), Archiviazione::Esito::ConErrori);
    EXPECT_TRUE(memo.contains("falliti 1 record.")) << memo.join('\n').toStdString();
    EXPECT_EQ(p.messages().last(), "warning: Elaborazione completata: 1 record non archiviati");
}

TEST_F(ArchiviazioneTest, ARefusedRowStaysAndAnEqualOneCountsAsCopied) {
    d.exec(std::string(kTabella) + "INSERT INTO A VALUES (2, 'altro', 0);\n");
    // d already has an ID 2 with other values, so row 2 is refused, stays in c and keeps 'altro'
    // in d.
    EXPECT_EQ(archivia(), Archiviazione::Esito::ConErrori);
    EXPECT_EQ(ids(c), "2,3,4");
    EXPECT_EQ(d.scalar("SELECT LIST(ID || NOME) FROM (SELECT * FROM A ORDER BY ID)"),
              "1O'Brien [a] \"b\",2altro,3c");
    EXPECT_TRUE(memo.contains("falliti 1 record.")) << memo.join('\n').toStdString();

    // A re-run after a removal that failed: row 2 is in the destination with its values.
    d.exec("UPDATE A SET NOME = 'b', FLAGARCHIVIAZIONE = 1 WHERE ID = 2;\nDELETE FROM A WHERE ID = 3;\n");
    memo.clear();
    p.clearTranscript();
    EXPECT_EQ(archivia(), Archiviazione::Esito::Completata);
    EXPECT_EQ(ids(c), "3,4");
    EXPECT_TRUE(memo.contains("Archiviati 2 record della tabella A,")) << memo.join('\n').toStdString();
}

TEST_F(ArchiviazioneTest, TablesWithoutKeyLoseOnlyTheirCopiedRows) {
    // B has no key, holds two identical rows, and uses a CHAR(1) flag, so the flag is matched as
    // text.
    c.exec("CREATE TABLE B (X INTEGER, FLAGARCHIVIAZIONE CHAR(1));\n"
           "INSERT INTO B VALUES (5, '1');\nINSERT INTO B VALUES (5, '1');\n"
           "INSERT INTO B VALUES (6, '2');\nINSERT INTO B VALUES (7, '0');\n");
    d.exec(std::string(kTabella) + "CREATE TABLE B (X INTEGER, FLAGARCHIVIAZIONE CHAR(1));\n");
    // Both rows with 5 move, 6 is copied, and 7 stays.
    EXPECT_EQ(archivia({"B"}), Archiviazione::Esito::Completata);
    EXPECT_EQ(c.scalar("SELECT LIST(X) FROM (SELECT X FROM B ORDER BY X)"), "6,7");
    EXPECT_EQ(d.scalar("SELECT LIST(X) FROM (SELECT X FROM B ORDER BY X)"), "5,5,6");
    EXPECT_EQ(ids(c), "1,2,3,4");  // A was not named
}

TEST_F(ArchiviazioneTest, StopsBeforeAnyChange) {
    struct Caso {
        const char* destinazione;
        QString riga;
    };
    // Each destination differs from A in one way: a wider NOME, another character set (also
    // reported as a different size), another type, a missing column, a renamed column, or no table
    // A at all.
    const Caso casi[] = {
        {"CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), FLAGARCHIVIAZIONE SMALLINT);\n",
         "Il campo NOME della tabella A ha il corrispondente di destinazione di con dimensione diversa"},
        {"CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20) CHARACTER SET UTF8, "
         "FLAGARCHIVIAZIONE SMALLINT);\n",
         "Il campo NOME della tabella A ha il corrispondente di destinazione di con dimensione diversa"},
        {"CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, NOME DATE, FLAGARCHIVIAZIONE SMALLINT);\n",
         "Il campo NOME della tabella A ha il corrispondente di destinazione di tipo diverso"},
        {"CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, FLAGARCHIVIAZIONE SMALLINT);\n",
         "La tabella A ha una corrispondente con un tracciato diverso"},
        {"CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, NOMI VARCHAR(20), FLAGARCHIVIAZIONE SMALLINT);\n",
         "La tabella A ha una corrispondente con un tracciato diverso"},
        {"CREATE TABLE Z (ID INTEGER);\n", "La tabella A non ha una corrispondente"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.destinazione);
        // A fresh destination for each case, so that no case sees another's tables.
        qgtest::TempDatabase altra{"WIN1252", "WIN1252"};
        altra.exec(k.destinazione);
        memo.clear();
        p.clearTranscript();
        Archiviazione a(c.db(), altra.db(), p, progress, [this](const QString& r) { memo << r; });
        EXPECT_EQ(a.archivia(), Archiviazione::Esito::Interrotta);
        EXPECT_TRUE(memo.contains(k.riga)) << memo.join('\n').toStdString();
        EXPECT_EQ(p.messages(), QStringList{"warning: Analisi interrotta"});
        // After every case the company rows are all still there.
        EXPECT_EQ(ids(c), "1,2,3,4");
    }
}

TEST_F(ArchiviazioneTest, AFailedDestinationCommitLeavesTheCompanyUnchanged) {
    d.exec(kTabella);
    // The hook throws before the destination commit: d ends with no rows, c keeps all four, and
    // the error text reaches the prompter.
    EXPECT_EQ(archivia({}, false, [] { throw fb::Error("commit rifiutato"); }),
              Archiviazione::Esito::Interrotta);
    EXPECT_EQ(ids(c), "1,2,3,4");
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM A"), "0");
    EXPECT_EQ(p.messages(), QStringList{"error: commit rifiutato"});
}

TEST_F(ArchiviazioneTest, RefusesTheCompanyDatabaseAndUnknownTables) {
    // A second connection to c's own file, which must be refused as the destination.
    auto stessa = c.attachAgain();
    Archiviazione a(c.db(), *stessa, p, progress, [this](const QString& r) { memo << r; });
    EXPECT_EQ(a.archivia(), Archiviazione::Esito::Interrotta);
    d.exec(kTabella);
    EXPECT_EQ(archivia({"NESSUNA"}), Archiviazione::Esito::Interrotta);
    // An unknown table gives a warning, while a table without the flag field gives an error.
    EXPECT_EQ(archivia({"SENZA"}), Archiviazione::Esito::Interrotta);  // no flag field
    EXPECT_EQ(ids(c), "1,2,3,4");
    // Exactly one message per refused attempt, in call order.
    ASSERT_EQ(p.messages().size(), 3);
    EXPECT_EQ(p.messages()[0],
              "error: Il database di destinazione non può essere il database della ditta");
    EXPECT_EQ(p.messages()[1], "warning: La tabella specificata non esiste");
    EXPECT_TRUE(p.messages()[2].startsWith("error: ")) << p.messages()[2].toStdString();
}

TEST_F(ArchiviazioneTest, BatchCommand) {
    d.exec(kTabella);
    const QString db = QString::fromStdString(c.path()), a = QString::fromStdString(d.path());
    // With --copia even flag 1 rows stay in c, while d receives rows 1, 2 and 3.
    auto e = qgtest::eseguiBatch({"archivia", "--db", db, "--a", a, "--copia"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_NE(e.out.find("Archiviati 3 record della tabella A,\nfalliti 0 record.\n"), std::string::npos)
        << e.out;
    EXPECT_EQ(ids(c), "1,2,3,4");
    EXPECT_EQ(ids(d), "1,2,3");
    // Moving afterwards: rows 1 and 2 are in the destination with equal values, so they
    // count as archived and go; row 3 (flag 2) is refused by the key again.
    e = qgtest::eseguiBatch({"archivia", "--db", db, "--a", a, "--tabella", "A"});
    EXPECT_EQ(e.codice, 1) << e.err << e.out;
    EXPECT_NE(e.out.find("Archiviati 2 record della tabella A,\nfalliti 1 record.\n"), std::string::npos)
        << e.out;
    EXPECT_NE(e.err.find("1 record non archiviati"), std::string::npos) << e.err;
    EXPECT_EQ(ids(c), "3,4");
    e = qgtest::eseguiBatch({"archivia", "--db", db});
    EXPECT_EQ(e.codice, 2);
}

}  // namespace
