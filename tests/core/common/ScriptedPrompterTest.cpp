/*
 * Tests the test doubles. ScriptedPrompter answers each Prompter call from a queue of scripted
 * replies, taken in call order, and records every call. A missing reply, a reply of the wrong kind
 * or a reply left unused becomes a nonfatal test failure. StopAfterProgress reports a stop request
 * after a set number of checks and records percents and log lines.
 */
#include "support/ScriptedPrompter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "support/TestProgress.h"

using namespace qg;
using qg::test::ScriptedPrompter;

namespace {

TEST(ScriptedPrompter, RecordsCallsAndAnswersInOrder) {
    ScriptedPrompter p;
    // The queue order must follow the calls: answer for question, text for inputText, cancel for
    // chooseFolder, table for chooseTable and two for inputTwo; info and error use no reply.
    p.answer(Prompter::Answer::Yes).text("42").cancel().table("CLIENTI").two("01/01/2024", "7");
    Prompter& prompter = p;
    prompter.info("Operazione terminata");
    EXPECT_EQ(prompter.question("Continuare?", Prompter::YesNo), Prompter::Answer::Yes);
    QString value = "1";
    EXPECT_TRUE(prompter.inputText("Valore", "Inserisci il valore:", value));
    EXPECT_EQ(value, "42");
    QString path = "/tmp";
    // A cancel makes chooseFolder return false and leaves the path as it was.
    EXPECT_FALSE(prompter.chooseFolder("Cartella", path));
    EXPECT_EQ(path, "/tmp");
    QString table;
    EXPECT_TRUE(prompter.chooseTable("Tabelle", {"ARTICOLI", "CLIENTI"}, table));
    EXPECT_EQ(table, "CLIENTI");
    QString a, b;
    EXPECT_TRUE(prompter.inputTwo("Dati", "Inserisci data e numero:", a, b));
    EXPECT_EQ(b, "7");
    prompter.error("Errore");
    EXPECT_EQ(p.messages(),
              (QStringList{"info: Operazione terminata", "question: Continuare?",
                           "inputText: Valore", "chooseFolder: Cartella", "chooseTable: Tabelle",
                           "inputTwo: Dati", "error: Errore"}));
    // Entry 4, the chooseTable call, records the offered tables joined by commas.
    EXPECT_EQ(p.transcript()[4].detail, "ARTICOLI,CLIENTI");
    EXPECT_EQ(p.pending(), 0);
}

TEST(ScriptedPrompter, UnexpectedQuestionFailsTheTest) {
    // EXPECT_NONFATAL_FAILURE wants exactly one failure containing the given text, so each block
    // must produce only the failure it names.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter p;
            EXPECT_EQ(p.question("Sicuro?", Prompter::YesNo), Prompter::Answer::No);
        },
        "unexpected question");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter p;
            p.text("x");
            QDate d;
            EXPECT_FALSE(p.inputDate("Data", "Inserisci la data:", d));
            p.allowLeftovers();
        },
        "found a queued text reply");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter p;
            p.answer(Prompter::Answer::Ok);
            p.question("Sicuro?", Prompter::YesNo);
        },
        "no button for the queued answer");
    // An answer still queued when the prompter is destroyed is reported as never used.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter p;
            p.answer(Prompter::Answer::Ok);
        },
        "never used");
}

TEST(TestProgress, StopsAfterN) {
    // Checks 1 and 2 return false and every later check returns true; NullProgress never asks to
    // stop.
    test::StopAfterProgress progress(2);
    Progress& p = progress;
    EXPECT_FALSE(p.stopRequested());
    EXPECT_FALSE(p.stopRequested());
    EXPECT_TRUE(p.stopRequested());
    EXPECT_TRUE(p.stopRequested());
    p.setPercent(50);
    p.log("riga");
    EXPECT_EQ(progress.percents(), QList<int>{50});
    EXPECT_EQ(progress.lines(), QStringList{"riga"});
    NullProgress none;
    EXPECT_FALSE(none.stopRequested());
}

}  // namespace
