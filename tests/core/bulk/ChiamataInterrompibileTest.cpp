// A blocking statement run so that a stop request cancels it on the server: the
// statement ends at once, its work is rolled back, and other errors still arrive.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "core/bulk/ChiamataInterrompibile.h"
#include "fb/Error.h"
#include "support/Annullamento.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

using namespace qg;

namespace {

// An INSERT ... SELECT of tens of millions of rows: minutes if nobody stops it.
const char* kLunga =
    "INSERT INTO T SELECT 1000 + A.RDB$TYPE FROM RDB$TYPES A, RDB$TYPES B, RDB$TYPES C";

class ChiamataInterrompibileTest : public ::testing::Test {
protected:
    void SetUp() override { t.exec("CREATE TABLE T (N INTEGER);\nINSERT INTO T VALUES (1);"); }
    qgtest::TempDatabase t;
};

TEST_F(ChiamataInterrompibileTest, AStopCancelsTheRunningStatement) {
    fb::Transaction tr(t.db());
    fb::Statement st(t.db(), tr);
    st.setSql(kLunga);
    st.prepare();
    bool annullata = false;
    test::StopAfterProgress stop(4);  // about 200 ms after the start
    QElapsedTimer tempo;
    tempo.start();
    const bool finita = qgtest::eseguiAnnullabile(t.db(), stop, st, annullata);
    EXPECT_FALSE(finita);
    EXPECT_TRUE(annullata);
    EXPECT_LT(tempo.elapsed(), 10000);
    tr.rollback();
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM T"), "1");
}

TEST_F(ChiamataInterrompibileTest, ACallLeftAloneEndsAndItsErrorsArriveHere) {
    test::TestProgress progress;
    fb::Transaction tr(t.db());
    fb::Statement st(t.db(), tr);
    st.setSql("INSERT INTO T VALUES (2)");
    EXPECT_TRUE(ChiamataInterrompibile(t.db(), progress).esegui([&] { st.execute(); }));
    st.setSql("INSERT INTO T VALUES (1 / 0)");
    try {
        ChiamataInterrompibile(t.db(), progress).esegui([&] { st.execute(); });
        FAIL() << "the error got lost";
    } catch (const fb::Error& e) {
        EXPECT_NE(e.text().find("divide by zero"), std::string::npos) << e.text();
    }
    tr.commit();
    EXPECT_EQ(t.scalar("SELECT SUM(N) FROM T"), "3");
}

TEST_F(ChiamataInterrompibileTest, ACallIsNotStartedOnceAStopWasRequested) {
    test::StopAfterProgress stop(0);
    bool partita = false;
    EXPECT_FALSE(ChiamataInterrompibile(t.db(), stop).esegui([&] { partita = true; }));
    EXPECT_FALSE(partita);
}

}  // namespace
