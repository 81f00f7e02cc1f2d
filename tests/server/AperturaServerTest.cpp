// Opening the company database on a Firebird server: a wrong password creates
// nothing, a missing file is created (page size 4096, dialect 3).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

using qg::test::ScriptedPrompter;

namespace {

class AperturaServer : public ::testing::Test {
protected:
    void SetUp() override {
        // The test is skipped unless both the server and its data folder are configured.
        server = QString::fromStdString(qgtest::testServer());
        dati = QString::fromStdString(qgtest::testServerDataDir());
        if (server.isEmpty() || dati.isEmpty()) GTEST_SKIP() << "QG_TEST_SERVER is not set";
        root = QString::fromStdString(dir.path().string()) + "/";
        // root ends in "/". QUERYGEN_WINDIR points at the windows folder made under it, and
        // ditta.cfg holds a single "Server" line.
        qputenv("QUERYGEN_WINDIR", (root + "windows/").toUtf8());
        QDir().mkpath(root + "windows");
        QFile cfg(root + "ditta.cfg");
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write("Server\r\n");
    }
    void TearDown() override {
        // These variables are process-wide, so they are cleared after each test.
        qunsetenv("QUERYGEN_WINDIR");
        qunsetenv("ISC_USER");
        qunsetenv("ISC_PASSWORD");
    }
    // A database name on the server that no other test uses.
    QString nuovoArchivio(const char* nome) const {
        // The process id in the name keeps concurrent runs from sharing a database file.
        return dati + "/" + nome + "-" + QString::number(QCoreApplication::applicationPid()) + ".fdb";
    }

    qgtest::TempDir dir;
    QString server, dati, root;
};

TEST_F(AperturaServer, AWrongPasswordCreatesNothing) {
    const QString file = nuovoArchivio("password-errata");
    qputenv("ISC_USER", "SYSDBA");
    qputenv("ISC_PASSWORD", "sbagliata");
    ScriptedPrompter p;
    p.allowLeftovers();
    // This cancels the server prompt that follows the failed open; allowLeftovers lets the test
    // end with scripted answers unused.
    p.cancel();  // the server prompt that follows a failed open
    qg::TTabForm s(root, root, p);
    s.SettaArchivio(server + ":" + file);
    EXPECT_FALSE(s.ConnettiDatabase());
    EXPECT_FALSE(s.IBDatabase1().connected());
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_FALSE(p.messages().isEmpty());
    EXPECT_TRUE(p.messages().last().startsWith("error: Errore apertura archivio"))
        << p.messages().join("\n").toStdString();
    EXPECT_FALSE(p.messages().contains("info: Effettuata creazione data base"));
    // The wrong password never shows up in any message.
    EXPECT_FALSE(p.messages().join("\n").contains("sbagliata"));
}

TEST_F(AperturaServer, AMissingFileIsCreatedWithPageSize4096AndDialect3) {
    const QString file = nuovoArchivio("nuovo");
    // Makes sure the file is missing, so the open has to create it.
    QFile::remove(file);
    qputenv("ISC_USER", "SYSDBA");
    qputenv("ISC_PASSWORD", QByteArray::fromStdString(qgtest::testServerPassword()));
    ScriptedPrompter p;
    qg::TTabForm s(root, root, p);
    s.SettaArchivio(server + ":" + file);
    ASSERT_TRUE(s.ConnettiDatabase()) << p.messages().join("\n").toStdString();
    EXPECT_EQ(p.messages(), QStringList{"info: Effettuata creazione data base"});
    EXPECT_TRUE(QFile::exists(file));
    {
        fb::Statement st(s.IBDatabase1());
        st.setSql("SELECT MON$PAGE_SIZE, MON$SQL_DIALECT FROM MON$DATABASE");
        st.execute();
        EXPECT_EQ(st.field(0).asInt64(), 4096);
        EXPECT_EQ(st.field(1).asInt64(), 3);
        st.close();
        // Commits the session's own transaction, which the statement ran in.
        s.IBTransaction1().commit();
    }
    // A second open finds it and creates nothing.
    p.clearTranscript();
    ASSERT_TRUE(s.ConnettiDatabase());
    EXPECT_TRUE(p.messages().isEmpty());
    // Drops the database so the file does not outlive the test.
    s.IBDatabase1().dropDatabase();
}

}  // namespace
