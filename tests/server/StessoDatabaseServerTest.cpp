// One database reached by two spellings of its server path is one database; two files
// on the same server are two.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/session/StessoDatabase.h"
#include "fb/Database.h"
#include "support/TempDatabase.h"

namespace {

// With `crea`, creates the file on the server; otherwise connects to an existing one. Either way
// it returns the database attached.
std::unique_ptr<fb::Database> sulServer(const std::string& percorso, bool crea) {
    auto db = std::make_unique<fb::Database>();
    db->setDatabaseName(qgtest::testServer() + ":" + percorso);
    db->setUser("SYSDBA");
    db->setPassword(qgtest::testServerPassword());
    if (crea)
        db->createDatabase();
    else
        db->connect();
    return db;
}

TEST(StessoDatabaseServer, TwoSpellingsOfOneFileAreOneDatabase) {
    const std::string dati = qgtest::testServerDataDir();
    if (qgtest::testServer().empty() || dati.empty()) GTEST_SKIP() << "QG_TEST_SERVER is not set";
    const std::string pid = std::to_string(QCoreApplication::applicationPid());
    const std::string uno = dati + "/stesso-" + pid + ".fdb";
    const std::string due = dati + "/altro-" + pid + ".fdb";
    auto a = sulServer(uno, true);
    // The path with "/./" is another spelling of `uno`, so `b` attaches to the file that `a`
    // created.
    auto b = sulServer(dati + "/./stesso-" + pid + ".fdb", false);
    auto c = sulServer(due, true);
    EXPECT_TRUE(qg::StessoDatabase(*a, *b));
    // The comparison must give the same answer both ways round.
    EXPECT_TRUE(qg::StessoDatabase(*b, *a));
    EXPECT_FALSE(qg::StessoDatabase(*a, *c));
    // `b` is detached first, because Firebird will not drop a database that other attachments
    // still hold.
    b->disconnect();
    a->dropDatabase();
    c->dropDatabase();
}

}  // namespace
