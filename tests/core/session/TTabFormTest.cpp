// The session context: settings file, ditta.cfg, directories and options.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/common/Cp1252.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

using qg::test::ScriptedPrompter;

namespace {

// Parent folders are created first so that tests can write anywhere under the root. ASSERT_TRUE in
// this void helper ends only the helper, not the test.
void scrivi(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray leggiFile(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as empty bytes, so a comparison fails instead of the test
    // crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets separate settings (windows), start (avvio) and program folders. TTabForm is given
// the start and program folders and finds the settings folder through QUERYGEN_WINDIR.
class Sessione : public ::testing::Test {
protected:
    void SetUp() override {
        root = QString::fromStdString(dir.path().string());
        windir = root + "/windows/";
        avvio = root + "/avvio/";
        programma = root + "/programma";
        QDir().mkpath(windir);
        QDir().mkpath(avvio);
        QDir().mkpath(programma);
        qputenv("QUERYGEN_WINDIR", windir.toUtf8());
    }
    void TearDown() override { qunsetenv("QUERYGEN_WINDIR"); }
    qgtest::TempDir dir;
    QString root, windir, avvio, programma;
};

// With only ditta.cfg present, the other values fall back: the company and bin directories become
// the start folder, work and temp become C:\WINDOWS\, and no message is given.
TEST_F(Sessione, NoSettingsFileUsesTheDefaults) {
    scrivi(avvio + "ditta.cfg", "DITTA UNO\r\n");
    ScriptedPrompter p;
    qg::TTabForm s(avvio, programma, p);
    EXPECT_EQ(s.NomeProgetto, "DITTA UNO");
    EXPECT_EQ(s.DirectoryDitta, avvio);
    EXPECT_EQ(s.DirectoryBin, avvio);
    EXPECT_EQ(s.DirectoryLavoro, "C:\\WINDOWS\\");
    EXPECT_EQ(s.DirectoryTemp, "C:\\WINDOWS\\");
    EXPECT_EQ(s.Archivio, "");
    EXPECT_EQ(s.ObbedisciStato, "No");
    EXPECT_EQ(s.IniOpzioni, windir + "quadrel.ini");
    EXPECT_EQ(s.CodiceProgetto, 526);
    EXPECT_EQ(s.SituazioneStorico, 3);
    EXPECT_TRUE(p.messages().isEmpty());
}

// The settings file exists but avvio has no ditta.cfg. NomeProgetto becomes the placeholder, and
// the section of that same name is not read, so ObbedisciStato stays empty.
TEST_F(Sessione, MissingDittaCfgGivesThePlaceholderAndReadsNothingElse) {
    scrivi(windir + "QUADREL.INI", "[DITTA]\r\nDirectory ditta=" + avvio.toUtf8() +
                                       "\r\n[Ditta.cfg mancante o errato]\r\nObbedisciStato=Si\r\n");
    ScriptedPrompter p;
    qg::TTabForm s(avvio, programma, p);
    EXPECT_EQ(s.NomeProgetto, "Ditta.cfg mancante o errato");
    EXPECT_EQ(s.ObbedisciStato, "");
    EXPECT_EQ(p.messages(), QStringList{"error: Non trovato il file ditta.cfg: verificare directory "
                                        "associata all'icona programma"});
}

TEST_F(Sessione, CompanySectionAndIniLogErrBesideTheProgram) {
    const QString ditta = root + "/ditta/";
    // The company name is written as Windows-1252 bytes both here and in the section header, so
    // finding the section depends on both being decoded the same way.
    scrivi(ditta + "ditta.cfg", qg::Cp1252::encode(u"Società Bianchi") + "\r\n");
    const QByteArray ini = "; impostazioni\r\n[DITTA]\r\nDirectory ditta = " + ditta.toUtf8() +
                           "\r\n\r\n[" + qg::Cp1252::encode(u"Società Bianchi") +
                           "]\r\nDirectory di lavoro=D:\\LAVORO\\\r\nDirectory bin=C:\\WINDOWS\r\n"
                           "Archivio=D:\\DATI\\archivio.fdb\r\nObbedisciStato=Si\r\nAltro=  x  \r\n";
    // A folder ini_log_err beside the program wins over the settings folder.
    scrivi(programma + "/ini_log_err/quadrel.ini", ini);
    // This decoy in windir points nowhere. If it were read instead, the company section would not
    // be found.
    scrivi(windir + "quadrel.ini", "[DITTA]\r\nDirectory ditta=/nowhere\r\n");
    ScriptedPrompter p;
    qg::TTabForm s(avvio, programma, p);
    // The ini_log_err folder beside the program takes precedence over windir.
    EXPECT_EQ(s.IniOpzioni, programma + "/ini_log_err/quadrel.ini");
    EXPECT_EQ(s.NomeProgetto, QString::fromUtf8("Società Bianchi"));
    EXPECT_EQ(s.DirectoryLavoro, "D:\\LAVORO\\");
    EXPECT_EQ(s.DirectoryBin, avvio);  // "C:\WINDOWS" without "\" counts as unset
    // With no temp entry in the section, DirectoryTemp takes the work directory.
    EXPECT_EQ(s.DirectoryTemp, "D:\\LAVORO\\");
    EXPECT_EQ(s.ObbedisciStato, "Si");

    // Writing the directories back keeps every untouched byte.
    s.ScriviLavoroDir();
    EXPECT_EQ(leggiFile(s.IniOpzioni),
              "; impostazioni\r\n[DITTA]\r\nDirectory ditta = " + ditta.toUtf8() + "\r\n\r\n[" +
                  qg::Cp1252::encode(u"Società Bianchi") +
                  "]\r\nDirectory di lavoro=D:\\LAVORO\\\r\nDirectory bin=C:\\WINDOWS\r\n"
                  "Archivio=D:\\DATI\\archivio.fdb\r\nObbedisciStato=Si\r\nAltro=  x  \r\n"
                  "Directory tabelle temporanee=D:\\LAVORO\\\r\n");
    // After a second write the file still ends with the key, which now holds E:\TMP\.
    s.SettaDirectoryTemp("E:\\TMP\\");
    s.ScriviLavoroDir();
    EXPECT_TRUE(leggiFile(s.IniOpzioni).endsWith("Directory tabelle temporanee=E:\\TMP\\\r\n"));
}

// The archive path lies in an existing folder with no file, so ConnettiDatabase creates the
// database and reports this once.
TEST_F(Sessione, ConnectsAndCreatesTheQueryClassTableOnce) {
    scrivi(avvio + "ditta.cfg", "DEMO\r\n");
    scrivi(windir + "quadrel.ini", "[DEMO]\r\nArchivio=" + root.toUtf8() + "/dati/archivio.fdb\r\n");
    QDir().mkpath(root + "/dati");
    ScriptedPrompter p;
    qg::TTabForm s(avvio, programma, p);
    ASSERT_TRUE(s.ConnettiDatabase());
    EXPECT_EQ(p.messages(), QStringList{"info: Effettuata creazione data base"});
    s.CheckTabQueryClass(1);
    // A repeated call must neither recreate the table nor add a message: one QUERYCLASS1 relation
    // exists, and the message count stays 1.
    s.CheckTabQueryClass(1);
    fb::Statement st(s.IBDatabase1(), s.IBTransaction1());
    st.setSql("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'QUERYCLASS1'");
    st.execute();
    EXPECT_EQ(st.field(0).asInt64(), 1);
    st.close();
    EXPECT_EQ(p.messages().size(), 1);
    // Drops the database created under the temporary root.
    s.IBDatabase1().dropDatabase();
}

TEST_F(Sessione, UnreachableDatabaseSaysErroreAperturaArchivio) {
    scrivi(avvio + "ditta.cfg", "DEMO\r\n");
    scrivi(windir + "quadrel.ini", "[DEMO]\r\nArchivio=" + root.toUtf8() + "/manca/archivio.fdb\r\n");
    ScriptedPrompter p;
    // Cancel refuses the server question that follows the failed creation, so ConnettiDatabase
    // gives up.
    p.cancel();
    qg::TTabForm s(avvio, programma, p);
    // The folder does not exist: nothing can be created there, then the server is asked.
    EXPECT_FALSE(s.ConnettiDatabase());
    ASSERT_FALSE(p.messages().isEmpty());
    EXPECT_TRUE(p.messages().last().startsWith("error: Errore apertura archivio"));
}

}  // namespace
