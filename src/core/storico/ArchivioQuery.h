#pragma once
// The database a stored query names in its PERCORSO: a local file, a server path or a
// share, opened as a DatabaseEsterno (the company database's rules and credentials,
// never created).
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

    // False only for a path that this machine can look at and finds no file there; a
    // server path or a share is left to the opening to judge.
    bool esiste(const QString& percorso) const;
    // Opens the database of the path. Nothing when it cannot be opened, after the
    // message that says why.
    std::unique_ptr<fb::Database> apri(const QString& percorso, Prompter& prompter) const;
    // esiste() and apri(); a missing file shows the "L'archivio ..." warning.
    std::unique_ptr<fb::Database> apriEsistente(const QString& percorso, Prompter& prompter) const;

    const Paths::Mapping& mapping() const { return mapping_; }

private:
    Credenziali credenziali_;
    Paths::Mapping mapping_;
};

}  // namespace qg
