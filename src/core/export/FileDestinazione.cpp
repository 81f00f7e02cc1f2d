/*
 * Turns each failure of SostituzioneFile, whether creating the temporary file or moving it or
 * another file onto the target, into an fb::Error with its message.
 */
#include "core/export/FileDestinazione.h"

#include "fb/Error.h"

namespace qg {

FileDestinazione::FileDestinazione(QString finale) : file_(std::move(finale)) {
    if (!file_.crea()) throw fb::Error(file_.errore().toStdString());
}

void FileDestinazione::confermaDa(const QString& file) {
    if (!file_.confermaDa(file)) throw fb::Error(file_.errore().toStdString());
}

void FileDestinazione::conferma() {
    if (!file_.conferma()) throw fb::Error(file_.errore().toStdString());
}

}  // namespace qg
