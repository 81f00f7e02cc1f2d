#pragma once
// The file of "Import / Export": the name proposed from the company database, the
// choice of the file to write and of the file to import, and the summary that opens
// the import.
#include <QString>
#include <optional>

#include "core/impexp/RiepilogoDump.h"

namespace qg {

class Prompter;

namespace SceltaFileDump {

inline const QString kTitolo = QStringLiteral("Scegliere il percorso e nome del file");
inline const QString kFiltro = QStringLiteral("File SQL (*.sql *.SQL);;Tutti (*)");
inline const QString kPercorsoInesistente = QStringLiteral("Il percorso scelto non esiste");
inline const QString kFileInesistente = QStringLiteral("Il file scelto non esiste");

// The name of a dump for a name: an extension ".gdb" or ".fdb" (in any case) becomes
// ".SQL", and ".SQL" is added to a name without one; the rest keeps its case.
QString nomeDump(const QString& nome);
// The file box at start: the company database's folder and its name as a dump
// ("/dati/Archivio.fdb" gives "/dati/Archivio.SQL"); a database on a server, whose
// folder is not of this machine, gives the name in the home folder.
QString fileProposto(const QString& database);

// "&File Da Generare": the file dialog from `attuale`; the chosen name as a dump (the
// database's name when only a folder was chosen). A folder that does not exist is
// said, and the choice still taken. Nothing when the dialog is cancelled.
std::optional<QString> fileDaGenerare(Prompter& prompter, const QString& attuale,
                                      const QString& database);
// "Impo&rta": the file dialog, then the summary of the chosen file. Nothing, after the
// message that says why, when the file does not exist, cannot be read or holds no
// section; nothing either when the dialog is cancelled.
std::optional<RiepilogoDump> fileDaImportare(Prompter& prompter, const QString& attuale,
                                             QString& scelto);

}  // namespace SceltaFileDump

}  // namespace qg
