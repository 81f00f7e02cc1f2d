#pragma once
// The instruction table and the chain table of one maintenance mode (0: DBMANUT and
// MANUTCONC, 1: DBMANUT1 and MANUTCONC1, 2: DBMANUT2 and MANUTCONC2): their creation
// and upgrade at opening, and every read and write of their rows. Values are always
// bound; each write runs in a transaction of its own (or the caller's) and commits.
//
// Layout of an instruction table made here: CODICE INTEGER NOT NULL (primary key),
// TABELLA VARCHAR(31), DATACREAZIONEISTRUZIONE DATE, TIPOISTRUZIONE VARCHAR(14),
// SQL and COMMENTO text blobs, VERIFICA VARCHAR(100). Older tables whose blobs are
// binary keep them: their bytes are code page 1252 text, read and written as such.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "core/maintenance/IstruzioneManutenzione.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class Prompter;

class ArchivioManutenzioni {
public:
    ArchivioManutenzioni(fb::Database& db, int modo);

    static QString tabellaIstruzioni(int modo);
    static QString tabellaConcatenamenti(int modo);
    fb::Database& db() { return *db_; }
    int modo() const { return modo_; }
    const QString& tabella() const { return tabella_; }
    const QString& tabellaConc() const { return conc_; }

    // Creates the instruction table when it is missing, the chain table after "Tabella
    // <T> mancante. Verrà creata", upgrades an instruction table whose CODICE is text
    // and widens a TABELLA shorter than 31 characters. False after the system's message.
    bool apri(Prompter& prompter);

    // Every instruction in CODICE order.
    std::vector<IstruzioneManutenzione> istruzioni();
    std::optional<IstruzioneManutenzione> istruzione(int codice);
    bool esiste(int codice);
    // The highest number + 1 (1 for an empty table).
    int prossimoCodice();
    // The latest DATACREAZIONEISTRUZIONE, invalid when the table has none.
    QDate ultimaData();

    void inserisci(fb::Transaction& tr, const IstruzioneManutenzione& i);
    void inserisci(const IstruzioneManutenzione& i);
    void aggiorna(const IstruzioneManutenzione& i);
    void elimina(int codice);

    std::vector<Concatenamento> concatenamenti();
    // The instructions chained to `codice`, in number order.
    QList<int> concatenateA(int codice);
    void inserisci(fb::Transaction& tr, const Concatenamento& c);
    void aggiungiConcatenamento(const Concatenamento& c);
    void eliminaConcatenamento(const Concatenamento& c);

    // The support table of an upgrade: "<T>_APPOGGIO".
    QString tabellaAppoggio() const { return tabella_ + QStringLiteral("_APPOGGIO"); }

private:
    bool creaIstruzioni(Prompter& prompter);
    bool creaConcatenamenti(Prompter& prompter);
    bool aggiornaTracciato(Prompter& prompter);
    QString ddlIstruzioni(const QString& nome) const;

    fb::Database* db_;
    int modo_;
    QString tabella_;
    QString conc_;
    bool sqlBinario_ = false;
    bool commentoBinario_ = false;
};

}  // namespace qg
