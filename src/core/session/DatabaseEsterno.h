#pragma once
// A second database that a tool reads or writes beside the company database: opened
// through the same routine, dati.ini and network-path rules as the company database,
// with the same credentials, and never created. Each way an opening fails has its own
// message: a missing file, a refused login, a server out of reach.
#include <QString>
#include <memory>

#include "core/common/Paths.h"
#include "core/session/AttivaDatabase.h"

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class DatabaseEsterno {
public:
    enum class Esito {
        Aperto,
        FileMancante,              // the engine found no such file
        AccessoNegato,             // wrong user or password
        ServerNonRaggiungibile,    // no answer from the server
        PercorsoNonRaggiungibile,  // a share or drive this machine cannot reach, with no
                                   // server in dati.ini
        Errore,                    // anything else the server said
    };

    explicit DatabaseEsterno(Credenziali credenziali = Credenziali::predefinite(),
                             Paths::Mapping mapping = {});
    // Credentials and path mapping of the settings file, as the company database has them.
    static DatabaseEsterno daImpostazioni(const QString& fileImpostazioni);

    // Connects `db` to what `percorso` names: a local path, "host:path",
    // "host/port:path", a UNC or drive-letter path (through the dati.ini beside it), or
    // a folder with its dati.ini and database. On failure the message of the outcome is
    // shown (a warning for a missing file, an error otherwise) and kept in messaggio().
    Esito apri(fb::Database& db, const QString& percorso, Prompter& prompter);
    // The same on a connection of its own; nothing when the opening failed.
    std::unique_ptr<fb::Database> apri(const QString& percorso, Prompter& prompter);

    // The message of the last failed opening, empty after a success.
    const QString& messaggio() const { return messaggio_; }

    static QString messaggioFileMancante(const QString& percorso);

private:
    Credenziali credenziali_;
    Paths::Mapping mapping_;
    QString messaggio_;
};

}  // namespace qg
