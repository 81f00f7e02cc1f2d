/*
 * Tests where the settings folder lives, based on environment variables, and how database paths
 * that name a server are recognised. It also tests how stored Windows paths become local ones
 * through a drive and share mapping read from an ini section, a file lookup that ignores case, and
 * small helpers for path text. EnvGuard sets a variable only for one block and puts it back in its
 * destructor, and each test works in its own temporary folder.
 */
#include "core/common/Paths.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/common/IniFile.h"

using namespace qg;

namespace {

void touch(const QString& path) {
    QFile f(path);
    // An ASSERT in a void helper returns only from the helper, not from the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Sets an environment variable for one test and restores it.
class EnvGuard {
public:
    // Whether the variable was set, and its old value, are read before any change so the
    // destructor can restore them; a null value means unset.
    EnvGuard(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvGuard() {
        // A variable that didn't exist before is removed again instead of being left empty.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Precedence shown here: QUERYGEN_WINDIR wins; without it, XDG_CONFIG_HOME plus "/querygen/";
// without both, the home folder plus "/.config/querygen/". Every result ends with "/".
TEST(Paths, SettingsFolder) {
    {
        EnvGuard w("QUERYGEN_WINDIR", "/srv/win");
        EXPECT_EQ(Paths::settingsFolder(), "/srv/win/");
    }
    {
        EnvGuard w("QUERYGEN_WINDIR", QByteArray());
        EnvGuard x("XDG_CONFIG_HOME", "/home/u/cfg");
        EXPECT_EQ(Paths::settingsFolder(), "/home/u/cfg/querygen/");
    }
    {
        QTemporaryDir dir;
        EnvGuard w("QUERYGEN_WINDIR", (dir.path() + "/a/b").toUtf8());
        // ensureSettingsFolder creates the missing a/b chain as well as returning the path.
        EXPECT_EQ(Paths::ensureSettingsFolder(), dir.path() + "/a/b/");
        EXPECT_TRUE(QDir(dir.path() + "/a/b").exists());
    }
    {
        EnvGuard w("QUERYGEN_WINDIR", QByteArray());
        EnvGuard x("XDG_CONFIG_HOME", QByteArray());
        EXPECT_EQ(Paths::settingsFolder(), QDir::homePath() + "/.config/querygen/");
    }
}

TEST(Paths, ServerPathsAreRecognised) {
    const struct {
        const char* path;
        bool server;
    } cases[] = {
        {"SRV:D:\\DATI\\x.fdb", true},
        {"host/3050:/data/x.fdb", true},
        {"localhost:/data/x.fdb", true},
        {"inet://host/data/x.fdb", true},
        {"D:\\DATI\\x.fdb", false},
        {"\\\\server\\dati\\x.fdb", false},
        {"/data/x.fdb", false},
        {"x.fdb", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Paths::isServerPath(c.path), c.server) << c.path;
}

TEST(Paths, StoredWindowsPathsBecomeLocal) {
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(QDir(root).mkpath("dati/Paradox"));
    ASSERT_TRUE(QDir(root).mkpath("share/Export"));
    ASSERT_TRUE(QDir(root).mkpath("win"));
    touch(root + "/dati/Paradox/NomiDit.DB");
    touch(root + "/win/quadrel.ini");
    EnvGuard w("QUERYGEN_WINDIR", (root + "/win").toUtf8());

    // The [PercorsiLinux] section, with CRLF line ends, maps drive D: and the share \\server\share
    // to local folders, which gives two entries.
    const IniFile settings = IniFile::fromBytes(
        ("[PercorsiLinux]\r\nD:=" + root + "/dati\r\n\\\\server\\share=" + root + "/share\r\n")
            .toUtf8());
    const Paths::Mapping mapping = Paths::Mapping::fromIni(settings);
    ASSERT_EQ(mapping.entries().size(), 2);

    // Matching ignores case and returns the real names on disk (NomiDit.DB); a file not there yet
    // keeps the real folder case and its own spelling. An unmapped share only gets forward
    // slashes, C:\Windows resolves into the QUERYGEN_WINDIR folder, and server paths and the empty
    // string pass through unchanged.
    const struct {
        QString stored;
        QString local;
    } cases[] = {
        {"d:\\PARADOX\\nomidit.db", root + "/dati/Paradox/NomiDit.DB"},
        {"D:\\paradox\\Nuova.db", root + "/dati/Paradox/Nuova.db"},  // not there yet
        {"\\\\SERVER\\share\\export\\", root + "/share/Export/"},
        {"\\\\server\\shared\\x.txt", "//server/shared/x.txt"},  // another share
        {"C:\\Windows\\QUADREL.INI", root + "/win/quadrel.ini"},
        {"SRV:D:\\DATI\\x.fdb", "SRV:D:\\DATI\\x.fdb"},
        {root + "\\dati\\paradox", root + "/dati/Paradox"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Paths::toLocalPath(c.stored, mapping), c.local) << c.stored.toStdString();
}

TEST(Paths, FindFileIgnoringCase) {
    QTemporaryDir dir;
    touch(dir.filePath("Dati.INI"));
    // The on-disk spelling is returned with the folder; a trailing slash on the folder is not
    // doubled, and no match gives an empty string.
    EXPECT_EQ(Paths::findFileCaseInsensitive(dir.path(), "dati.ini"), dir.path() + "/Dati.INI");
    EXPECT_EQ(Paths::findFileCaseInsensitive(dir.path() + "/", "DATI.INI"),
              dir.path() + "/Dati.INI");
    EXPECT_EQ(Paths::findFileCaseInsensitive(dir.path(), "altro.ini"), "");
}

TEST(Paths, FolderHelpers) {
    // The separator added follows the path's style (backslash for Windows, slash for Unix), and an
    // empty path stays empty. extractFilePath keeps its trailing separator, and extractFileName
    // also strips a bare drive prefix such as "C:".
    EXPECT_EQ(Paths::withTrailingBackslash("C:\\DATI"), "C:\\DATI\\");
    EXPECT_EQ(Paths::withTrailingBackslash("C:\\DATI\\"), "C:\\DATI\\");
    EXPECT_EQ(Paths::withTrailingBackslash("/home/u/dati"), "/home/u/dati/");
    EXPECT_EQ(Paths::withTrailingBackslash(""), "");
    EXPECT_EQ(Paths::extractFilePath("D:\\DATI\\archivio.fdb"), "D:\\DATI\\");
    EXPECT_EQ(Paths::extractFileName("D:\\DATI\\archivio.fdb"), "archivio.fdb");
    EXPECT_EQ(Paths::extractFilePath("/data/x.fdb"), "/data/");
    EXPECT_EQ(Paths::extractFileName("C:x.fdb"), "x.fdb");
    EXPECT_EQ(Paths::extractFilePath("archivio.fdb"), "");
}

}  // namespace
