/*
 * Turns an errno value into a short Italian reason for a failed file operation, and builds the
 * full write-failure message from a file name and that reason. Known codes get a fixed phrase, and
 * codes with the same practical meaning share one.
 */
#include "core/common/ErroreFile.h"

#include <cerrno>
#include <cstring>

namespace qg::ErroreFile {

QString motivo(int codice) {
    switch (codice) {
        case ENOENT:
            return QStringLiteral("cartella inesistente");
        case ENOTDIR:
            return QStringLiteral("un elemento del percorso non è una cartella");
        case EISDIR:
            return QStringLiteral("il percorso indica una cartella");
        case EACCES:
            return QStringLiteral("permesso negato");
        case EPERM:
            return QStringLiteral("operazione non permessa");
        case EROFS:
            return QStringLiteral("disco o cartella di sola lettura");
        case ENOSPC:
            return QStringLiteral("disco pieno");
#ifdef EDQUOT
        case EDQUOT:
            return QStringLiteral("spazio disponibile per l'utente esaurito");
#endif
        case EFBIG:
            return QStringLiteral("file troppo grande");
        case EIO:
            return QStringLiteral("errore di lettura o scrittura sul disco");
        case ENAMETOOLONG:
            return QStringLiteral("nome troppo lungo");
        case ELOOP:
            return QStringLiteral("troppi collegamenti simbolici");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("troppi file aperti");
        case EBUSY:
        case ETXTBSY:
            return QStringLiteral("file in uso");
        case EXDEV:
            return QStringLiteral("file temporaneo su un disco diverso");
        case EEXIST:
            return QStringLiteral("il file esiste già");
        case ENODEV:
        case ENXIO:
            return QStringLiteral("dispositivo non disponibile");
        case EINVAL:
            return QStringLiteral("nome non valido");
        // Any other code falls back to the C library's message, converted from the local 8-bit
        // encoding, with the number appended, for example strerror(99) followed by " (errore 99)".
        default:
            return QString::fromLocal8Bit(std::strerror(codice)) +
                   QStringLiteral(" (errore %1)").arg(codice);
    }
}

QString scrittura(const QString& file, int codice) {
    // The file name is inserted exactly as given, without quoting, and the reason always comes
    // from motivo.
    return QStringLiteral("Impossibile scrivere il file ") + file + QStringLiteral(": ") +
           motivo(codice);
}

}  // namespace qg::ErroreFile
