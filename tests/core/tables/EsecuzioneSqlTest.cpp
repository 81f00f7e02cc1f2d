// "Esegui" and "Esegui block" on a real embedded database: the prepared statement's type
// decides between the rows and a run; a run is reported only after its commit, and any
// failure, the commit's too, leaves nothing behind.
#include <gtest/gtest.h>

#include "core/common/Progress.h"
#include "core/tables/EsecuzioneSql.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;
using Esito = EsecuzioneSql::Esito;
using Modo = EsecuzioneSql::Modo;

namespace {

// Tests run EsecuzioneSql against a temporary database whose SetUp gives table T two rows and
// table M one row holding a NULL in B. The fixture's esegui builds a fresh EsecuzioneSql for each
// call, sharing the scripted prompter and a null progress. It hands over a row callback that opens
// the dataset, fetches it whole and stores the count in righe. daAltraConnessione reads one value
// through a second attachment, so a test sees only what a run has committed. The prompter's
// transcript records every message the user was shown.
class EsecuzioneSqlTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE T (ID INTEGER, DATA_UPDATE DATE);\n"
            "INSERT INTO T VALUES (1, '2024-01-31');\n"
            "INSERT INTO T VALUES (2, NULL);\n"
            "CREATE TABLE M (A INTEGER, B INTEGER);\n"
            "INSERT INTO M VALUES (1, NULL);\n");
    }
    // Runs the text; `righe` gets the rows of a select.
    Esito esegui(const QString& sql, Modo modo = Modo::Esegui) {
        // A new EsecuzioneSql each call, so nothing from an earlier run carries over.
        EsecuzioneSql e(t.db(), p, progress);
        // Reset to -1 so a run that never reaches the callback is told apart from a select that
        // returned zero rows.
        righe = -1;
        // Returning true lets the run go on; AStoppedViewOfTheRowsEndsWithoutAMessage shows that
        // false ends it as Esito::Interrotta.
        return e.esegui(sql, modo, [this](fb::Dataset& ds) {
            ds.open();
            ds.fetchAll();
            righe = ds.recordCount();
            return true;
        });
    }
    // The same count seen by another attachment.
    std::string daAltraConnessione(const std::string& sql) {
        // A separate attachment sees only committed data, which is how the tests tell a commit
        // from work still inside the run's transaction.
        auto altra = t.attachAgain();
        fb::Transaction tr(*altra);
        fb::Statement st(*altra, tr);
        st.setSql(sql);
        st.execute();
        const std::string v = st.field(0).asString();
        st.close();
        tr.commit();
        return v;
    }

    qgtest::TempDatabase t{"WIN1252", "WIN1252"};
    test::ScriptedPrompter p;
    NullProgress progress;
    int righe = -1;
};

TEST_F(EsecuzioneSqlTest, TheStatementTypeDecidesBetweenRowsAndARun) {
    struct Caso {
        const char* sql;
        Esito esito;
        int righe;
    };
    // Each case pairs a statement with its expected Esito and row count; the update matches no row
    // but is still Eseguita, and righe stays -1 because a run never calls the row callback.
    const Caso casi[] = {
        {"select * from rdb$database", Esito::Righe, 1},
        // A column named after a keyword is still a select.
        {"SELECT DATA_UPDATE FROM T", Esito::Righe, 2},
        {"  select id from t where id = 1 for update with lock", Esito::Righe, 1},
        {"update t set id = id where 1 = 0", Esito::Eseguita, -1},
    };
    for (const Caso& c : casi) {
        // Cleared per case so the message comparison below sees only this statement's messages.
        p.clearTranscript();
        EXPECT_EQ(esegui(c.sql), c.esito) << c.sql;
        EXPECT_EQ(righe, c.righe) << c.sql;
        // A select shows nothing to the user; a run shows exactly one info message.
        EXPECT_EQ(p.messages(), c.esito == Esito::Righe
                                    ? QStringList()
                                    : QStringList{"info: Script SQL eseguito correttamente"})
            << c.sql;
    }
}

TEST_F(EsecuzioneSqlTest, ARunIsCommittedBeforeItIsReportedDone) {
    EsecuzioneSql e(t.db(), p, progress);
    qint64 dopoCommit = -1;
    std::string vistoDopoCommit;
    // The hook receives the affected row count; inside it the other attachment already reads 0
    // rows and no message has been shown yet, which proves the commit comes before the report.
    e.setDopoCommit([&](qint64 n) {
        dopoCommit = n;
        vistoDopoCommit = daAltraConnessione("SELECT COUNT(*) FROM T");
        EXPECT_TRUE(p.messages().isEmpty());
    });
    // No row callback is passed because a delete yields no rows.
    EXPECT_EQ(e.esegui("delete from t", Modo::Esegui, {}), Esito::Eseguita);
    // 2 because SetUp put rows 1 and 2 into T and the delete took both.
    EXPECT_EQ(dopoCommit, 2);
    EXPECT_EQ(e.righeInteressate(), 2);
    EXPECT_EQ(vistoDopoCommit, "0");
    EXPECT_EQ(p.messages(), QStringList{"info: Script SQL eseguito correttamente"});
}

TEST_F(EsecuzioneSqlTest, AFailureShowsTheServersTextAndLeavesNothing) {
    // Two statements do not prepare.
    EXPECT_EQ(esegui("delete from t; delete from m"), Esito::Fallita);
    ASSERT_EQ(p.transcript().size(), 1);
    EXPECT_EQ(p.transcript()[0].kind, "error");
    const QString testo = p.transcript()[0].text;
    EXPECT_TRUE(testo.startsWith("Esecuzione fallita. Controllare lo script SQL\r\n (")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Token unknown")) << testo.toStdString();
    EXPECT_TRUE(testo.endsWith(")")) << testo.toStdString();
    // T still holds its 2 rows, so neither delete took effect.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM T"), "2");

    // The server refuses NOT NULL over a NULL only at the commit.
    p.clearTranscript();
    // M's only row has B NULL, so this statement is accepted but refused at commit; the catalogue
    // read below, through another attachment, shows the column still nullable (flag 0 after
    // COALESCE).
    EXPECT_EQ(esegui("ALTER TABLE M ALTER B SET NOT NULL"), Esito::Fallita);
    ASSERT_EQ(p.transcript().size(), 1);
    EXPECT_EQ(p.transcript()[0].kind, "error");
    EXPECT_TRUE(p.transcript()[0].text.startsWith("Esecuzione fallita. Controllare lo script SQL\r\n ("));
    EXPECT_EQ(daAltraConnessione("SELECT COALESCE(RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS"
                                 " WHERE RDB$RELATION_NAME = 'M' AND RDB$FIELD_NAME = 'B'"),
              "0");
}

TEST_F(EsecuzioneSqlTest, ABlockRunsWithItsVariablesAndHasItsOwnFailureText) {
    EXPECT_EQ(esegui("EXECUTE BLOCK AS\n"
                     "DECLARE I INTEGER = 7;\n"
                     "BEGIN\n"
                     "  INSERT INTO T (ID) VALUES (:I);\n"
                     "END",
                     Modo::Block),
              Esito::Eseguita);
    EXPECT_EQ(daAltraConnessione("SELECT COUNT(*) FROM T WHERE ID = 7"), "1");
    EXPECT_EQ(p.messages(), QStringList{"info: Script SQL eseguito correttamente"});

    p.clearTranscript();
    EXPECT_EQ(esegui("EXECUTE BLOCK AS BEGIN INSERT INTO NESSUNA VALUES (1); END", Modo::Block),
              Esito::Fallita);
    ASSERT_EQ(p.transcript().size(), 1);
    // A block's failure heading ends in a colon and \r, unlike the "\r\n (" form of an ordinary
    // run.
    EXPECT_TRUE(p.transcript()[0].text.startsWith("Esecuzione fallita. Controllare lo script SQL:\r"))
        << p.transcript()[0].text.toStdString();
    EXPECT_TRUE(p.transcript()[0].text.contains("NESSUNA"));
}

TEST_F(EsecuzioneSqlTest, AStoppedViewOfTheRowsEndsWithoutAMessage) {
    EsecuzioneSql e(t.db(), p, progress);
    // A callback that returns false stops the run as Interrotta, and the prompter records nothing.
    EXPECT_EQ(e.esegui("SELECT * FROM T", Modo::Esegui, [](fb::Dataset&) { return false; }),
              Esito::Interrotta);
    EXPECT_TRUE(p.messages().isEmpty());
}

}  // namespace
