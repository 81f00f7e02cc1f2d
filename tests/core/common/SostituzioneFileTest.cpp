// Replacing a file in one step: the link followed, the mode and owner kept, the reason
// of a failure said in Italian, and the temporary files of killed processes removed.
#include "core/common/SostituzioneFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>

#include "QtPrinters.h"
#include "core/common/ErroreFile.h"

using namespace qg;

namespace {

QByteArray leggi(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
}

void scrivi(const QString& file, const QByteArray& testo) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(testo);
}

bool sostituisci(const QString& file, const QByteArray& testo, QString* errore = nullptr) {
    SostituzioneFile s(file);
    const bool ok = s.crea() && s.scrivi(testo) && s.conferma();
    if (errore) *errore = s.errore();
    return ok;
}

struct stat statoDi(const QString& file) {
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return st;
}

// The id of a process that has ended.
pid_t processoFinito() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

QStringList nascosti(const QString& cartella) {
    return QDir(cartella).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part"));
}

TEST(SostituzioneFile, ALinkStaysAndTheFileItNamesIsReplaced) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("dati"));
    const QString vero = dir.filePath("dati/clienti.csv");
    scrivi(vero, "vecchio");
    // A relative link to a link to the file.
    ASSERT_TRUE(QFile::link("dati/clienti.csv", dir.filePath("intermedio.csv")));
    ASSERT_EQ(
        ::symlink("intermedio.csv", QFile::encodeName(dir.filePath("export.csv")).constData()), 0);

    ASSERT_TRUE(sostituisci(dir.filePath("export.csv"), "nuovo"));
    EXPECT_EQ(leggi(vero), "nuovo");
    EXPECT_TRUE(QFileInfo(dir.filePath("export.csv")).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath("intermedio.csv")).isSymLink());
    EXPECT_TRUE(nascosti(dir.path()).isEmpty());
    EXPECT_TRUE(nascosti(dir.filePath("dati")).isEmpty());

    // A link to a file not there yet creates it where the link points.
    ASSERT_TRUE(QFile::link(dir.filePath("dati/nuovo.csv"), dir.filePath("pendente.csv")));
    ASSERT_TRUE(sostituisci(dir.filePath("pendente.csv"), "creato"));
    EXPECT_EQ(leggi(dir.filePath("dati/nuovo.csv")), "creato");
    EXPECT_TRUE(QFileInfo(dir.filePath("pendente.csv")).isSymLink());
}

TEST(SostituzioneFile, TheNewFileTakesTheOldModeAndOwner) {
    QTemporaryDir dir;
    const QString file = dir.filePath("riservato.csv");
    for (const mode_t modo : {mode_t(0600), mode_t(0640), mode_t(0664), mode_t(0755)}) {
        scrivi(file, "vecchio");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), modo), 0);
        ASSERT_TRUE(sostituisci(file, "nuovo"));
        EXPECT_EQ(statoDi(file).st_mode & 07777, modo) << std::oct << modo;
    }
    if (::geteuid() == 0) {  // only a privileged process may give a file away
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 4321, 4322), 0);
        ASSERT_TRUE(sostituisci(file, "di nuovo"));
        EXPECT_EQ(statoDi(file).st_uid, 4321u);
        EXPECT_EQ(statoDi(file).st_gid, 4322u);
    }
    // A new file gets what the umask allows, as any file the program creates.
    const mode_t maschera = ::umask(027);
    ASSERT_TRUE(sostituisci(dir.filePath("nuovo.csv"), "x"));
    ::umask(maschera);
    EXPECT_EQ(statoDi(dir.filePath("nuovo.csv")).st_mode & 07777, mode_t(0640));
}

TEST(SostituzioneFile, AFailureNamesTheFileAndTheReasonAndKeepsTheOldFile) {
    QTemporaryDir dir;
    QString errore;
    EXPECT_FALSE(sostituisci(dir.filePath("manca/export.csv"), "x", &errore));
    EXPECT_EQ(errore, "Impossibile scrivere il file " + dir.filePath("manca/export.csv") +
                          ": cartella inesistente");

    // A folder where the file should be.
    QDir().mkpath(dir.filePath("cartella.csv"));
    EXPECT_FALSE(sostituisci(dir.filePath("cartella.csv"), "x", &errore));
    EXPECT_EQ(errore, "Impossibile scrivere il file " + dir.filePath("cartella.csv") +
                          ": il percorso indica una cartella");

    // Nothing is put in place without a confirmation, and the temporary file goes.
    const QString file = dir.filePath("export.csv");
    scrivi(file, "vecchio");
    {
        SostituzioneFile s(file);
        ASSERT_TRUE(s.crea());
        ASSERT_TRUE(s.scrivi("a metà"));
    }
    EXPECT_EQ(leggi(file), "vecchio");
    EXPECT_TRUE(nascosti(dir.path()).isEmpty());
}

TEST(SostituzioneFile, ReasonsInItalian) {
    const struct {
        int codice;
        const char* motivo;
    } casi[] = {
        {ENOENT, "cartella inesistente"},
        {EACCES, "permesso negato"},
        {EROFS, "disco o cartella di sola lettura"},
        {ENOSPC, "disco pieno"},
        {EFBIG, "file troppo grande"},
        {EIO, "errore di lettura o scrittura sul disco"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(ErroreFile::scrittura("/srv/a.csv", c.codice),
                  QString::fromUtf8("Impossibile scrivere il file /srv/a.csv: ") +
                      QString::fromUtf8(c.motivo));
    // An errno without a text of its own keeps the system's words and the number.
    EXPECT_TRUE(ErroreFile::motivo(EDOM).endsWith(" (errore " + QString::number(EDOM) + ")"));
}

TEST(SostituzioneFile, LeftoversOfProcessesThatAreGoneAreRemoved) {
    QTemporaryDir dir;
    const QString file = dir.filePath("export.csv");
    const QString morto =
        SostituzioneFile::nomeTemporaneo(dir.filePath("altro.csv"), processoFinito());
    const QString vivo = SostituzioneFile::nomeTemporaneo(dir.filePath("altro.csv"), ::getppid());
    const QString estraneo = dir.filePath(".appunti.part");
    for (const QString& f : {morto, vivo, estraneo}) scrivi(f, "avanzo");

    ASSERT_TRUE(sostituisci(file, "nuovo"));
    EXPECT_FALSE(QFile::exists(morto));
    EXPECT_TRUE(QFile::exists(vivo));      // its process may still be writing
    EXPECT_TRUE(QFile::exists(estraneo));  // not a name of ours
}

TEST(SostituzioneFile, ALeftoverStillLockedByItsWriterStays) {
    // A writer on another computer, through a shared folder, has a process id that
    // means nothing here: its lock keeps the file.
    QTemporaryDir dir;
    const QString file = dir.filePath("export.csv");
    const QString altrui = SostituzioneFile::nomeTemporaneo(file + "x", processoFinito());
    int avanti[2], indietro[2];
    ASSERT_EQ(::pipe(avanti), 0);
    ASSERT_EQ(::pipe(indietro), 0);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        SostituzioneFile s(file + "x");
        char c = s.crea() ? 'k' : 'e';
        [[maybe_unused]] ssize_t n = ::write(indietro[1], &c, 1);
        n = ::read(avanti[0], &c, 1);  // holds the file until the parent has looked
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(indietro[0], &c, 1), 1);
    ASSERT_EQ(c, 'k');
    // The child's file under a name whose process is gone: only the lock protects it.
    const QString suo = SostituzioneFile::nomeTemporaneo(file + "x", figlio);
    ASSERT_TRUE(QFile::rename(suo, altrui));
    EXPECT_EQ(SostituzioneFile::rimuoviAvanzi(dir.path()), 0);
    EXPECT_TRUE(QFile::exists(altrui));
    EXPECT_EQ(::write(avanti[1], "v", 1), 1);
    ::waitpid(figlio, nullptr, 0);
    for (const int fd : {avanti[0], avanti[1], indietro[0], indietro[1]}) ::close(fd);
    // Its writer gone, the lock goes with it and so does the file.
    EXPECT_EQ(SostituzioneFile::rimuoviAvanzi(dir.path()), 1);
    EXPECT_FALSE(QFile::exists(altrui));
}

}  // namespace
