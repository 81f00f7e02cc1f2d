// The client layer against a real server on loopback (started by scripts/test).
#include <gtest/gtest.h>

#include <filesystem>

#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "support/TempDatabase.h"

namespace {

class ClientServer : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests need a live server, so they are skipped when testServer() is empty rather than
        // left to fail on every connect.
        if (qgtest::testServer().empty()) GTEST_SKIP() << "no test server (QG_TEST_SERVER)";
        dataDir = qgtest::testServerDataDir();
    }
    // Builds the remote spelling "server:dir/file" that the client passes to the server; for
    // example a server "localhost", dir "/data" and file "x.fdb" give "localhost:/data/x.fdb".
    std::string name(const std::string& file) const { return qgtest::testServer() + ":" + dataDir + "/" + file; }
    std::string dataDir;
};

TEST_F(ClientServer, WrongPasswordIsRefusedWithTheServersText) {
    fb::Database db;
    db.setDatabaseName(name("qualsiasi.fdb"));
    db.setPassword("sbagliata");
    try {
        db.connect();
        // Reached only if connect() returns: a wrong password must throw fb::Error.
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_NE(e.text().find("password"), std::string::npos) << e.text();
        EXPECT_TRUE(e.isLoginRefused());
        EXPECT_FALSE(e.isMissingDatabaseFile());
    }
}

TEST_F(ClientServer, MissingFileIsToldApartAndCreatedOnlyWhenAsked) {
    // The process id in the file name keeps test runs started at the same time from sharing one
    // file.
    const std::string file = "client_" + std::to_string(::getpid()) + ".fdb";
    fb::Database db;
    db.setDatabaseName(name(file));
    db.setPassword(qgtest::testServerPassword());
    try {
        db.connect();
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isMissingDatabaseFile()) << e.text();
    }
    // The data directory is checked through the local filesystem, so this holds only when that
    // directory is visible to this process, as with a server on loopback.
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/" + file));
    db.createDatabase(4096);
    fb::Statement st(db);
    st.setSql("SELECT MON$PAGE_SIZE, MON$SQL_DIALECT FROM MON$DATABASE");
    st.execute();
    EXPECT_EQ(st.field(0).asInt64(), 4096);
    // Only the page size is passed to createDatabase, and the new database is expected to use SQL
    // dialect 3.
    EXPECT_EQ(st.field(1).asInt64(), 3);
    st.close();
    db.defaultTransaction().commit();
    db.dropDatabase();
}

}  // namespace
