#pragma once
// The windows' half of the tool registry: the opener of each tool row of
// core/strumenti/RegistroStrumenti, by the row's object name. An entry whose opener is
// null (its tool is not built yet) stays disabled in the menu. The commands that the
// main window carries out itself (Archivio Interbase, Directory Tabelle Temporanee,
// Esci, Ricalcola selettività indici, Help) are not here.
#include <QString>

#include "ui/common/ContestoStrumento.h"

namespace qg {

// The opener of that row; null when the tool has no window yet or the name is unknown.
ApriStrumento AperturaStrumento(const QString& nome);

}  // namespace qg
