#include "core/export/FileDestinazione.h"

#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fb/Error.h"

namespace qg {

FileDestinazione::FileDestinazione(QString finale) : finale_(std::move(finale)) {
    const QFileInfo fi(finale_);
    temporaneo_ = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() +
                  QStringLiteral(".%1.part").arg(::getpid());
}

FileDestinazione::~FileDestinazione() noexcept {
    if (!confermato_) QFile::remove(temporaneo_);
}

void FileDestinazione::confermaDa(const QString& file) {
    // rename(2) replaces the target in one step within a folder.
    if (std::rename(QFile::encodeName(file).constData(), QFile::encodeName(finale_).constData()) !=
        0) {
        const int e = errno;
        throw fb::Error("Impossibile scrivere il file " + finale_.toStdString() + ": " +
                        std::strerror(e));
    }
}

void FileDestinazione::conferma() {
    confermaDa(temporaneo_);
    confermato_ = true;
}

}  // namespace qg
