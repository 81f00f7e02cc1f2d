#include "core/common/IniFile.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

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
    EXPECT_EQ(ini.sections(), (QStringList{"DITTA", "Ditta Prova", "SelDittaDde"}));
    EXPECT_EQ(ini.keys("ditta prova"),
              (QStringList{"Directory di lavoro", "Archivio", "Nome Server",
                           QString::fromUtf8("Città"), "Vuota", "Quotata", "Numero"}));
    EXPECT_FALSE(ini.isModified());
}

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

    ini.eraseSection("ditta prova");
    EXPECT_EQ(ini.sections(), (QStringList{"DITTA", "SelDittaDde", "PercorsiLinux"}));
    EXPECT_EQ(ini.readString("SelDittaDde", "Altra"), "x");
}

TEST(IniFile, LfFilesStayLfAndNewFilesAreCrLf) {
    IniFile lf = IniFile::fromBytes("[A]\nk=1\n");
    lf.writeString("a", "j", "2");
    lf.writeString("B", "k", QString::fromUtf8("Ω"));  // not in the code page
    EXPECT_EQ(lf.toBytes(), QByteArray("[A]\nk=1\nj=2\n[B]\nk=?\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath("nuovo.ini");
    IniFile fresh(path);
    EXPECT_FALSE(fresh.existed());
    EXPECT_TRUE(fresh.save());  // nothing changed: nothing written
    EXPECT_FALSE(QFile::exists(path));
    fresh.writeString("DITTA", "Directory ditta", "C:\\WINDOWS\\");
    fresh.writeBool("DITTA", "Flag", true);
    ASSERT_TRUE(fresh.save());
    EXPECT_EQ(IniFile(path).toBytes(),
              QByteArray("[DITTA]\r\nDirectory ditta=C:\\WINDOWS\\\r\nFlag=1\r\n"));
}

TEST(IniFile, FileWithUtf8MarkStaysUtf8) {
    IniFile ini = IniFile::fromBytes("\xEF\xBB\xBF[PercorsiLinux]\nD:=/home/u/citt\xC3\xA0\n");
    EXPECT_EQ(ini.sections(), QStringList{"PercorsiLinux"});
    EXPECT_EQ(ini.readString("PercorsiLinux", "D:"), QString::fromUtf8("/home/u/città"));
    ini.writeString("PercorsiLinux", "E:", QString::fromUtf8("/mnt/però"));
    EXPECT_EQ(ini.toBytes(), QByteArray("\xEF\xBB\xBF[PercorsiLinux]\nD:=/home/u/citt\xC3\xA0\n"
                                        "E:=/mnt/per\xC3\xB2\n"));
}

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
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_TRUE(ini.isModified());
}

}  // namespace
