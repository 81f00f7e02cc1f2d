// The row loader and the cancel through a real server on loopback (scripts/test starts
// one): rows travel in blocks and give the same table as row by row and as the
// embedded engine; refused rows in a block are found row by row; a stop ends a
// million-row INSERT ... SELECT at once and leaves the table as it was.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "core/bulk/CaricatoreRighe.h"
#include "core/bulk/ChiamataInterrompibile.h"
#include "core/common/Progress.h"
#include "fb/Error.h"
#include "support/Annullamento.h"
#include "support/RigheCarico.h"
#include "support/TempDatabase.h"

using namespace qg;
using Invio = CaricatoreRighe::Invio;

namespace {

// Asks to stop once `ms` have passed since it was first asked, and notes when.
class StopDopo : public Progress {
public:
    explicit StopDopo(qint64 ms) : ms_(ms) {}
    void setPercent(int) override {}
    void log(const QString&) override {}
    bool stopRequested() override {
        if (!tempo_.isValid()) tempo_.start();
        if (tempo_.elapsed() < ms_) return false;
        if (!richiesta_.isValid()) richiesta_.start();
        return true;
    }
    // Milliseconds since the first true answer.
    qint64 dallaRichiesta() const { return richiesta_.elapsed(); }

private:
    qint64 ms_;
    QElapsedTimer tempo_, richiesta_;
};

class CaricatoreRigheServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (qgtest::testServer().empty()) GTEST_SKIP() << "no test server (QG_TEST_SERVER)";
        db.setDatabaseName(qgtest::testServer() + ":" + qgtest::testServerDataDir() + "/carico-" +
                           std::to_string(QCoreApplication::applicationPid()) + ".fdb");
        db.setUser("SYSDBA");
        db.setPassword(qgtest::testServerPassword());
        db.createDatabase(8192, "WIN1252");
    }
    void TearDown() override {
        if (db.connected()) db.dropDatabase();
    }
    void esegui(const std::string& sql) {
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setParamCheck(false);
        st.setSql(sql);
        st.execute();
        tr.commit();
    }
    std::string valore(const std::string& sql) {
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql(sql);
        st.execute();
        return st.field(0).asString();
    }

    fb::Database db;
};

TEST_F(CaricatoreRigheServer, BlocksRowByRowAndTheEmbeddedEngineGiveTheSameTable) {
    auto carica = [](fb::Database& d, Invio modo, int& perBlocco) {
        fb::Transaction tr(d);
        CaricatoreRighe c(d, tr, "CARICO", qgtest::colonneCarico());
        c.setInvio(modo);
        for (int i = 1; i <= 10000; ++i) EXPECT_TRUE(c.aggiungi(qgtest::rigaCarico(i), i));
        EXPECT_TRUE(c.termina());
        EXPECT_EQ(c.conteggi().inserite, 10000);
        tr.commit();
        perBlocco = c.righePerBlocco();
    };
    int perBlocco = 0;
    qgtest::TempDatabase embedded;
    embedded.exec(qgtest::kTabellaCarico);
    carica(embedded.db(), Invio::Automatico, perBlocco);
    EXPECT_EQ(perBlocco, 1);
    const std::string atteso = qgtest::contenutoCarico(embedded.db());

    esegui(qgtest::kTabellaCarico);
    carica(db, Invio::Automatico, perBlocco);
    EXPECT_GT(perBlocco, 1) << "over a server rows go in blocks";
    EXPECT_TRUE(qgtest::contenutoCarico(db) == atteso) << "blocks differ from the embedded load";
    esegui("DELETE FROM CARICO");
    carica(db, Invio::RigaPerRiga, perBlocco);
    EXPECT_TRUE(qgtest::contenutoCarico(db) == atteso) << "rows differ from the embedded load";
}

TEST_F(CaricatoreRigheServer, RefusedRowsOfABlockAreFoundOneByOne) {
    esegui("CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20), CHECK (S <> 'no'))");
    fb::Transaction tr(db);
    CaricatoreRighe c(db, tr, "T", {"K", "S"}, CaricatoreRighe::Operazione::Inserisci, {"K"});
    for (int i = 1; i <= 10000; ++i) {
        const int k = i == 3 ? 1 : i == 9999 ? 5 : i;
        ASSERT_TRUE(c.aggiungi({fb::Value(k), fb::Value(std::string(i == 517 ? "no" : "sì"))}, i));
    }
    ASSERT_TRUE(c.termina());
    EXPECT_GT(c.righePerBlocco(), 1);
    std::vector<qint64> rifiutate;
    for (const auto& r : c.rifiutate()) rifiutate.push_back(r.etichetta);
    EXPECT_EQ(rifiutate, (std::vector<qint64>{3, 517, 9999}));
    EXPECT_EQ(c.conteggi().inserite, 9997);
    tr.commit();
    EXPECT_EQ(valore("SELECT COUNT(*) FROM T"), "9997");
}

TEST_F(CaricatoreRigheServer, AStopEndsAMillionRowInsertWithinTwoSeconds) {
    esegui("CREATE TABLE N (N INTEGER)");
    esegui("CREATE TABLE T (A INTEGER, B VARCHAR(20))");
    esegui(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000) DO BEGIN"
        " INSERT INTO N VALUES (:I); I = I + 1; END"
        " INSERT INTO T VALUES (-1, 'prima'); INSERT INTO T VALUES (-2, 'prima'); END");
    fb::Transaction tr(db, fb::TransactionOptions::concurrency().noAutoUndo());
    fb::Statement st(db, tr);
    st.setSql("INSERT INTO T SELECT X.N * 1000 + Y.N, 'riga' FROM N X CROSS JOIN N Y");
    st.prepare();
    // The engine undoes what the statement wrote before it ends, in a time that grows
    // faster than the rows written: the stop comes while the rows flow, early.
    StopDopo stop(150);
    bool annullata = false;
    const bool finita = qgtest::eseguiAnnullabile(db, stop, st, annullata);
    EXPECT_FALSE(finita);
    EXPECT_TRUE(annullata);
    EXPECT_LT(stop.dallaRichiesta(), 2000);
    tr.rollback();
    EXPECT_EQ(valore("SELECT COUNT(*) FROM T"), "2");
}

}  // namespace
