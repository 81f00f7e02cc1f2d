/*
 * Exercises the settings-file reader and writer on files as Windows writes them. Section and key
 * lookups ignore case, values are trimmed and unquoted, and the first of duplicate sections or
 * keys is the one used. Writing edits the file's own bytes, so unchanged lines, comments, spacing
 * and line ends survive. Text stays CP1252 unless the file starts with a UTF-8 mark, and values
 * the encoding can't hold are refused. Saving follows symlinks, keeps the file mode, removes
 * temporary files left by dead processes and leaves the old file intact when the write fails.
 */
#include "core/common/IniFile.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

#include "core/common/SostituzioneFile.h"

using namespace qg;

namespace {

// A settings file as Windows leaves it: CR LF, CP1252 (0xE0 = à, 0x80 = €), comments,
// odd spacing, a key with blanks, a last line without a line end.
const QByteArray kWindowsFile(
    "; impostazioni generali\r\n"
    "[DITTA]\r\n"
    "Directory ditta = C:\\QUADREL\\DITTA1\\ \r\n"
    "\r\n"
    "[Ditta Prova]\r\n"
    "  Directory di lavoro=D:\\LAVORO\\\r\n"
    "Archivio   =   \\\\SERVER\\dati\\archivio.fdb\r\n"
    "Nome Server=srv01\r\n"
    "Citt\xE0=Forl\xEC \x80\r\n"
    "Vuota=\r\n"
    "Quotata=\"  con spazi  \"\r\n"
    "Numero=0x1F\r\n"
    "; fine ditta\r\n"
    "\r\n"
    "\r\n"
    "[SelDittaDde]\r\n"
    "AbilitaDDE=NO");

// readString trims blanks around a value, so the trailing blank after "DITTA1\" goes. It also
// strips one pair of double quotes while keeping the spaces inside them. readInteger reads the 0x
// prefix (0x1F is 31) and falls back to the default for text. readBool is true for that 31 and
// false for NO.
TEST(IniFile, ReadsAsWindowsDoes) {
    const IniFile ini = IniFile::fromBytes(kWindowsFile);
    EXPECT_EQ(ini.readString("ditta", "DIRECTORY DITTA"), "C:\\QUADREL\\DITTA1\\");
    EXPECT_EQ(ini.readString("Ditta Prova", "directory di lavoro"), "D:\\LAVORO\\");
    EXPECT_EQ(ini.readString("Ditta Prova", "Archivio"), "\\\\SERVER\\dati\\archivio.fdb");
    EXPECT_EQ(ini.readString("ditta prova", "nome server"), "srv01");
    EXPECT_EQ(ini.readString("Ditta Prova", QString::fromUtf8("CITTÀ")),
              QString::fromUtf8("Forlì €"));
    EXPECT_EQ(ini.readString("Ditta Prova", "Vuota", "def"), "");
    EXPECT_EQ(ini.readString("Ditta Prova", "Quotata"), "  con spazi  ");
    EXPECT_EQ(ini.readString("Ditta Prova", "Manca", "def"), "def");
    EXPECT_EQ(ini.readString("Manca", "Archivio", "def"), "def");
    EXPECT_EQ(ini.readInteger("Ditta Prova", "Numero", 0), 31);
    EXPECT_EQ(ini.readInteger("Ditta Prova", "Nome Server", 7), 7);
    EXPECT_TRUE(ini.readBool("Ditta Prova", "Numero", false));
    EXPECT_FALSE(ini.readBool("SelDittaDde", "AbilitaDDE", false));
    // sections and keys keep the file's spelling and order and skip comment and blank lines.
    EXPECT_EQ(ini.sections(), (QStringList{"DITTA", "Ditta Prova", "SelDittaDde"}));
    EXPECT_EQ(ini.keys("ditta prova"),
              (QStringList{"Directory di lavoro", "Archivio", "Nome Server",
                           QString::fromUtf8("Città"), "Vuota", "Quotata", "Numero"}));
    // Reading alone leaves isModified false.
    EXPECT_FALSE(ini.isModified());
}

// Only the value part of the changed line is replaced, so the spacing around '=' stays. The new
// value is stored in the file's single-byte code page. Writing a value equal to the current one
// changes nothing.
TEST(IniFile, RewritingOneKeyKeepsEveryOtherByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath("quadrel.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kWindowsFile);
    }
    IniFile ini(path);
    ASSERT_TRUE(ini.existed());
    ini.writeString("DITTA PROVA", "archivio", QString::fromUtf8("E:\\DATI\\caffè.fdb"));
    ini.writeString("Ditta Prova", "Nome Server", "srv01");  // unchanged: no change
    ASSERT_TRUE(ini.save());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray expected = kWindowsFile;
    expected.replace("Archivio   =   \\\\SERVER\\dati\\archivio.fdb",
                     "Archivio   =   E:\\DATI\\caff\xE8.fdb");
    EXPECT_EQ(f.readAll(), expected);
}

// A new key goes after the last non-blank line of its section, so "Nuova" follows the "; fine
// ditta" comment rather than the blank lines. When the section is the last one and its final line
// has no end, a CR LF is added first. A new section is appended at the end. eraseKey removes the
// whole line together with its line end.
TEST(IniFile, NewKeysAndSectionsGoWhereWindowsPutsThem) {
    IniFile ini = IniFile::fromBytes(kWindowsFile);
    ini.writeString("ditta prova", "Nuova", "1");
    ini.writeString("SelDittaDde", "Altra", "x");
    ini.writeInteger("PercorsiLinux", "D:", 5);
    ini.eraseKey("DITTA", "Directory ditta");
    EXPECT_TRUE(ini.isModified());

    QByteArray expected = kWindowsFile;
    expected.replace("; fine ditta\r\n", "; fine ditta\r\nNuova=1\r\n");
    expected.replace("Directory ditta = C:\\QUADREL\\DITTA1\\ \r\n", "");
    expected += "\r\nAltra=x\r\n[PercorsiLinux]\r\nD:=5\r\n";
    EXPECT_EQ(ini.toBytes(), expected);
    EXPECT_EQ(ini.readInteger("percorsilinux", "d:", 0), 5);
    EXPECT_FALSE(ini.keyExists("DITTA", "Directory ditta"));

    // Erasing a section hides it and its keys, while the other sections, including the key just
    // added, remain.
    ini.eraseSection("ditta prova");
    EXPECT_EQ(ini.sections(), (QStringList{"DITTA", "SelDittaDde", "PercorsiLinux"}));
    EXPECT_EQ(ini.readString("SelDittaDde", "Altra"), "x");
}

// New lines take the line end already used by the file, so an LF file stays LF, and a file that
// did not exist gets CR LF.
TEST(IniFile, LfFilesStayLfAndNewFilesAreCrLf) {
    IniFile lf = IniFile::fromBytes("[A]\nk=1\n");
    lf.writeString("a", "j", "2");
    lf.writeString("B", "k", "3");
    EXPECT_EQ(lf.toBytes(), QByteArray("[A]\nk=1\nj=2\n[B]\nk=3\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath("nuovo.ini");
    IniFile fresh(path);
    EXPECT_FALSE(fresh.existed());
    // With no pending change, save returns true and does not create the file.
    EXPECT_TRUE(fresh.save());  // nothing changed: nothing written
    EXPECT_FALSE(QFile::exists(path));
    fresh.writeString("DITTA", "Directory ditta", "C:\\WINDOWS\\");
    fresh.writeBool("DITTA", "Flag", true);
    ASSERT_TRUE(fresh.save());
    EXPECT_EQ(IniFile(path).toBytes(),
              QByteArray("[DITTA]\r\nDirectory ditta=C:\\WINDOWS\\\r\nFlag=1\r\n"));
}

// A UTF-8 mark at the start switches reading and writing to UTF-8 and is kept on output.
TEST(IniFile, FileWithUtf8MarkStaysUtf8) {
    IniFile ini = IniFile::fromBytes("\xEF\xBB\xBF[PercorsiLinux]\nD:=/home/u/citt\xC3\xA0\n");
    EXPECT_EQ(ini.sections(), QStringList{"PercorsiLinux"});
    EXPECT_EQ(ini.readString("PercorsiLinux", "D:"), QString::fromUtf8("/home/u/città"));
    ini.writeString("PercorsiLinux", "E:", QString::fromUtf8("/mnt/però"));
    EXPECT_EQ(ini.toBytes(), QByteArray("\xEF\xBB\xBF[PercorsiLinux]\nD:=/home/u/citt\xC3\xA0\n"
                                        "E:=/mnt/per\xC3\xB2\n"));
}

// Reads and writes go to the first matching section and key, compared without case. Later
// duplicates stay in the file untouched but are invisible, so z under [s] is not found.
TEST(IniFile, FirstOfDuplicateSectionsAndKeysWins) {
    IniFile ini = IniFile::fromBytes("[S]\r\nk=1\r\nk=2\r\n[s]\r\nk=3\r\nz=4\r\n");
    EXPECT_EQ(ini.readString("S", "k"), "1");
    EXPECT_EQ(ini.readString("S", "z", "none"), "none");
    EXPECT_EQ(ini.sections(), QStringList{"S"});
    ini.writeString("s", "K", "9");
    EXPECT_EQ(ini.toBytes(), QByteArray("[S]\r\nk=9\r\nk=2\r\n[s]\r\nk=3\r\nz=4\r\n"));
}

TEST(IniFile, SaveFailsWhenTheFolderIsMissing) {
    IniFile ini("/nonexistent-folder/quadrel.ini");
    ini.writeString("A", "b", "c");
    EXPECT_FALSE(ini.save());
    EXPECT_EQ(ini.errorString(),
              "Impossibile scrivere il file /nonexistent-folder/quadrel.ini: cartella inesistente");
    EXPECT_TRUE(ini.isModified());
}

// Gives "<manca>" when the file can't be opened, so a missing file cannot match expected content.
QByteArray leggi(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
}

// Truncating means a rewrite of an existing path leaves none of the old bytes.
void scrivi(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// CR alone, LF alone and CR LF each end a line, and for each kind, edits, new keys and new
// sections reuse that kind.
TEST(IniFile, EveryKindOfLineEndEndsALineAndIsKept) {
    const struct { const char* eol; } casi[] = {{"\r"}, {"\n"}, {"\r\n"}};
    for (const auto& c : casi) {
        const QByteArray e = c.eol;
        IniFile ini = IniFile::fromBytes("[A]" + e + "k=1" + e + "[B]" + e + "k=2" + e);
        EXPECT_EQ(ini.readString("A", "k"), "1");
        EXPECT_EQ(ini.readString("B", "k"), "2");
        ini.writeString("A", "k", "3");
        ini.writeString("A", "nuova", "4");
        ini.writeString("C", "k", "5");
        EXPECT_EQ(ini.toBytes(), "[A]" + e + "k=3" + e + "nuova=4" + e + "[B]" + e + "k=2" + e +
                                     "[C]" + e + "k=5" + e);
    }
    // Mixed ends stay as they are; a new line takes the first one seen.
    IniFile misto = IniFile::fromBytes("[A]\rk=1\r\nz=2\n");
    misto.writeString("A", "k", "9");
    misto.writeString("A", "n", "8");
    EXPECT_EQ(misto.toBytes(), "[A]\rk=9\r\nz=2\nn=8\r");
}

// Each line end inside a value (CR LF counting as one) becomes a space and a trailing one is
// dropped. So the text can't start a new line or section, "[DITTA]" stays part of Note, and
// DITTA's Directory is untouched.
TEST(IniFile, AValueIsOneLine) {
    IniFile ini = IniFile::fromBytes("[DITTA]\r\nDirectory=C:\\D\\\r\n[Altra]\r\nk=1\r\n");
    EXPECT_TRUE(ini.writeString("Altra", "Note", "prima riga\r\n[DITTA]\rDirectory=X\nfine\n"));
    EXPECT_EQ(ini.readString("Altra", "Note"), "prima riga [DITTA] Directory=X fine");
    EXPECT_EQ(ini.readString("DITTA", "Directory"), "C:\\D\\");
    EXPECT_EQ(ini.sections(), (QStringList{"DITTA", "Altra"}));
    EXPECT_EQ(ini.toBytes(),
              "[DITTA]\r\nDirectory=C:\\D\\\r\n[Altra]\r\nk=1\r\n"
              "Note=prima riga [DITTA] Directory=X fine\r\n");
}

// writeString returns false and keeps the old value when a character is outside the code page. The
// message names the value, key, section and the characters that don't fit. The next save fails
// once with that message without touching the file; a second save writes the change that was
// accepted.
TEST(IniFile, AValueOutsideTheCodePageIsRefusedNotDamaged) {
    QTemporaryDir dir;
    const QString path = dir.filePath("quadrel.ini");
    const QByteArray prima = "[Ditta]\r\nDirectory export=/srv/vecchia/\r\n";
    scrivi(path, prima);
    IniFile ini(path);
    ini.writeString("Ditta", "Altro", "Forlì €");  // both in the code page
    EXPECT_FALSE(ini.writeString("Ditta", "Directory export", QString::fromUtf8("/srv/Łódź/")));
    const QString atteso = QString::fromUtf8(
        "Il valore \"/srv/Łódź/\" della voce Directory export [Ditta] contiene caratteri che il "
        "file delle impostazioni non può memorizzare: Ł ź");
    EXPECT_EQ(ini.errorString(), atteso);
    EXPECT_EQ(ini.readString("Ditta", "Directory export"), "/srv/vecchia/");
    EXPECT_FALSE(ini.save());
    EXPECT_EQ(ini.errorString(), atteso);
    EXPECT_EQ(leggi(path), prima);
    // The refusal is told once; the other change is then saved.
    ASSERT_TRUE(ini.save()) << ini.errorString().toStdString();
    EXPECT_EQ(leggi(path), prima + "Altro=Forl\xEC \x80\r\n");

    // A UTF-8 file holds any character.
    IniFile utf8 = IniFile::fromBytes("\xEF\xBB\xBF[Ditta]\n");
    EXPECT_TRUE(utf8.writeString("Ditta", "Directory", QString::fromUtf8("/srv/Łódź/")));
    EXPECT_EQ(utf8.toBytes(),
              "\xEF\xBB\xBF[Ditta]\nDirectory=/srv/\xC5\x81\xC3\xB3\x64\xC5\xBA/\n");
}

// Saving through a symlink writes the target, leaves the link a link, and the target keeps its
// 0600 mode.
TEST(IniFile, SavingFollowsALinkAndKeepsTheMode) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("condivisa"));
    const QString vero = dir.filePath("condivisa/quadrel.ini");
    scrivi(vero, "[A]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(vero).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(vero, dir.filePath("quadrel.ini")));

    IniFile ini(dir.filePath("quadrel.ini"));
    ini.writeString("A", "k", "2");
    ASSERT_TRUE(ini.save()) << ini.errorString().toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("quadrel.ini")).isSymLink());
    EXPECT_EQ(leggi(vero), "[A]\r\nk=2\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(vero).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
}

// The child is forked and reaped first so that its pid is known to belong to a dead process; the
// temporary file named for that pid is removed by save. Of the two files with other suffixes, the
// one dated two hours back is removed and the fresh one is kept.
TEST(IniFile, SavingRemovesTheTemporaryFilesOfKilledProcesses) {
    QTemporaryDir dir;
    const QString path = dir.filePath("quadrel.ini");
    const pid_t finito = ::fork();
    if (finito == 0) ::_exit(0);
    ::waitpid(finito, nullptr, 0);
    // nomeTemporaneo gives the name a save by the dead child would have used beside path.
    const QString nostro = SostituzioneFile::nomeTemporaneo(path, finito);
    const QString vecchio = dir.filePath("quadrel.ini.AbC123");  // an older way of saving
    const QString recente = dir.filePath("quadrel.ini.XyZ789");
    for (const QString& f : {nostro, vecchio, recente}) scrivi(f, "avanzo");
    QFile v(vecchio);
    ASSERT_TRUE(v.open(QIODevice::ReadWrite));
    ASSERT_TRUE(v.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                              QFileDevice::FileModificationTime));
    v.close();

    IniFile ini(path);
    ini.writeString("A", "k", "1");
    ASSERT_TRUE(ini.save()) << ini.errorString().toStdString();
    EXPECT_FALSE(QFile::exists(nostro));
    EXPECT_FALSE(QFile::exists(vecchio));
    EXPECT_TRUE(QFile::exists(recente));  // may be another program's save under way
}

TEST(IniFile, ASaveOnAFullDiskSaysSoAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("quadrel.ini");
    const QByteArray prima = "[A]\r\nk=1\r\n";
    scrivi(path, prima);
    // A child process whose files may not grow past 16 bytes stands for a full disk.
    int canale[2];
    ASSERT_EQ(::pipe(canale), 0);
    const pid_t figlio = ::fork();
    // The child ignores SIGXFSZ so that growing past the limit makes the write fail with an error
    // instead of killing it. It sends the save result through the pipe and leaves with _exit,
    // skipping exit handlers inherited from the parent.
    if (figlio == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limite { 16, 16 };
        ::setrlimit(RLIMIT_FSIZE, &limite);
        IniFile ini(path);
        ini.writeString("A", "un valore lungo", "che non entra nel disco");
        const QByteArray errore = ini.save() ? QByteArray("salvato") : ini.errorString().toUtf8();
        [[maybe_unused]] const ssize_t n =
            ::write(canale[1], errore.constData(), size_t(errore.size()));
        ::_exit(0);
    }
    ::close(canale[1]);
    QByteArray errore;
    char buffer[512];
    // The parent closed its write end first, so read returns 0 once the child has exited and the
    // loop ends.
    for (ssize_t n; (n = ::read(canale[0], buffer, sizeof buffer)) > 0;) errore.append(buffer, n);
    ::close(canale[0]);
    ::waitpid(figlio, nullptr, 0);
    EXPECT_EQ(QString::fromUtf8(errore),
              "Impossibile scrivere il file " + path + ": file troppo grande");
    // The old content must survive the failed save, and no temporary file may remain beside it.
    EXPECT_EQ(leggi(path), prima);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"quadrel.ini"});
}

}  // namespace
