// The record locker and the situation semaphores, with two attachments to one
// embedded database standing for two programs.
#include <gtest/gtest.h>

#include "core/session/DbUtils.h"
#include "core/session/TDBRecordLocker.h"
#include "core/session/TSemaforiSituazioni.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/TempDatabase.h"

using namespace qg;

namespace {

// The test checks three answers from the same locker: kNessunRecord for a key that matches no row,
// kBloccato for a key that its own transaction now holds, and kOccupato when a second attachment
// asks for that key while the first still holds it.
TEST(TDBRecordLocker, AnswersLockedMissingAndBusy) {
    qgtest::TempDatabase t;
    t.exec(
        "CREATE TABLE R (A INTEGER NOT NULL, B VARCHAR(10) NOT NULL, V INTEGER,\n"
        " PRIMARY KEY (A, B));\n"
        "INSERT INTO R VALUES (1, 'uno', 0);");
    // The second Lock is expected to come back with kOccupato while the first transaction is still
    // open, and not to wait for that transaction to end.
    auto tr = CreaTransazioneNoWait(t.db());
    TDBRecordLocker primo;
    primo.setTransaction(tr.get());
    // No database was given to the constructor, so Database() reports the database of the
    // transaction set just above.
    EXPECT_EQ(primo.Database(), &t.db());
    primo.setTableName("R");
    primo.setKeyFields({"A", "B"});
    primo.Param("A").setInt(1);
    // With A=1 and B='due' no row matches, so Lock answers kNessunRecord rather than failing.
    primo.Param("b").setString("due");
    EXPECT_EQ(primo.Lock(), TDBRecordLocker::kNessunRecord);
    // The same locker is reused: only B changes, and with the existing key (1, 'uno') the answer
    // becomes kBloccato.
    primo.Param("B").setString("uno");
    EXPECT_EQ(primo.Lock(), TDBRecordLocker::kBloccato);

    auto altro = t.attachAgain();
    auto tr2 = CreaTransazioneNoWait(*altro);
    // This locker gets its attachment through the constructor, not from its transaction as primo
    // does.
    TDBRecordLocker secondo(altro.get());
    secondo.setTransaction(tr2.get());
    secondo.setTableName("R");
    secondo.setKeyFields({"A", "B"});
    secondo.Param("A").setInt(1);
    secondo.Param("B").setString("uno");
    // primo's transaction is still open, so the same key is refused here.
    EXPECT_EQ(secondo.Lock(), TDBRecordLocker::kOccupato);

    // The lock lasts as long as the first transaction.
    tr->rollback();
    // tr2 ran the refused attempt, so it is rolled back and started again before the retry.
    tr2->rollback();
    tr2->start();
    EXPECT_EQ(secondo.Lock(), TDBRecordLocker::kBloccato);
    // V is still 0 after two successful locks.
    EXPECT_EQ(t.scalar("SELECT V FROM R"), "0");  // locking changes nothing
}

// Each test starts with the semaphore tables already made on the first attachment and a second
// attachment open.
class Semafori : public ::testing::Test {
protected:
    void SetUp() override {
        TSemaforiSituazioni s(nullptr, 1, t.db());
        QString messaggio;
        // ASSERT stops the test when the tables cannot be made and prints the returned message;
        // when they are made, the message must stay empty.
        ASSERT_TRUE(s.CreaTabelle(messaggio)) << messaggio.toStdString();
        EXPECT_TRUE(messaggio.isEmpty());
        // The second attachment is opened only after the tables exist.
        altro = t.attachAgain();
    }

    // ID, OPERATORE, SITUAZIONE, DETTAGLIOSITUAZIONE, SITUAZIONEOCCUPATA and whether
    // the release time is set, one line per log row.
    std::vector<std::string> log() {
        std::vector<std::string> righe;
        // Each call reads in a new transaction of its own and commits it, so it sees what the
        // objects under test have committed by then.
        fb::Transaction tr(t.db());
        fb::Statement st(t.db(), tr);
        // The last two columns turn the two timestamps into fixed words, so rows can be compared
        // as plain strings; the last column is empty while DATAORA is set.
        st.setSql(
            "SELECT ID, OPERATORE, SITUAZIONE, DETTAGLIOSITUAZIONE, SITUAZIONEOCCUPATA, "
            "TRIM(IIF(DATAORALIBERAZIONE IS NULL, 'aperto', 'liberato')), "
            "TRIM(IIF(DATAORA IS NULL, 'senza ora', '')) FROM SEMAFORI_LOG ORDER BY ID");
        for (st.execute(); !st.eof(); st.next()) {
            std::string r;
            // Fields are joined with "|". The empty last column leaves a trailing bar, as in
            // "1|7|PASSI|prima|0|aperto|".
            for (int i = 0; i < st.fieldCount(); ++i) r += (i ? "|" : "") + st.field(i).asString();
            righe.push_back(r);
        }
        tr.commit();
        return righe;
    }

    qgtest::TempDatabase t;
    std::unique_ptr<fb::Database> altro;
};

// SetUp already made everything, so the CreaTabelle call here meets existing objects and must
// still answer true.
TEST_F(Semafori, CreaTabelleMakesWhatIsMissingOnce) {
    fb::Transaction tr(t.db());
    EXPECT_TRUE(EsisteTabella("SEMAFORI_SITUAZIONI", t.db(), tr));
    EXPECT_TRUE(EsisteTabella("SEMAFORI_LOG", t.db(), tr));
    EXPECT_TRUE(EsisteGeneratore("ID_SEMAFORI_LOG_COUNTER", t.db(), tr));
    tr.commit();
    TSemaforiSituazioni s(nullptr, 1, t.db());
    QString messaggio;
    EXPECT_TRUE(s.CreaTabelle(messaggio));
}

TEST_F(Semafori, ASecondProgramFindsTheSituationBusyUntilReleased) {
    // The operator numbers 7 and 8 come back as OPERATORE in the log rows.
    TSemaforiSituazioni primo(nullptr, 7, t.db());
    TSemaforiSituazioni secondo(nullptr, 8, *altro);

    // The row does not exist yet: whoever creates it holds it.
    EXPECT_TRUE(primo.Occupa("PASSI", "prima"));
    EXPECT_TRUE(primo.Occupata());
    // The refused attempt is logged as well: row 2 with SITUAZIONEOCCUPATA 1.
    EXPECT_FALSE(secondo.Occupa("PASSI", "seconda"));
    EXPECT_FALSE(secondo.Occupata());
    EXPECT_EQ(log(), (std::vector<std::string>{"1|7|PASSI|prima|0|aperto|",
                                               "2|8|PASSI|seconda|1|aperto|"}));

    // Libera marks primo's log row as released, and it lets secondo take the situation.
    primo.Libera();
    EXPECT_FALSE(primo.Occupata());
    EXPECT_EQ(log()[0], "1|7|PASSI|prima|0|liberato|");
    EXPECT_TRUE(secondo.Occupa("PASSI", "terza"));
    EXPECT_FALSE(primo.Occupa("PASSI", "quarta"));
    // Four rows: the two earlier ones, secondo's success and primo's refusal.
    EXPECT_EQ(log().size(), 4u);
    // However many times PASSI is taken, SEMAFORI_SITUAZIONI holds a single row for it.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM SEMAFORI_SITUAZIONI"), "1");
}

TEST_F(Semafori, OccupaOnTheSameObjectReleasesTheFirstSituation) {
    TSemaforiSituazioni primo(nullptr, 1, t.db());
    TSemaforiSituazioni secondo(nullptr, 2, *altro);
    ASSERT_TRUE(primo.Occupa("A", "x"));
    ASSERT_TRUE(primo.Occupa("B", "y"));
    // Taking B on the same object first released A, so A's log row is already marked as released.
    EXPECT_EQ(log(), (std::vector<std::string>{"1|1|A|x|0|liberato|", "2|1|B|y|0|aperto|"}));
    EXPECT_TRUE(secondo.Occupa("A", "z"));
    // secondo already holds A, and B is still held by primo.
    EXPECT_FALSE(secondo.Occupa("B", "w"));
    // The failed attempt released A as well.
    EXPECT_TRUE(primo.Occupa("A", "v"));
}

TEST_F(Semafori, DestructionReleasesAHeldSituation) {
    TSemaforiSituazioni secondo(nullptr, 2, *altro);
    {
        TSemaforiSituazioni primo(nullptr, 1, t.db());
        ASSERT_TRUE(primo.Occupa("S", ""));
        EXPECT_FALSE(secondo.Occupa("S", ""));
    }
    // The situation becomes free once primo leaves its scope, without any call to Libera.
    EXPECT_TRUE(secondo.Occupa("S", ""));
}

TEST_F(Semafori, QuotesInNamesAreData) {
    TSemaforiSituazioni primo(nullptr, 1, t.db());
    TSemaforiSituazioni secondo(nullptr, 2, *altro);
    // The quotes in both the situation and the detail reach the log unchanged, as the last check
    // shows.
    ASSERT_TRUE(primo.Occupa("L'ARCHIVIO", "d'Este"));
    EXPECT_FALSE(secondo.Occupa("L'ARCHIVIO", ""));
    EXPECT_TRUE(secondo.Occupa("L´ARCHIVIO", ""));  // another situation
    EXPECT_EQ(log()[0], "1|1|L'ARCHIVIO|d'Este|0|aperto|");
}

TEST(SemaforiSenzaTabelle, OccupaAnswersFalseAndCreaTabelleReportsTheStep) {
    qgtest::TempDatabase t;
    TSemaforiSituazioni s(nullptr, 1, t.db());
    // Without the tables, Occupa answers false and the object stays free; no exception reaches the
    // test.
    EXPECT_FALSE(s.Occupa("X", ""));
    EXPECT_FALSE(s.Occupata());

    // A procedure holds the name of the log table.
    t.exec("CREATE PROCEDURE SEMAFORI_LOG AS BEGIN END;");
    TSemaforiSituazioni dopo(nullptr, 1, t.db());
    QString messaggio;
    // The procedure already takes the log table's name, so creation fails at that step.
    const bool ok = dopo.CreaTabelle(messaggio);
    EXPECT_FALSE(ok);
    // The message begins with the failing step and goes on past it with more text.
    EXPECT_GT(messaggio.size(), QString("Fallita creazione tabella SEMAFORI_LOG\n").size());
    EXPECT_TRUE(messaggio.startsWith("Fallita creazione tabella SEMAFORI_LOG\n"))
        << messaggio.toStdString();
}

}  // namespace
