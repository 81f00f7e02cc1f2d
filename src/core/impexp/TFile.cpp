#include "core/impexp/TFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/common/Paths.h"
#include "core/common/SostituzioneFile.h"

namespace qg {

namespace {

QString locale(const QString& path) { return Paths::toLocalPath(path); }

}  // namespace

bool TFile::Exists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(locale(path));
    return info.exists() && !info.isDir();
}

bool TFile::Copy(const QString& source, const QString& target) {
    QFile in(locale(source));
    if (!in.open(QIODevice::ReadOnly)) return false;
    // Written beside the target and put in its place only when complete.
    SostituzioneFile out(locale(target));
    if (!out.crea()) return false;
    char block[1 << 16];
    for (;;) {
        const qint64 n = in.read(block, sizeof block);
        if (n < 0) return false;  // the temporary file goes with `out`
        if (n == 0) break;
        if (!out.scrivi(QByteArray::fromRawData(block, n))) return false;
    }
    if (!out.conferma()) return false;
    QFile::setPermissions(out.reale(), in.permissions());
    return true;
}

bool TFile::Delete(const QString& path) {
    const QString p = locale(path);
    if (QFileInfo(p).isDir()) return false;
    return QFile::remove(p);
}

bool TFile::Rename(const QString& path, const QString& newName) {
    const QString source = locale(path);
    const QString oldName = Paths::extractFileName(source);
    if (oldName.compare(newName, Qt::CaseInsensitive) == 0) return false;
    const QString target = Paths::extractFilePath(source) + newName;
    // rename(2) replaces an existing target in one step and keeps the source on
    // failure; a copy followed by the removal of the source is the fallback, and the
    // source goes only once the copy is complete.
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    if (!Copy(source, target)) return false;
    QFile::remove(source);
    return true;
}

bool TFile::IsInUse(const QString& path) {
    const QString p = locale(path);
    const QFileInfo info(p);
    if (!info.exists() || info.isDir()) return false;
    const int fd = ::open(QFile::encodeName(p).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    bool inUse = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        inUse = true;
    else
        ::flock(fd, LOCK_UN);
    if (!inUse) {
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 0;
        if (::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK) inUse = true;
    }
    ::close(fd);
    if (!inUse) {
        const QString lockFile =
            info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + u'#';
        inUse = QFileInfo::exists(lockFile);
    }
    return inUse;
}

}  // namespace qg
