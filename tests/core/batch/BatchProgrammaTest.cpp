// The real querygen-batch program: UTF-8 rows on standard output, the system's
// messages on standard error, the exit status.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "support/TempDatabase.h"

namespace {

// The program beside the test programs of this build; empty when it was not built.
QString programma() {
    const auto build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    const auto p = build / "src" / "querygen-batch";
    return std::filesystem::exists(p) ? QString::fromStdString(p.string()) : QString();
}

TEST(BatchProgrammaTest, RowsOnStandardOutputAndTheExitStatus) {
    const QString exe = programma();
    if (exe.isEmpty()) GTEST_SKIP() << "querygen-batch is not built";
    qgtest::TempDir dir;
    const std::string path = dir.file("prog.fdb");
    {
        // Created and closed: the embedded engine holds a file for one process.
        fb::Database db;
        db.setDatabaseName(path);
        db.setUser("SYSDBA");
        db.createDatabase(4096, "WIN1252");
    }
    auto esegui = [&](const QStringList& argomenti, QByteArray& out, QByteArray& err) {
        QProcess p;
        p.start(exe, argomenti);
        EXPECT_TRUE(p.waitForFinished(60000));
        out = p.readAllStandardOutput();
        err = p.readAllStandardError();
        return p.exitCode();
    };
    const QString db = QString::fromStdString(path);
    QByteArray out, err;
    EXPECT_EQ(
        esegui({"sql", "--db", db, "CREATE TABLE T (N NUMERIC(9,2), S VARCHAR(10))"}, out, err), 0)
        << err.toStdString();
    EXPECT_EQ(esegui({"sql", "--db", db, "INSERT INTO T VALUES (2.5, 'Città')"}, out, err), 0);
    EXPECT_EQ(out, "1\n");
    EXPECT_EQ(err, "Script SQL eseguito correttamente\n");
    EXPECT_EQ(esegui({"sql", "--db", db, "SELECT * FROM T"}, out, err), 0);
    EXPECT_EQ(out, "N;S\n2,50;Citt\xc3\xa0\n");
    EXPECT_EQ(err, "") << "no progress when standard error is not a terminal";

    EXPECT_EQ(esegui({"sql", "--db", QString::fromStdString(dir.file("manca.fdb")), "SELECT 1"},
                     out, err),
              1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("manca.fdb")));
    EXPECT_EQ(esegui({"sql"}, out, err), 2);

    fb::Database db2;
    db2.setDatabaseName(path);
    db2.setUser("SYSDBA");
    db2.connect();
    db2.dropDatabase();
}

}  // namespace
