/*
 * Reads and writes the one-word state file under a binaries directory, treating a missing file as
 * "APRITI".
 */
#include "core/session/StatoFile.h"

#include <QFile>

#include "core/common/Paths.h"
#include "core/common/Prompter.h"

namespace qg::StatoFile {

QString percorso(const QString& directoryBin) {
    // No separator is inserted, so "C:\Q\bin\" gives "C:\Q\bin\stato\STATO.TXT" before the path is
    // converted for this machine.
    return Paths::toLocalPath(directoryBin + QStringLiteral("stato\\STATO.TXT"));
}

bool scrivi(const QString& directoryBin, const QString& parola, Prompter& prompter) {
    QFile f(percorso(directoryBin));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        prompter.error(QStringLiteral("Verificare esistenza directory STATO e posizione directory bin"));
        return false;
    }
    f.write(parola.toLatin1());
    return true;
}

QString leggi(const QString& directoryBin) {
    QFile f(percorso(directoryBin));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("APRITI");
    // Only the first line counts, with any trailing CR and LF removed.
    QByteArray riga = f.readLine();
    while (riga.endsWith('\n') || riga.endsWith('\r')) riga.chop(1);
    return QString::fromLatin1(riga);
}

}  // namespace qg::StatoFile
