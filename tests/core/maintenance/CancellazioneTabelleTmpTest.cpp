// "Elimina tabelle TMP" on a real embedded database: tables only, named from "TMP_";
// a table another connection holds ends the run with its position; a stop between
// tables; the messages of an idle tool.
#include <gtest/gtest.h>

#include "core/maintenance/CancellazioneTabelleTmp.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

class CancellazioneTabelleTmpTest : public ::testing::Test {
protected:
    // TMPX lacks the underscore and TMP_V is a view, so of the five relations only TMP_A and TMP_B
    // qualify. The row in TMP_A shows that a table holding data is still dropped.
    void SetUp() override {
        t.exec(
            "CREATE TABLE TMP_A (ID INTEGER);\n"
            "CREATE TABLE TMP_B (ID INTEGER);\n"
            "CREATE TABLE TMPX (ID INTEGER);\n"
            "CREATE TABLE CLIENTI (ID INTEGER);\n"
            "CREATE VIEW TMP_V AS SELECT ID FROM CLIENTI;\n"
            "INSERT INTO TMP_A VALUES (1);\n");
    }
    // Lists user tables and views, sorted and comma-joined; a NULL system flag counts as a user
    // relation.
    std::string rimaste() {
        return t.scalar("SELECT LIST(TRIM(RDB$RELATION_NAME), ',') FROM (SELECT RDB$RELATION_NAME"
                        " FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1)");
    }
    qgtest::TempDatabase t{"WIN1252", "WIN1252"};
    test::ScriptedPrompter p;
};

TEST_F(CancellazioneTabelleTmpTest, TheRunDropsTheTmpTablesAndNothingElse) {
    CancellazioneTabelleTmp c(t.db(), p);
    // The callback gets the 1-based position and name of each table, and inCorso is true while it
    // runs. With two tables, progress reports 0, 50 and 100.
    EXPECT_EQ(c.conta(), 2);
    QStringList viste;
    c.setSuTabella([&](int n, const QString& tabella) {
        EXPECT_TRUE(c.inCorso());
        viste << QString::number(n) + u' ' + tabella;
    });
    test::TestProgress progress;
    p.answer(Prompter::Answer::Yes);
    EXPECT_TRUE(c.procedi(progress));
    EXPECT_EQ(viste, (QStringList{"1 TMP_A", "2 TMP_B"}));
    EXPECT_EQ(progress.percents(), (QList<int>{0, 50, 100}));
    EXPECT_EQ(p.messages(),
              (QStringList{"question: Avviare l'elaborazione?", "info: Elaborazione completata"}));
    EXPECT_EQ(rimaste(), "CLIENTI,TMPX,TMP_V");
    EXPECT_FALSE(c.inCorso());

    p.clearTranscript();
    // With nothing left to drop, procedi returns false and gives an info message without asking
    // the question.
    EXPECT_EQ(c.conta(), 0);
    EXPECT_FALSE(c.procedi(progress));
    EXPECT_EQ(p.messages(), QStringList{"info: Nessuna tabella TMP_ da eliminare"});
}

TEST_F(CancellazioneTabelleTmpTest, ATableInUseEndsTheRunWithItsPosition) {
    // A select in an open transaction on a second attachment keeps TMP_A in use, so dropping it
    // fails.
    auto altra = t.attachAgain();
    fb::Transaction tr(*altra);
    fb::Statement st(*altra, tr);
    st.setSql("SELECT ID FROM TMP_A");
    st.execute();

    CancellazioneTabelleTmp c(t.db(), p);
    NullProgress progress;
    p.answer(Prompter::Answer::Yes);
    EXPECT_FALSE(c.procedi(progress));
    ASSERT_EQ(p.transcript().size(), 2);
    const QString errore = p.transcript()[1].text;
    EXPECT_EQ(p.transcript()[1].kind, "error");
    // CR separates the lines of the error, which names the table first and ends with its position
    // among the tables to drop.
    EXPECT_TRUE(errore.startsWith("Errore interno durante l'eliminazione della tabella TMP_A\r"))
        << errore.toStdString();
    EXPECT_TRUE(errore.endsWith("\r(n° 1 di 2)")) << errore.toStdString();
    st.close();
    tr.commit();
    // TMP_B also remains after the transaction ends, so the run stops at the first failure instead
    // of going on to the next table.
    EXPECT_EQ(rimaste(), "CLIENTI,TMPX,TMP_A,TMP_B,TMP_V");
}

TEST_F(CancellazioneTabelleTmpTest, AStopIsHeardBetweenTables) {
    CancellazioneTabelleTmp c(t.db(), p);
    // The stop comes after the first report: TMP_A is dropped and TMP_B is kept, so the request is
    // heard between tables.
    test::StopAfterProgress progress(1);
    p.answer(Prompter::Answer::Yes);
    EXPECT_FALSE(c.procedi(progress));
    EXPECT_EQ(p.messages(),
              (QStringList{"question: Avviare l'elaborazione?", "info: Elaborazione fermata"}));
    EXPECT_EQ(rimaste(), "CLIENTI,TMPX,TMP_B,TMP_V");

    // "Ferma elaborazione" asks only during a run, and only Yes stops it.
    p.clearTranscript();
    // Outside a run, ferma only reports that nothing is running, and puoChiudere stays true.
    c.ferma();
    EXPECT_TRUE(c.puoChiudere());
    c.setSuTabella([&](int, const QString&) {
        // Answering Ok refuses the stop and shows the warning, and puoChiudere is false while the
        // run is active. The second ferma, answered Yes, stops the run.
        p.answer(Prompter::Answer::Ok);
        c.ferma();
        EXPECT_FALSE(c.puoChiudere());
        p.answer(Prompter::Answer::Yes);
        c.ferma();
    });
    t.exec("CREATE TABLE TMP_C (ID INTEGER);");
    NullProgress nessuno;
    p.answer(Prompter::Answer::Yes);
    EXPECT_FALSE(c.procedi(nessuno));
    const QString inCorso =
        "warning: Elaborazione in corso.\rPer fermare l'elaborazione premere il tasto Ferma "
        "elaborazione";
    EXPECT_EQ(p.messages(), (QStringList{"info: Nessuna elaborazione in corso",
                                         "question: Avviare l'elaborazione?",
                                         "question: Fermare l'elaborazione in corso?", inCorso,
                                         "question: Fermare l'elaborazione in corso?",
                                         "info: Elaborazione fermata"}));
    // TMP_B, the first table in name order, is still dropped after the stop was accepted in its
    // callback, but TMP_C is not. The callback ran only once, as the message list shows.
    EXPECT_EQ(rimaste(), "CLIENTI,TMPX,TMP_C,TMP_V");
    // Thousands are grouped with a dot: 1234 gives "1.234".
    EXPECT_EQ(CancellazioneTabelleTmp::formatoConteggio(1234), "1.234");
}

}  // namespace
