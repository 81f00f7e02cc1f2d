// A second database on a Firebird server: "host/port:path" opens, a wrong password and
// a missing file each have their message, and nothing is ever created.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "core/session/DatabaseEsterno.h"
#include "core/storico/TabellaDaInterrogare.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

using qg::DatabaseEsterno;
using qg::test::ScriptedPrompter;

namespace {

class DatabaseEsternoServer : public ::testing::Test {
protected:
    // Creates a fresh database on the server for each test under a name made unique by the process
    // id. When QG_TEST_SERVER is unset, the test is skipped before `file` is set.
    void SetUp() override {
        server = QString::fromStdString(qgtest::testServer());
        dati = QString::fromStdString(qgtest::testServerDataDir());
        if (server.isEmpty() || dati.isEmpty()) GTEST_SKIP() << "QG_TEST_SERVER is not set";
        file = dati + "/esterno-" + QString::number(QCoreApplication::applicationPid()) + ".fdb";
        fb::Database db;
        db.setDatabaseName((server + ":" + file).toStdString());
        db.setUser("SYSDBA");
        db.setPassword(qgtest::testServerPassword());
        db.createDatabase(4096, "WIN1252");
    }
    void TearDown() override {
        // `file` is still empty when SetUp skipped, so there is nothing to drop.
        if (file.isEmpty()) return;
        fb::Database db;
        db.setDatabaseName((server + ":" + file).toStdString());
        db.setUser("SYSDBA");
        db.setPassword(qgtest::testServerPassword());
        // Errors are swallowed because the database may already be gone or unreachable, and a
        // teardown failure would hide the test's own result.
        try {
            db.connect();
            db.dropDatabase();
        } catch (...) {
        }
    }
    // Every test uses the user SYSDBA and varies only the password.
    qg::Credenziali credenziali(const QString& password) const { return {"SYSDBA", password}; }

    QString server, dati, file;
};

TEST_F(DatabaseEsternoServer, HostPortPathOpensWithTheSettingsCredentials) {
    ScriptedPrompter p;
    DatabaseEsterno esterno(credenziali(QString::fromStdString(qgtest::testServerPassword())));
    auto db = esterno.apri(server + ":" + file, p);
    // The prompter's messages are streamed so that a failed open shows why.
    ASSERT_TRUE(db) << p.messages().join("\n").toStdString();
    EXPECT_TRUE(db->connected());
    // A successful open shows the user nothing.
    EXPECT_TRUE(p.messages().isEmpty());
}

TEST_F(DatabaseEsternoServer, AWrongPasswordAndAMissingFileHaveTheirOwnMessages) {
    const QString mancante =
        dati + "/esterno-mancante-" + QString::number(QCoreApplication::applicationPid()) + ".fdb";
    ScriptedPrompter p;
    fb::Database db;
    DatabaseEsterno sbagliata(credenziali("sbagliata"));
    // With a wrong password, the existing file and the missing one both give AccessoNegato, so a
    // wrong password never reveals whether a file exists.
    EXPECT_EQ(sbagliata.apri(db, server + ":" + file, p), DatabaseEsterno::Esito::AccessoNegato);
    EXPECT_EQ(sbagliata.apri(db, server + ":" + mancante, p),
              DatabaseEsterno::Esito::AccessoNegato);
    DatabaseEsterno giusta(credenziali(QString::fromStdString(qgtest::testServerPassword())));
    // Only with the right password is a missing file reported as FileMancante.
    EXPECT_EQ(giusta.apri(db, server + ":" + mancante, p), DatabaseEsterno::Esito::FileMancante);
    // One message per apri call, in call order: two errors for the refused logins, then a warning
    // for the missing file. Each quotes the path as it was given.
    EXPECT_EQ(p.messages(), QStringList({"error: Accesso negato all'archivio \"" + server + ":" +
                                             file + "\": utente o password errati",
                                         "error: Accesso negato all'archivio \"" + server + ":" +
                                             mancante + "\": utente o password errati",
                                         "warning: L'archivio \"" + server + ":" + mancante +
                                             "\" non è stato trovato"}));
    // Opening a missing database must never create it. This is checked locally, so it relies on
    // the data directory being visible here.
    EXPECT_FALSE(QFile::exists(mancante));
    // The password is never echoed in any message.
    EXPECT_FALSE(p.messages().join("\n").contains("sbagliata"));
}

TEST_F(DatabaseEsternoServer, AStoredQueryOnAServerPathListsAndOpensItsTable) {
    {
        fb::Database db;
        db.setDatabaseName((server + ":" + file).toStdString());
        db.setUser("SYSDBA");
        db.setPassword(qgtest::testServerPassword());
        db.connect();
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql("CREATE TABLE ARTICOLI (ID INTEGER)");
        st.execute();
        tr.commit();
    }
    qgtest::TempDatabase ditta;
    const qg::ArchivioQuery archivio(
        credenziali(QString::fromStdString(qgtest::testServerPassword())));
    const QString percorso = server + ":" + file;
    ScriptedPrompter p;
    // Scripts the answer to the table-choice prompt that Scegli shows.
    p.table("ARTICOLI");
    QString scelta;
    ASSERT_TRUE(qg::TabellaDaInterrogare::Scegli(ditta.db(), percorso, p, archivio, scelta))
        << p.messages().join("\n").toStdString();
    EXPECT_EQ(scelta, "ARTICOLI");
    auto aperta = qg::TabellaDaInterrogare::Apri(ditta.db(), "ARTICOLI", percorso, p, archivio);
    ASSERT_TRUE(aperta) << p.messages().join("\n").toStdString();
    // Comparing addresses shows that Apri returned a database other than the company one, which
    // means the server path was opened on its own attachment.
    EXPECT_NE(&aperta->database(), &ditta.db());
    // The table choice is the only interaction; the open itself shows no message.
    EXPECT_EQ(p.messages(), QStringList{"chooseTable: ListTabForm"});
}

}  // namespace
