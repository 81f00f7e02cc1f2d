#pragma once
// The database a stored query names in its PERCORSO. Such a file is only ever
// opened: the opening routine resolves its folder through dati.ini as for the
// company database, but a missing file is never created here.
#include <QString>
#include <memory>

#include "core/common/Paths.h"
#include "core/session/AttivaDatabase.h"

namespace fb {
class Database;
}

namespace qg {

class Prompter;

// "L'archivio "<path>" non è stato trovato".
QString MessaggioArchivioNonTrovato(const QString& percorso);

class ArchivioQuery {
public:
    explicit ArchivioQuery(Credenziali credenziali = Credenziali::predefinite(),
                           Paths::Mapping mapping = {});

    // The file a stored path names, on this machine; false for server paths too.
    bool esiste(const QString& percorso) const;
    // Opens the database of the path (folder and file name through the opening
    // routine, without its create step). Nothing when it cannot be opened: the
    // routine has said why.
    std::unique_ptr<fb::Database> apri(const QString& percorso, Prompter& prompter) const;
    // esiste() and apri(); a missing file shows the "L'archivio ..." warning.
    std::unique_ptr<fb::Database> apriEsistente(const QString& percorso, Prompter& prompter) const;

    const Paths::Mapping& mapping() const { return mapping_; }

private:
    Credenziali credenziali_;
    Paths::Mapping mapping_;
};

}  // namespace qg
