// The real querygen-batch program: UTF-8 rows on standard output, the system's
// messages on standard error, the exit status, and a stop by signal.
#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>
#include <csignal>
#include <filesystem>

#include "support/TempDatabase.h"

namespace {

// The program beside the test programs of this build; empty when it was not built.
QString programma() {
    // Goes up two levels from the test binary found through /proc/self/exe, then looks for
    // src/querygen-batch.
    const auto build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    const auto p = build / "src" / "querygen-batch";
    return std::filesystem::exists(p) ? QString::fromStdString(p.string()) : QString();
}

// A database made and closed again, for the program to open: the embedded engine
// holds a file for one process.
void creaArchivio(const std::string& path, std::initializer_list<const char*> istruzioni = {}) {
    fb::Database db;
    db.setDatabaseName(path);
    db.setUser("SYSDBA");
    db.createDatabase(4096, "WIN1252");
    // Each statement runs in its own transaction and is committed at once, so every change is in
    // the file before the program opens it.
    for (const char* sql : istruzioni) {
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql(sql);
        st.execute();
        tr.commit();
    }
}

TEST(BatchProgrammaTest, RowsOnStandardOutputAndTheExitStatus) {
    const QString exe = programma();
    if (exe.isEmpty()) GTEST_SKIP() << "querygen-batch is not built";
    qgtest::TempDir dir;
    const std::string path = dir.file("prog.fdb");
    creaArchivio(path);
    // Starts the program, waits up to 60 seconds, collects both streams and returns the exit code.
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
    // The INSERT writes its affected-row count to standard output and the confirmation to standard
    // error.
    EXPECT_EQ(out, "1\n");
    EXPECT_EQ(err, "Script SQL eseguito correttamente\n");
    EXPECT_EQ(esegui({"sql", "--db", db, "SELECT * FROM T"}, out, err), 0);
    // The output has a header line, ';' separators, and a decimal comma with the two places of
    // NUMERIC(9,2). The 'à' comes out as UTF-8 bytes even though the database is WIN1252.
    EXPECT_EQ(out, "N;S\n2,50;Citt\xc3\xa0\n");
    EXPECT_EQ(err, "") << "no progress when standard error is not a terminal";

    // A database that does not exist gives status 1 and is not created. "sql" with nothing after
    // it gives 2.
    EXPECT_EQ(esegui({"sql", "--db", QString::fromStdString(dir.file("manca.fdb")), "SELECT 1"},
                     out, err),
              1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("manca.fdb")));
    EXPECT_EQ(esegui({"sql"}, out, err), 2);

    // creaArchivio closed its connection, so the test connects again only to drop the file.
    fb::Database db2;
    db2.setDatabaseName(path);
    db2.setUser("SYSDBA");
    db2.connect();
    db2.dropDatabase();
}

TEST(BatchProgrammaTest, ASignalCancelsTheStatementAndRollsBack) {
    const QString exe = programma();
    if (exe.isEmpty()) GTEST_SKIP() << "querygen-batch is not built";
    qgtest::TempDir dir;
    const std::string path = dir.file("segnali.fdb");
    creaArchivio(path, {"CREATE TABLE T (N INTEGER)", "INSERT INTO T VALUES (1)",
                        "INSERT INTO T VALUES (2)", "INSERT INTO T VALUES (3)"});
    // Each signal gets its own run of the program against the same three-row table.
    for (int segnale : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(segnale);
        // A join of billions of rows that writes one now and then: hours, unless the
        // statement is stopped.
        QProcess p;
        p.start(exe, {"sql", "--db", QString::fromStdString(path),
                      "INSERT INTO T SELECT A.RDB$TYPE FROM RDB$TYPES A, RDB$TYPES B,"
                      " RDB$TYPES C, RDB$TYPES D WHERE MOD(A.RDB$TYPE + 3 * B.RDB$TYPE"
                      " + 7 * C.RDB$TYPE + 11 * D.RDB$TYPE, 1009) = 1"});
        ASSERT_TRUE(p.waitForStarted(10000));
        // The wait gives the program time to connect and start the statement before the signal
        // arrives.
        QThread::msleep(800);
        ::kill(pid_t(p.processId()), segnale);
        ASSERT_TRUE(p.waitForFinished(60000));
        // A normal exit with status 1 shows that the program handled the signal and ended by
        // itself instead of being killed.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_EQ(p.readAllStandardError(), "Operazione interrotta\n");
        EXPECT_EQ(p.readAllStandardOutput(), "");
    }
    fb::Database db;
    db.setDatabaseName(path);
    db.setUser("SYSDBA");
    db.connect();
    {
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql("SELECT COUNT(*) FROM T");
        st.execute();
        // Three rows after all three runs: whatever the stopped statements inserted was rolled
        // back.
        EXPECT_EQ(st.field(0).asInt64(), 3);
    }
    db.dropDatabase();
}

}  // namespace
