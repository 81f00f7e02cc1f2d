#pragma once
// The one way the system runs a statement typed by a person: the console's "Esegui" and
// "Esegui block" and querygen-batch sql. The text is prepared and the server's statement
// type decides: a select (or select for update) goes to the caller's view of its rows;
// anything else runs in a transaction of its own, and is reported done only after that
// transaction has committed. Any failure, the commit's included, rolls everything back.
#include <QString>
#include <functional>

namespace fb {
class Database;
class Dataset;
}  // namespace fb

namespace qg {

class Progress;
class Prompter;

class EsecuzioneSql {
public:
    enum class Modo {
        Esegui,  // "Esegui"
        Block,   // "Esegui block": an EXECUTE BLOCK with ":" variables, its own failure text
    };
    enum class Esito {
        Righe,      // a select, handed to the caller
        Eseguita,   // run and committed
        Fallita,    // the failure was shown; nothing is left of it
        Interrotta  // stopped by the person; nothing is left of it
    };
    // Receives the dataset of a select with its text set, not yet open, on the
    // statement's transaction; opens it and shows its rows. False when the person
    // stopped it. The transaction is committed after it returns true.
    using VistaRighe = std::function<bool(fb::Dataset& ds)>;

    static const QString kEseguito;  // "Script SQL eseguito correttamente"
    static const QString kFallita;   // "Esecuzione fallita. Controllare lo script SQL"

    EsecuzioneSql(fb::Database& db, Prompter& prompter, Progress& progress)
        : db_(&db), prompter_(&prompter), progress_(&progress) {}

    // Called after the commit of a statement that is not a select, with the rows it
    // changed, before the success is shown.
    void setDopoCommit(std::function<void(qint64 righe)> f) { dopoCommit_ = std::move(f); }

    Esito esegui(const QString& testo, Modo modo, const VistaRighe& righe);
    // Rows changed by the last statement that ran.
    qint64 righeInteressate() const { return righe_; }

    // The failure text of a mode with the server's text; without it for a failure that
    // did not come from the server.
    static QString messaggioFallimento(Modo modo, const QString& erroreServer);

private:
    fb::Database* db_;
    Prompter* prompter_;
    Progress* progress_;
    qint64 righe_ = 0;
    std::function<void(qint64)> dopoCommit_;
};

}  // namespace qg
