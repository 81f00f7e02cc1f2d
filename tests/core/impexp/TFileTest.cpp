// File and directory helpers on real files in a temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/impexp/TDirectory.h"
#include "core/impexp/TFile.h"
#include "support/TempDatabase.h"

using namespace qg;

namespace {

// Converts the std::string paths given by TempDir into QString for the functions under test.
QString q(const std::string& s) { return QString::fromStdString(s); }

void scrivi(const std::string& path, const QByteArray& bytes) {
    QFile f(q(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray leggi(const std::string& path) {
    QFile f(q(path));
    // A file that cannot be opened yields "<missing>" so that a comparison fails visibly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Exists is true only for files, not for folders. Copy overwrites an existing target, and a failed
// copy returns false and leaves the target untouched. Delete returns false once the file is
// already gone.
TEST(TFileTest, ExistsCopyAndDelete) {
    qgtest::TempDir dir;
    const std::string a = dir.file("a.csv"), b = dir.file("b.csv");
    EXPECT_TRUE(TDirectory::Exists(q(dir.path().string())));
    EXPECT_FALSE(TDirectory::Exists(q(a)));
    EXPECT_FALSE(TFile::Exists(q(a)));
    EXPECT_FALSE(TFile::Exists(q(dir.path().string())));  // a folder is not a file

    scrivi(a, "1;uno\r\n");
    scrivi(b, "vecchio contenuto piu lungo");
    EXPECT_TRUE(TFile::Exists(q(a)));
    EXPECT_TRUE(TFile::Copy(q(a), q(b)));  // overwrites
    EXPECT_EQ(leggi(b), "1;uno\r\n");
    EXPECT_FALSE(TFile::Copy(q(dir.file("manca.csv")), q(b)));
    EXPECT_EQ(leggi(b), "1;uno\r\n");  // a failed copy leaves the target alone

    // A target reached through a link is replaced where it is; the link stays.
    const std::string vero = dir.file("vero.csv"), link = dir.file("link.csv");
    scrivi(vero, "vecchio");
    ASSERT_EQ(::symlink(vero.c_str(), link.c_str()), 0);
    // Copying onto a symlink writes into the file it points to, and the link itself stays a link.
    EXPECT_TRUE(TFile::Copy(q(a), q(link)));
    EXPECT_TRUE(QFileInfo(q(link)).isSymLink());
    EXPECT_EQ(leggi(vero), "1;uno\r\n");

    EXPECT_TRUE(TFile::Delete(q(b)));
    EXPECT_FALSE(TFile::Exists(q(b)));
    EXPECT_FALSE(TFile::Delete(q(b)));
}

// A path with backslashes and different letter case still finds the file written as Dati.csv.
TEST(TFileTest, BackslashPathsAndLetterCaseAsWindowsWroteThem) {
    qgtest::TempDir dir;
    scrivi(dir.file("Dati.csv"), "x");
    const QString windows = q(dir.path().string()).replace(u'/', u'\\') + "\\DATI.CSV";
    EXPECT_TRUE(TFile::Exists(windows));
}

// Rename takes only the new file name, which stays in the same folder, and returns false whenever
// it does nothing.
TEST(TFileTest, RenameKeepsTheFileWhateverHappens) {
    qgtest::TempDir dir;
    const std::string dati = dir.file("Dati.csv");
    scrivi(dati, "contenuto");

    // Only the letter case differs: nothing happens.
    EXPECT_FALSE(TFile::Rename(q(dati), "DATI.CSV"));
    EXPECT_EQ(QDir(q(dir.path().string())).entryList(QDir::Files), QStringList{"Dati.csv"});

    EXPECT_TRUE(TFile::Rename(q(dati), "Nuovo.csv"));
    EXPECT_FALSE(TFile::Exists(q(dati)));
    EXPECT_EQ(leggi(dir.file("Nuovo.csv")), "contenuto");

    // A target that cannot be written: the source stays where it was.
    QDir(q(dir.path().string())).mkdir("chiusa");
    const std::string dentro = dir.file("chiusa/a.csv");
    scrivi(dentro, "resta");
    ::chmod(dir.file("chiusa").c_str(), 0500);
    if (::access(dir.file("chiusa").c_str(), W_OK) != 0) {  // not when running as root
        EXPECT_FALSE(TFile::Rename(q(dentro), "b.csv"));
        EXPECT_EQ(leggi(dentro), "resta");
    }
    ::chmod(dir.file("chiusa").c_str(), 0700);
}

// IsInUse is false for a missing file and for an unlocked one. It is true while another descriptor
// holds an exclusive flock, and also when a ".~lock.<name>#" file sits beside it.
TEST(TFileTest, InUseWhileAnotherOpenHoldsALock) {
    qgtest::TempDir dir;
    const std::string path = dir.file("foglio.xls");
    EXPECT_FALSE(TFile::IsInUse(q(path)));  // does not exist
    scrivi(path, "x");
    EXPECT_FALSE(TFile::IsInUse(q(path)));

    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(TFile::IsInUse(q(path)));
    ::flock(fd, LOCK_UN);
    ::close(fd);
    EXPECT_FALSE(TFile::IsInUse(q(path)));

    scrivi(dir.file(".~lock.foglio.xls#"), "utente");
    EXPECT_TRUE(TFile::IsInUse(q(path)));
}

}  // namespace
