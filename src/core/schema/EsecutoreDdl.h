#pragma once
// Runs DDL statements in a transaction of their own. The server checks some changes
// only when the transaction commits (NOT NULL over existing NULLs, a key over
// duplicates, the drop of an object in use), so success means the commit went through;
// on any failure everything is rolled back and nothing is left half-made.
#include <QString>
#include <QStringList>
#include <optional>

#include "fb/Error.h"

namespace fb {
class Database;
}

namespace qg {

class EsecutoreDdl {
public:
    explicit EsecutoreDdl(fb::Database& db);

    // How long a statement or the commit waits for an object or a row that another
    // transaction holds before it fails (default 10 seconds; 0 fails at once). A drop
    // of a table that another connection is reading waits at the commit.
    void setAttesa(int secondi) { attesa_ = secondi; }

    // True when every statement ran and the commit succeeded; otherwise false, with
    // the failure described by the accessors below.
    bool esegui(const QStringList& istruzioni);
    bool esegui(const QString& istruzione) { return esegui(QStringList{istruzione}); }
    // The same, rethrowing the server's error after the rollback.
    void eseguiOEccezione(const QStringList& istruzioni);
    void eseguiOEccezione(const QString& istruzione) { eseguiOEccezione(QStringList{istruzione}); }

    // Of the last failure: the statement's position (from 0), or -1 when the commit
    // failed; its text (the whole batch for a failed commit); the server's error.
    int fallita() const { return fallita_; }
    const QString& istruzioneFallita() const { return istruzioneFallita_; }
    const std::optional<fb::Error>& errore() const { return errore_; }
    // "Istruzione DDL non eseguita:" (or "Conferma delle istruzioni DDL non riuscita:")
    // with the statement and the server's text; empty after a success.
    QString messaggio() const;

private:
    fb::Database* db_;
    int attesa_ = 10;
    int fallita_ = -1;
    QString istruzioneFallita_;
    std::optional<fb::Error> errore_;
};

}  // namespace qg
