#pragma once
// How the program without windows reaches a database: the same opening routine and
// credentials as the workbench, except that it never creates a database. A missing
// file is a failure like any other.
#include <QString>

#include "core/session/AttivaDatabase.h"

namespace qg {

class ApriDatabaseBatch final : public ApriDatabase {
public:
    using ApriDatabase::ApriDatabase;

    bool connettiOCrea(fb::Database& db, const QString& percorso, const QString& server,
                       Prompter& prompter, const QString& password, const QString& utente,
                       const QString& letteraDisco) override;

    // Opens what "--db" names: a local path, "host:path", "host/port:path", or a
    // folder, reached through the "dati.ini" beside its database as the workbench
    // does. False after the system's message "Errore apertura archivio" followed by
    // the reason.
    bool apri(fb::Database& db, const QString& nome, Prompter& prompter);
};

}  // namespace qg
