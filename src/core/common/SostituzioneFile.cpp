/*
 * Writes new content under a hidden temporary name in the target's folder and renames it over the
 * target once it is complete. crea() sweeps the leftovers of dead processes and opens the
 * temporary under a flock, and scrivi() appends to it. conferma() or confermaDa() reach metti(),
 * which syncs, copies mode and owner, then renames. Each failure passes through fallisce().
 */
#include "core/common/SostituzioneFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>

#include "core/common/ErroreFile.h"

namespace qg {

namespace {

QByteArray nativo(const QString& percorso) { return QFile::encodeName(percorso); }

// The mode a file created now gets: 0666 less the process's umask, read without
// changing it where the system tells it.
mode_t modoNuovo() {
    // A line such as "Umask:\t0022" gives 022, and so a mode of 0644.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& riga : status.readAll().split('\n'))
            if (riga.startsWith("Umask:")) {
                bool ok = false;
                const uint maschera = riga.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) return mode_t(0666 & ~maschera);
            }
    }
    // The mask can only be read by setting it, so the old value is put back at once.
    const mode_t maschera = ::umask(022);
    ::umask(maschera);
    return mode_t(0666 & ~maschera);
}

bool processoVivo(qint64 pid) {
    // Signal 0 only tests whether the pid exists, and EPERM means it exists under another user. A
    // pid of 0 or less is refused because kill would then address a group of processes.
    if (pid <= 0) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

// Members initialize in declaration order, so temporaneo_ is built from reale_, which is built
// from destinazione_.
SostituzioneFile::SostituzioneFile(QString destinazione)
    : destinazione_(std::move(destinazione)),
      reale_(seguiCollegamenti(destinazione_)),
      temporaneo_(nomeTemporaneo(reale_, ::getpid())) {}

SostituzioneFile::~SostituzioneFile() noexcept {
    // Only a file that crea() opened and conferma() did not rename is removed; closing the
    // descriptor drops the flock.
    if (!confermato_ && lock_ >= 0) ::unlink(nativo(temporaneo_).constData());
    if (lock_ >= 0) ::close(lock_);
}

// "/data/out.csv" with pid 1234 gives "/data/.out.csv.1234.part", the form that rimuoviAvanzi()
// matches.
QString SostituzioneFile::nomeTemporaneo(const QString& reale, qint64 pid) {
    const QFileInfo fi(reale);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() +
           QStringLiteral(".%1.part").arg(pid);
}

QString SostituzioneFile::seguiCollegamenti(const QString& percorso) {
    QString p = QFileInfo(percorso).absoluteFilePath();
    // At most 40 links are followed, so a loop of links ends at whatever path was reached.
    for (int salti = 0; salti < 40; ++salti) {
        struct stat st {};
        if (::lstat(nativo(p).constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        QByteArray destinazione(4096, '\0');
        const ssize_t n =
            ::readlink(nativo(p).constData(), destinazione.data(), size_t(destinazione.size()));
        // A target that fills the whole buffer may be cut short, so the chain stops there.
        if (n <= 0 || n >= destinazione.size()) return p;
        destinazione.truncate(n);
        const QString t = QFile::decodeName(destinazione);
        // A relative target is taken from the link's own folder.
        p = QDir::cleanPath(QDir::isAbsolutePath(t) ? t : QFileInfo(p).absolutePath() + u'/' + t);
    }
    return p;
}

int SostituzioneFile::rimuoviAvanzi(const QString& cartella) {
    static const QRegularExpression nome(QStringLiteral("^\\..+\\.(\\d+)\\.part$"));
    int rimossi = 0;
    const QStringList voci = QDir(cartella).entryList({QStringLiteral(".*.part")},
                                                      QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& voce : voci) {
        const QRegularExpressionMatch m = nome.match(voce);
        if (!m.hasMatch()) continue;
        const qint64 pid = m.captured(1).toLongLong();
        // Files of this process and of any pid that still exists are kept.
        if (pid == ::getpid() || processoVivo(pid)) continue;
        // A process of another computer writing through a shared folder holds its lock.
        const QByteArray percorso = nativo(QDir(cartella).filePath(voce));
        // O_NOFOLLOW keeps a link with a matching name from being opened.
        const int fd = ::open(percorso.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // The file is removed only when a non-blocking exclusive flock succeeds, which means no
        // writer holds it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(percorso.constData()) == 0) ++rimossi;
        ::close(fd);
    }
    return rimossi;
}

bool SostituzioneFile::fallisce(int codice) {
    codice_ = codice;
    errore_ = ErroreFile::scrittura(destinazione_, codice);
    return false;
}

bool SostituzioneFile::crea() {
    errore_.clear();
    codice_ = 0;
    const QString cartella = QFileInfo(reale_).absolutePath();
    struct stat st {};
    if (::stat(nativo(cartella).constData(), &st) != 0) return fallisce(errno);
    if (!S_ISDIR(st.st_mode)) return fallisce(ENOTDIR);
    rimuoviAvanzi(cartella);
    // A folder standing in the target's place cannot be replaced by a file.
    if (::stat(nativo(reale_).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return fallisce(EISDIR);
    const QByteArray t = nativo(temporaneo_);
    ::unlink(t.constData());  // one of this process's own, left by an earlier failure
    // O_EXCL refuses a file that appeared after the unlink; mode 0600 keeps the partial content
    // private.
    lock_ = ::open(t.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (lock_ < 0) return fallisce(errno);
    ::flock(lock_, LOCK_EX | LOCK_NB);
    return true;
}

bool SostituzioneFile::scrivi(const QByteArray& dati) {
    if (lock_ < 0) return fallisce(EBADF);
    const char* p = dati.constData();
    qsizetype resto = dati.size();
    // The loop goes on after partial writes and retries on EINTR.
    while (resto > 0) {
        const ssize_t n = ::write(lock_, p, size_t(resto));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fallisce(errno);
        }
        p += n;
        resto -= n;
    }
    return true;
}

bool SostituzioneFile::metti(const QString& file) {
    const QByteArray f = nativo(file);
    const QByteArray r = nativo(reale_);
    // The content reaches the disk before the name does, so that a crash leaves the old
    // file or the new one, never an empty one.
    const int fd = ::open(f.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fallisce(errno);
    // EINVAL or EROFS mean the file system cannot sync, and they are not treated as failures here.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int e = errno;
        ::close(fd);
        return fallisce(e);
    }
    struct stat vecchio {};
    // An existing target lends its mode, special bits included; a new target gets the umask mode
    // in place of crea()'s 0600.
    if (::stat(r.constData(), &vecchio) == 0) {
        ::fchmod(fd, vecchio.st_mode & 07777);
        struct stat nuovo {};
        if (::fstat(fd, &nuovo) == 0 &&
            (nuovo.st_uid != vecchio.st_uid || nuovo.st_gid != vecchio.st_gid)) {
            // Only a privileged process may give a file away; the group alone may be allowed.
            if (::fchown(fd, vecchio.st_uid, vecchio.st_gid) != 0) {
                [[maybe_unused]] const int ignorato = ::fchown(fd, uid_t(-1), vecchio.st_gid);
            }
            // Changing the owner drops the set-id bits: put the mode back.
            ::fchmod(fd, vecchio.st_mode & 07777);
        }
    } else {
        ::fchmod(fd, modoNuovo());
    }
    ::close(fd);
    if (std::rename(f.constData(), r.constData()) != 0) return fallisce(errno);
    return true;
}

bool SostituzioneFile::conferma() {
    errore_.clear();
    codice_ = 0;
    if (lock_ < 0) return fallisce(EBADF);  // crea() was not called or failed
    if (!metti(temporaneo_)) return false;
    // This is set only after the rename, so after any failure the destructor still removes the
    // temporary.
    confermato_ = true;
    return true;
}

bool SostituzioneFile::confermaDa(const QString& file) {
    errore_.clear();
    codice_ = 0;
    // No crea() is needed here. confermato_ stays false, so a temporary made by crea() is still
    // removed at destruction.
    return metti(file);
}

}  // namespace qg
