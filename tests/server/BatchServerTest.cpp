// querygen-batch on a Firebird server: "host/port:path" with the password from
// ISC_PASSWORD, and a missing file that is never created.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <sstream>

#include "core/batch/ComandiBatch.h"
#include "fb/Database.h"
#include "support/TempDatabase.h"

namespace {

class BatchServer : public ::testing::Test {
protected:
    void SetUp() override {
        server = QString::fromStdString(qgtest::testServer());
        dati = QString::fromStdString(qgtest::testServerDataDir());
        if (server.isEmpty() || dati.isEmpty()) GTEST_SKIP() << "QG_TEST_SERVER is not set";
        // The batch command gets its user and password from ISC_USER and ISC_PASSWORD, set here
        // for every test.
        qputenv("ISC_USER", "SYSDBA");
        qputenv("ISC_PASSWORD", QByteArray::fromStdString(qgtest::testServerPassword()));
    }
    void TearDown() override {
        qunsetenv("ISC_USER");
        qunsetenv("ISC_PASSWORD");
    }
    QString archivio(const char* nome) const {
        return dati + "/" + nome + "-" + QString::number(QCoreApplication::applicationPid()) +
               ".fdb";
    }
    // Runs one batch command line with standard output and error captured into strings, and
    // returns its exit code.
    int esegui(const QStringList& argomenti, std::string& out, std::string& err) {
        std::ostringstream o, e;
        qg::AmbienteBatch a;
        a.out = &o;
        a.err = &e;
        const int codice = qg::ComandiBatch(a).esegui(argomenti);
        out = o.str();
        err = e.str();
        return codice;
    }
    QString server, dati;
};

TEST_F(BatchServer, StatementsRunThroughTheServer) {
    const QString file = archivio("batch");
    fb::Database db;
    db.setDatabaseName((server + ":" + file).toStdString());
    db.setUser("SYSDBA");
    db.setPassword(qgtest::testServerPassword());
    // The file is created directly and then disconnected, so the batch command opens an existing
    // database over the server.
    db.createDatabase(4096, "WIN1252");
    db.disconnect();

    const QString nome = server + ":" + file;
    std::string out, err;
    ASSERT_EQ(esegui({"sql", "--db", nome, "CREATE TABLE T (D DATE, S VARCHAR(10))"}, out, err), 0)
        << err;
    ASSERT_EQ(
        esegui({"sql", "--db", nome, "INSERT INTO T VALUES ('2024-03-05', 'però')"}, out, err), 0)
        << err;
    // An INSERT prints the count of rows it touched.
    EXPECT_EQ(out, "1\n");
    ASSERT_EQ(esegui({"sql", "--db", nome, "SELECT * FROM T"}, out, err), 0) << err;
    // A SELECT prints a header line, then rows with cells split by ";". Dates print as dd/MM/yyyy,
    // and the accented "però" comes back intact from a WIN1252 database.
    EXPECT_EQ(out, "D;S\n05/03/2024;però\n");

    // Reconnects so the database can be dropped.
    db.connect();
    db.dropDatabase();
}

TEST_F(BatchServer, AMissingFileIsNotCreated) {
    const QString file = archivio("batch-mancante");
    std::string out, err;
    // Exit code 1 and a message naming the archive, and the file still does not exist afterwards.
    EXPECT_EQ(esegui({"sql", "--db", server + ":" + file, "SELECT 1 FROM RDB$DATABASE"}, out, err),
              1);
    EXPECT_EQ(err, "L'archivio \"" + (server + ":" + file).toStdString() + "\" non è stato trovato\n");
    EXPECT_FALSE(QFile::exists(file));
}

}  // namespace
