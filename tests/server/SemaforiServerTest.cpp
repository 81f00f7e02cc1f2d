// The situation semaphores between two programs on a Firebird server: this process
// holds a situation and a second process, started from this same test program in a
// helper mode, asks for it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/session/TSemaforiSituazioni.h"
#include "fb/Database.h"
#include "support/TempDatabase.h"

using namespace qg;

namespace {

const char* const kEnvDb = "QG_SEMAFORI_HELPER_DB";
const char* const kEnvSituazione = "QG_SEMAFORI_HELPER_SITUAZIONE";

std::unique_ptr<fb::Database> connetti(const std::string& nome) {
    auto db = std::make_unique<fb::Database>();
    db->setDatabaseName(nome);
    db->setUser("SYSDBA");
    db->setPassword(qgtest::testServerPassword());
    return db;
}

// The second program: asks for the situation once and prints what it got.
TEST(SemaforiServerHelper, Occupa) {
    const char* nome = std::getenv(kEnvDb);
    const char* situazione = std::getenv(kEnvSituazione);
    if (!nome || !situazione) GTEST_SKIP() << "helper mode only";
    auto db = connetti(nome);
    db->connect();
    TSemaforiSituazioni s(nullptr, 2, *db);
    const bool preso = s.Occupa(QString::fromUtf8(situazione), "altro programma");
    std::printf("OCCUPA=%d\n", preso ? 1 : 0);
    std::fflush(stdout);
}

class SemaforiServer : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string server = qgtest::testServer();
        const std::string dati = qgtest::testServerDataDir();
        if (server.empty() || dati.empty()) GTEST_SKIP() << "QG_TEST_SERVER is not set";
        nome = server + ":" + dati + "/semafori-" + std::to_string(getpid()) + ".fdb";
        db = connetti(nome);
        db->createDatabase();
        TSemaforiSituazioni s(nullptr, 1, *db);
        QString messaggio;
        ASSERT_TRUE(s.CreaTabelle(messaggio)) << messaggio.toStdString();
    }
    void TearDown() override {
        if (db && db->connected()) {
            try {
                db->dropDatabase();
            } catch (...) {
            }
        }
    }

    // Runs the helper in another process; -1 when it printed no answer.
    int altroProgramma(const std::string& situazione) {
        const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
        setenv(kEnvDb, nome.c_str(), 1);
        setenv(kEnvSituazione, situazione.c_str(), 1);
        const std::string cmd = "'" + exe + "' --gtest_filter=SemaforiServerHelper.Occupa 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        unsetenv(kEnvDb);
        unsetenv(kEnvSituazione);
        if (!p) return -1;
        std::string out;
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
        if (out.find("OCCUPA=1") != std::string::npos) return 1;
        if (out.find("OCCUPA=0") != std::string::npos) return 0;
        ADD_FAILURE() << out;
        return -1;
    }

    std::string nome;
    std::unique_ptr<fb::Database> db;
};

TEST_F(SemaforiServer, AnotherProgramFindsAHeldSituationBusy) {
    TSemaforiSituazioni s(nullptr, 1, *db);
    ASSERT_TRUE(s.Occupa("NUOVA", "questo programma"));  // the row is created here
    EXPECT_EQ(altroProgramma("NUOVA"), 0);
    EXPECT_EQ(altroProgramma("LIBERA"), 1);
    s.Libera();
    EXPECT_EQ(altroProgramma("NUOVA"), 1);  // its lock ended with its process
    ASSERT_TRUE(s.Occupa("NUOVA", "di nuovo"));
    EXPECT_EQ(altroProgramma("NUOVA"), 0);
}

}  // namespace
