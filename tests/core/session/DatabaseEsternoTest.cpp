// A second database opened through the company database's rules: never created, and a
// message of its own for each way the opening fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <filesystem>

#include "core/session/DatabaseEsterno.h"
#include "fb/Database.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;
using qg::test::ScriptedPrompter;

namespace {

// Both forms of apri are used here: one takes only the path and returns a handle that is tested
// for truth, and the other fills a caller's fb::Database and returns an Esito.
TEST(DatabaseEsterno, OpensAFileOrAFolderAndCreatesNothing) {
    qgtest::TempDatabase altro;
    altro.exec("CREATE TABLE ARTICOLI (ID INTEGER);\n");
    const QString file = QString::fromStdString(altro.path());
    ScriptedPrompter p;
    DatabaseEsterno esterno;
    // ASSERT_TRUE ends the test if no handle came back, so db-> on the next line is never used on
    // an empty result.
    auto db = esterno.apri(file, p);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->connected());

    // A folder opens the database that its dati.ini (or the default name) points at.
    qgtest::TempDir cartella;
    {
        // The braces end this handle's lifetime before the folder is opened, so the file is no
        // longer held by the handle that created it.
        fb::Database archivio;
        archivio.setDatabaseName(cartella.file("archivio.fdb"));
        archivio.setUser("SYSDBA");
        archivio.createDatabase();
    }
    fb::Database perCartella;
    // No dati.ini is written into the folder, so this success depends on the default name
    // resolving to the archivio.fdb created above.
    EXPECT_EQ(esterno.apri(perCartella, QString::fromStdString(cartella.path().string()), p),
              DatabaseEsterno::Esito::Aperto);
    // Removes the database through the attachment that apri made, which leaves the temporary
    // folder as it was.
    perCartella.dropDatabase();

    // A missing file, or an empty folder: the warning, no server question, no file.
    qgtest::TempDir vuota;
    const QString mancante = QString::fromStdString(vuota.file("NUOVO.FDB"));
    fb::Database x;
    // The same handle x serves both failing calls. The exact two-item list below shows that each
    // call gives one warning and no server question.
    EXPECT_EQ(esterno.apri(x, mancante, p), DatabaseEsterno::Esito::FileMancante);
    EXPECT_EQ(esterno.apri(x, QString::fromStdString(vuota.path().string()), p),
              DatabaseEsterno::Esito::FileMancante);
    EXPECT_EQ(
        p.messages(),
        QStringList({"warning: L'archivio \"" + mancante + "\" non è stato trovato",
                     "warning: L'archivio \"" + QString::fromStdString(vuota.path().string()) +
                         "\" non è stato trovato"}));
    // is_empty shows that neither the named file nor anything else was created in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(vuota.path()));
    // messaggio holds only the latest failure, which is the folder case, and it lacks the
    // "warning: " prefix that the recorded messages carry.
    EXPECT_EQ(esterno.messaggio(), "L'archivio \"" + QString::fromStdString(vuota.path().string()) +
                                       "\" non è stato trovato");
}

// A host/port:path name whose port has no listener must give ServerNonRaggiungibile, and the error
// names only the host part.
TEST(DatabaseEsterno, AServerThatDoesNotAnswerIsNamed) {
    // Nothing listens on port 1 of this machine.
    ScriptedPrompter p;
    fb::Database db;
    EXPECT_EQ(DatabaseEsterno().apri(db, "127.0.0.1/1:/dati/archivio.fdb", p),
              DatabaseEsterno::Esito::ServerNonRaggiungibile);
    // Exactly one message is recorded, so no retry or server question follows the failure.
    ASSERT_EQ(p.messages().size(), 1);
    // Only the text up to the first line break is fixed. On failure the whole message is printed
    // through the streamed output.
    EXPECT_TRUE(p.messages()[0].startsWith(
        "error: Server \"127.0.0.1\" non raggiungibile: impossibile aprire l'archivio "
        "\"127.0.0.1/1:/dati/archivio.fdb\"\n"))
        << p.messages()[0].toStdString();
}

TEST(DatabaseEsterno, AShareThisMachineCannotReachAsksForTheServerAsTheCompanyDatabaseDoes) {
    qgtest::TempDir windows;
    // The settings folder is empty, so no dati.ini is found there, and that starts the question
    // sequence.
    qputenv("QUERYGEN_WINDIR", QByteArray::fromStdString(windows.path().string() + "/"));
    ScriptedPrompter p;
    // Cancelling makes the prompter refuse the inputTwo server question, so apri ends with
    // PercorsoNonRaggiungibile instead of asking again.
    p.cancel();
    fb::Database db;
    EXPECT_EQ(DatabaseEsterno().apri(db, "D:\\DATI\\ALTRO.FDB", p),
              DatabaseEsterno::Esito::PercorsoNonRaggiungibile);
    // Order matters: the missing-ini notice, the server question, the generic opening error, then
    // the advice that names the path.
    EXPECT_EQ(p.messages(),
              QStringList(
                  {"info: Non trovato dati.ini", "inputTwo: Non trovato dati.ini",
                   "error: Apertura / creazione del database non riuscita!",
                   "error: L'archivio \"D:\\DATI\\ALTRO.FDB\" non è raggiungibile da questo "
                   "computer: indicarlo come server:percorso o configurare il dati.ini accanto"}));
    // Unset so that later tests in the same process do not inherit this settings folder.
    qunsetenv("QUERYGEN_WINDIR");
}

}  // namespace
