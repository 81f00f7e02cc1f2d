#pragma once
// The reasons a file operation fails, in Italian, so that every message names the file
// and says why: "Impossibile scrivere il file /srv/export/CLIENTI.CSV: cartella
// inesistente".
#include <QString>

namespace qg::ErroreFile {

// The reason for an errno value; an unknown one keeps the system's text and its number.
QString motivo(int codice);
// "Impossibile scrivere il file " + file + ": " + motivo(codice).
QString scrittura(const QString& file, int codice);

}  // namespace qg::ErroreFile
