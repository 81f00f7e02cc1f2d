#pragma once
// The shared state file "STATO.TXT" of the closing-state protocol: "APRITI"
// (stay open) or "CHIUDITI" (close), under the folder "stato" of the
// binaries directory.
#include <QString>

namespace qg {

class Prompter;

namespace StatoFile {
// The file of a binaries directory as stored (the value followed directly by
// "stato\STATO.TXT"), as a path of this machine.
QString percorso(const QString& directoryBin);
// Creates or truncates the file and writes the word, without a line end.
// "Verificare esistenza directory STATO e posizione directory bin" when it
// cannot be created.
bool scrivi(const QString& directoryBin, const QString& parola, Prompter& prompter);
// The first line of the file; "APRITI" when it is missing or unreadable.
QString leggi(const QString& directoryBin);
}  // namespace StatoFile

}  // namespace qg
