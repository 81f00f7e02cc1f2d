#pragma once
// The opening routine: turns a database folder and file name into an open
// connection, through the "dati.ini" that lies beside the database.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/common/Paths.h"
#include "fb/Error.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class Prompter;

// User and password for the suite's databases: ISC_USER / ISC_PASSWORD when set,
// else the section "Firebird" of the settings file ("Utente", "Password"), else
// the suite's defaults. Never shown or logged.
struct Credenziali {
    QString utente;
    QString password;
    static Credenziali predefinite(const QString& fileImpostazioni = {});
};

// How the opening routine reaches a database: connect, and create the file when
// the server says it does not exist. Tests replace it to see the names tried.
class ApriDatabase {
public:
    explicit ApriDatabase(Credenziali credenziali = Credenziali::predefinite(),
                          Paths::Mapping mapping = {});
    virtual ~ApriDatabase() = default;

    // Connects `db` to `percorso` (on `server` when one is given) and answers true
    // when the connection is open. A database is created only when the server
    // reports that the file does not exist; every other failure answers false
    // and leaves its text in ultimoErrore().
    virtual bool connettiOCrea(fb::Database& db, const QString& percorso, const QString& server,
                               Prompter& prompter, const QString& password, const QString& utente,
                               const QString& letteraDisco);
    // Whether the routine, having found no server in dati.ini, may ask the person for one.
    virtual bool chiediServer() const { return true; }

    const QString& ultimoErrore() const { return ultimoErrore_; }
    // The server's error of the last attempt; nothing when the attempt succeeded or could
    // not be made from this machine.
    const std::optional<fb::Error>& erroreServer() const { return erroreServer_; }
    // The name the last attempt gave the client library, empty when there was none.
    const QString& nomeTentato() const { return nomeTentato_; }
    const Paths::Mapping& mapping() const { return mapping_; }
    const Credenziali& credenziali() const { return credenziali_; }

    // The name the client library is given: "server:path" for a server, else the
    // local path with "\" read as a separator. Empty when this machine cannot
    // open the path (a UNC name or a drive letter).
    static QString nomeConnessione(const QString& percorso, const QString& server);

protected:
    // Connects, never creating: false on failure, with the reason kept.
    bool connetti(fb::Database& db, const QString& percorso, const QString& server,
                  const QString& password, const QString& utente);

    QString ultimoErrore_;
    std::optional<fb::Error> erroreServer_;
    QString nomeTentato_;

private:
    Credenziali credenziali_;
    Paths::Mapping mapping_;
};

bool AttivaDatabase(fb::Database& db, const QString& cartella, const QString& nomeFile,
                    Prompter& prompter, const QString& password, const QString& utente,
                    ApriDatabase& apri);
bool AttivaDatabase(fb::Database& db, const QString& cartella, const QString& nomeFile,
                    Prompter& prompter, const QString& password = {}, const QString& utente = {});

bool ConnettiOCreaDatabase(fb::Database& db, const QString& percorso, const QString& server,
                           Prompter& prompter, const QString& password = {},
                           const QString& utente = {}, const QString& letteraDisco = {});

// The update texts that make a query on one table editable: kind "UPDATE" gives
// the modify text (without WHERE: callers append theirs), "INSERT" the insert text.
QStringList CreaUpdateSQL(const QStringList& nomiCampi, const QString& tabella,
                          const QString& tipo);
// The same, learning the field names by preparing the query's SQL.
QStringList CreaUpdateSQL(fb::Database& db, fb::Transaction& tr, const QStringList& sqlQuery,
                          const QString& tabella, const QString& tipo);

// The SQL date literal 'mm/dd/yyyy'.
QString DataSQL(const QDate& data);

}  // namespace qg
