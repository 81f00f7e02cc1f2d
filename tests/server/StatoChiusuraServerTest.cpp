// The closing-state protocol between real copies of the program on one company
// database reached through a server: a written "CHIUDITI" closes every copy that
// obeys it, and the next copy that starts writes "APRITI" again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <functional>
#include <memory>

#include "core/session/StatoFile.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

namespace {

#ifdef QG_QUERYGEN_BIN
// The path of the built program comes from a build macro. When the macro is missing, the path is
// empty, QFile::exists fails on it, and SetUp skips.
const char* const kProgramma = QG_QUERYGEN_BIN;
#else
const char* const kProgramma = "";
#endif

// QProcess and applicationPid need a QCoreApplication. The static argc and argv stay valid for as
// long as the application object that refers to them.
void assicuraApplicazione() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char nome[] = "qg_server_tests";
    static char* argv[] = {nome, nullptr};
    new QCoreApplication(argc, argv);  // lives until the process ends
}

class StatoChiusura : public ::testing::Test {
protected:
    // Builds a temporary start folder with windows/ and stato/. It creates the company database on
    // the server, keeping `db` attached to it for attaccati, and writes the configuration files
    // that point each copy at that folder and that database with ObbedisciStato=Si.
    void SetUp() override {
        server = QString::fromStdString(qgtest::testServer());
        const QString dati = QString::fromStdString(qgtest::testServerDataDir());
        if (server.isEmpty() || dati.isEmpty()) GTEST_SKIP() << "QG_TEST_SERVER is not set";
        if (!QFile::exists(QString::fromUtf8(kProgramma))) GTEST_SKIP() << "querygen is not built";
        assicuraApplicazione();
        password = QString::fromStdString(qgtest::testServerPassword());
        root = QString::fromStdString(dir.path().string()) + "/";
        QDir().mkpath(root + "windows");
        QDir().mkpath(root + "stato");
        archivio = server + ":" + dati + "/stato-" +
                   QString::number(QCoreApplication::applicationPid()) + ".fdb";

        db.setDatabaseName(archivio.toStdString());
        db.setUser("SYSDBA");
        db.setPassword(password.toStdString());
        db.createDatabase();

        scrivi("ditta.cfg", "Server\r\n");
        scrivi("windows/quadrel.ini", "[DITTA]\r\nDirectory ditta=" + root.toUtf8() +
                                          "\r\n[Server]\r\nDirectory bin=" + root.toUtf8() +
                                          "\r\nDirectory tabelle temporanee=" + root.toUtf8() +
                                          "\r\nArchivio=" + archivio.toUtf8() +
                                          "\r\nObbedisciStato=Si\r\n");
    }
    void TearDown() override {
        // Kills any copy still running, so a failed test leaves no process behind, and waits up to
        // 5 s for each one.
        for (auto& p : copie) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        if (db.connected()) {
            try {
                db.dropDatabase();
            } catch (...) {
            }
        }
    }

    void scrivi(const QString& nome, const QByteArray& testo) {
        QFile f(root + nome);
        // The ASSERT returns only from scrivi; SetUp continues but the test is already marked
        // failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    }
    QString stato() const { return qg::StatoFile::leggi(root); }

    QProcess* avvia() {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Runs each copy with no display and gives it the start folder, the windows folder and the
        // server credentials through its environment.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUERYGEN_WINDIR", root + "windows/");
        env.insert("QUERYGEN_START", root);
        env.insert("ISC_USER", "SYSDBA");
        env.insert("ISC_PASSWORD", password);
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(root);
        // Merged channels let readAll() in a failure message show both stdout and stderr.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QString::fromUtf8(kProgramma), {});
        EXPECT_TRUE(p->waitForStarted(10000));
        // `copie` owns the process. The returned pointer stays valid until TearDown, because
        // growing the vector moves only the unique_ptr and not the QProcess it points to.
        copie.push_back(std::move(p));
        return copie.back().get();
    }

    // The process ids attached to the company database.
    QSet<qint64> attaccati() {
        QSet<qint64> pid;
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        // Monitoring tables are a snapshot taken per transaction, so each call opens and commits
        // its own transaction to see current attachments.
        st.setSql("SELECT MON$REMOTE_PID FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID IS NOT NULL");
        for (st.execute(); !st.eof(); st.next()) pid.insert(st.field(0).asInt64());
        st.close();
        tr.commit();
        return pid;
    }

    // Polls every 100 ms until `ms` have passed, then checks once more, so a condition that turns
    // true right at the deadline still counts.
    bool attendi(const std::function<bool()>& condizione, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (condizione()) return true;
            QThread::msleep(100);
        }
        return condizione();
    }

    qgtest::TempDir dir;
    QString server, password, root, archivio;
    fb::Database db;
    std::vector<std::unique_ptr<QProcess>> copie;
};

TEST_F(StatoChiusura, ChiuditiClosesEveryCopyAndTheNextOneWritesApriti) {
    QProcess* uno = avvia();
    QProcess* due = avvia();
    // Both copies are up and attached to the company database on the server.
    ASSERT_TRUE(attendi(
        [&] {
            const QSet<qint64> pid = attaccati();
            // Waits up to 30 s until both copies' process ids appear among the attachments to the
            // database.
            return pid.contains(uno->processId()) && pid.contains(due->processId());
        },
        30000))
        << uno->readAll().toStdString() << due->readAll().toStdString();
    // The copies that started leave the state file at APRITI.
    EXPECT_EQ(stato(), "APRITI");

    // What F11 and OK write in one of them.
    qg::test::ScriptedPrompter p;
    ASSERT_TRUE(qg::StatoFile::scrivi(root, "CHIUDITI", p));
    // Each polls the file every second.
    EXPECT_TRUE(uno->waitForFinished(5000));
    EXPECT_TRUE(due->waitForFinished(5000));
    // Both copies end by themselves with a normal exit and code 0, so they were not killed.
    EXPECT_EQ(uno->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(due->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(uno->exitCode(), 0);
    EXPECT_EQ(due->exitCode(), 0);
    // The closing copies leave CHIUDITI in the file; only a newly started copy writes APRITI.
    EXPECT_EQ(stato(), "CHIUDITI");

    QProcess* tre = avvia();
    // A new copy starting on the same folder rewrites the state to APRITI and stays running.
    EXPECT_TRUE(attendi([&] { return stato() == "APRITI"; }, 30000));
    EXPECT_EQ(tre->state(), QProcess::Running);
    ASSERT_TRUE(qg::StatoFile::scrivi(root, "CHIUDITI", p));
    // Closing it this way leaves TearDown nothing to kill.
    EXPECT_TRUE(tre->waitForFinished(5000));
}

}  // namespace
