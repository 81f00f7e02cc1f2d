#pragma once
// The actions of the query history on the company database: new, edit, save, cancel,
// delete, duplicate and renumber a stored query, with the row lock that keeps two
// sessions from editing the same query. Every action reads the list afresh, asks and
// tells through the Prompter, and commits or rolls back its own transactions; the
// window only collects the edited values and reopens its list afterwards.
//
// Where the rows live: STOQUER in the company database; the STOINT and STOASP rows
// of a query whose PERCORSO names another database in that database, which also keeps
// a copy of the query's STOQUER row. Codes are kept unique across both.
#include <QString>
#include <memory>
#include <optional>

#include "core/session/TDBRecordLocker.h"
#include "core/storico/ArchivioQuery.h"
#include "core/storico/RecordStoquer.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class Prompter;

// "Riassegna numero query" with a code that is not a whole number above zero.
inline const QString kCodiceNonNumerico =
    QStringLiteral("Il nuovo codice deve essere un numero intero maggiore di zero");

class StoricoAzioni {
public:
    // Interface states of the history view.
    enum Stato { Modifica = 0, Consultazione = 1, Inserimento = 2 };

    StoricoAzioni(fb::Database& ditta, Prompter& prompter,
                  ArchivioQuery archivio = ArchivioQuery());
    ~StoricoAzioni();
    StoricoAzioni(const StoricoAzioni&) = delete;
    StoricoAzioni& operator=(const StoricoAzioni&) = delete;

    Stato stato() const { return stato_; }
    // The code of the row being edited or inserted.
    int codiceInModifica() const { return codice_; }
    const ArchivioQuery& archivio() const { return archivio_; }

    // The stored row, read afresh; nothing when it is gone.
    std::optional<RecordStoquer> leggi(int codice);
    // Refresh and re-locate: `codice` is the current row of the list, nothing when the
    // list is empty ("Selezionare un record"); a row that is gone gives "Record
    // eliminato in un'altra sessione".
    bool Riposiziona(std::optional<int> codice);
    // Locks the row for this session ("Record impegnato in un'altra sessione" when
    // another one holds it). Any lock held before is dropped.
    bool Blocca(int codice);
    void Sblocca();

    // "Nuovo": a row with a new code, computed inside the insert; when another program
    // took the same code at the same moment the next one is tried. Enters the insert
    // state with the filter classifications copied into the row.
    std::optional<int> Nuovo(const QString& classificazione1 = {},
                             const QString& classificazione2 = {});
    // "Edit X": re-locate, lock, enter the edit state.
    bool Edit(std::optional<int> codice);
    // "Memorizza": asks before posting; copies CODICE, TITOLO, NOTE and TABELLA into
    // the STOQUER of the query's database; writes the row (its code may have changed
    // through CodicePerAltroDatabase) and enters the browse state.
    bool Memorizza(const RecordStoquer& record);
    // "Annulla": drops the edit; a row inserted by Nuovo is deleted again.
    void Annulla();
    // "Elimina": re-locate, lock, confirm; removes the whole chain of steps in the
    // query's database, then the STOQUER row. A missing database deletes nothing.
    bool Elimina(std::optional<int> codice);
    // "Duplica": a new STOQUER row with the same values and a copy of the chain under
    // new step codes. Answers the new code.
    std::optional<int> Duplica(std::optional<int> codice);
    // "Riassegna numero query": asks the new code, refuses a code in use, renumbers.
    std::optional<int> RiassegnaNumero(std::optional<int> codice);
    // RiassegnaCodiceStoQueryMultiDatabase: the code a row must take so that it is
    // free in both the company database and the one of `percorso` (the larger of the
    // two highest codes, plus 1). `attuale` when the path names no existing file.
    int CodicePerAltroDatabase(const QString& percorso, int attuale);
    // False, with the message, while a row is being edited or inserted.
    bool PuoChiudere();

    // The highest STOQUER code of the database, 0 when there is none.
    static int MassimoCodice(fb::Database& db);
    // Another program wrote the same key at the same moment: a new code and another
    // try put it right.
    static bool CodiceConteso(const fb::Error& e);

private:
    std::optional<int> inserisci(const RecordStoquer* valori, int minimo);
    void copiaInAltroDatabase(const RecordStoquer& r);
    void erroreInterno(const QString& azione, const std::exception& e);

    fb::Database* ditta_;
    Prompter* prompter_;
    ArchivioQuery archivio_;
    std::unique_ptr<fb::Transaction> trBlocco_;
    TDBRecordLocker blocco_;
    Stato stato_ = Consultazione;
    int codice_ = 0;
};

}  // namespace qg
