#pragma once
// The one row loader of the system: writes rows of typed values into one table with
// one operation (insert; update, insert-or-update or delete by key).
//
// On the embedded engine every row is one execute of a statement prepared once. Over
// a server, where each execute is a round trip, rows travel in blocks: one EXECUTE
// BLOCK of n rows, prepared once per size and sized from the row's width so that its
// text and its message stay within what any server accepts. A block that fails was
// undone whole by the server and is sent again row by row, so that every refused row
// is reported with its tag, the server's text and its key, while the good rows of the
// block are kept and the counts stay exact.
//
// Values are bound as they are: a number, a date or a text for a column of another
// type is converted by the server exactly as it would convert the same literal (the
// SQL dump import hands its values over as text). NULL, BLOBs, NUMERIC exact values,
// 64-bit integers, dates and text in the connection character set arrive unchanged.
//
// The transaction is the caller's: the loader never commits, except every N rows when
// asked to; the caller commits or rolls back at the end. Errors that make the whole
// load impossible (a statement that does not prepare, a lost connection) are thrown as
// fb::Error from aggiungi() or termina().
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/bulk/IstruzioniCaricamento.h"
#include "core/bulk/RigaRifiutata.h"
#include "fb/Value.h"

namespace fb {
class Database;
class Error;
class Transaction;
class Statement;
class Param;
}  // namespace fb

namespace qg {

class Progress;

class CaricatoreRighe {
public:
    using Operazione = OperazioneCaricamento;
    // How rows travel: as the connection suits (embedded row by row, a server in
    // blocks), or always one way.
    enum class Invio { Automatico, RigaPerRiga, ABlocchi };
    enum class Stato {
        InCorso,
        Concluso,         // every row was sent (some may have been refused)
        FermatoSuErrore,  // the first refused row stopped the load, as asked
        Interrotto,       // a stop was requested, or the server cancelled the statement
    };
    struct Conteggi {
        qint64 inserite = 0;
        qint64 aggiornate = 0;
        qint64 eliminate = 0;
        qint64 rifiutate = 0;
        qint64 presenti = 0;  // InserisciSeAssente: rows whose key was there already
    };
    // What one row did, as the server reports it.
    struct EsitoRiga {
        qint64 inserite = 0;
        qint64 aggiornate = 0;
        qint64 eliminate = 0;
        bool presente = false;  // its key was there: nothing written
    };

    // `colonne`: the columns each row gives a value for, in that order; `chiave`: the
    // key columns among them (for an insert only to report refused rows).
    CaricatoreRighe(fb::Database& db, fb::Transaction& tr, const QString& tabella,
                    const QStringList& colonne, Operazione operazione = Operazione::Inserisci,
                    const QStringList& chiave = {});
    CaricatoreRighe(fb::Database& db, fb::Transaction& tr, const QString& tabella,
                    const QStringList& colonne, Operazione operazione, const QStringList& chiave,
                    const OpzioniCaricamento& opzioni);
    ~CaricatoreRighe();
    CaricatoreRighe(const CaricatoreRighe&) = delete;
    CaricatoreRighe& operator=(const CaricatoreRighe&) = delete;

    void setInvio(Invio invio) { invio_ = invio; }
    // The first refused row stops the load (the rows before it stay written).
    void setFermaAlPrimoErrore(bool ferma) { fermaAlPrimoErrore_ = ferma; }
    // A commit (retaining) after every `righe` rows; 0, the default, never.
    void setCommitOgni(qint64 righe) { commitOgni_ = righe; }
    // Asked between blocks (between rows when they go one by one) whether to stop.
    void setProgress(Progress* progress) { progress_ = progress; }
    // Called for each refused row as soon as it is known, in the order of the rows.
    void setSuRifiuto(std::function<void(const RigaRifiutata&)> f) { suRifiuto_ = std::move(f); }
    // Called for each row the server took, in the order of the rows, with what it did:
    // for inserts always; for updates and deletes when the options asked for esiti.
    void setSuEsito(std::function<void(qint64 etichetta, const EsitoRiga&)> f) {
        suEsito_ = std::move(f);
    }

    // One row, its values in the order of the columns. Rows of a block are written when
    // the block is full, so their outcome may come with a later row or with termina().
    // False once the load has stopped (see stato()): further rows are ignored.
    bool aggiungi(const std::vector<fb::Value>& valori, qint64 etichetta);
    bool aggiungi(std::vector<fb::Value>&& valori, qint64 etichetta);
    // Writes the rows still waiting; true when the load is Concluso.
    bool termina();

    Stato stato() const noexcept { return stato_; }
    const Conteggi& conteggi() const noexcept { return conteggi_; }
    const std::vector<RigaRifiutata>& rifiutate() const noexcept { return rifiutate_; }
    // Rows per block of this load (1 when they go one by one); known after the first row.
    int righePerBlocco() const noexcept { return righePerBlocco_; }

private:
    struct Riga {
        std::vector<fb::Value> valori;
        qint64 etichetta;
    };
    struct Preparata;  // a prepared statement with its parameters

    void prepara();
    int calcolaRighePerBlocco();
    int larghezzaMessaggio();
    Preparata& blocco(int righe);
    bool fermaRichiesto();
    // Sends the waiting rows (all of them, or as many as fill blocks).
    bool invia(bool tutte);
    bool eseguiBlocco(size_t primo, int righe);
    bool eseguiRiga(const std::vector<fb::Value>& valori, qint64 etichetta);
    // Counts what the statement of `righe` rows did; etichetta(r) is row r's tag.
    template <typename Etichetta>
    void conta(fb::Statement& st, int righe, Etichetta etichetta);
    // The outcome of one row from the number its statement returned.
    void esito(qint64 etichetta, int64_t codice);
    bool rifiuta(const std::vector<fb::Value>& valori, qint64 etichetta, const fb::Error& e);
    // Counts rows towards the next commit, and commits when they reach it.
    void dopoRighe(int righe);

    fb::Database* db_;
    fb::Transaction* tr_;
    QString tabella_;
    IstruzioniCaricamento istruzioni_;
    Invio invio_ = Invio::Automatico;
    bool fermaAlPrimoErrore_ = false;
    qint64 commitOgni_ = 0;
    Progress* progress_ = nullptr;
    std::function<void(const RigaRifiutata&)> suRifiuto_;
    std::function<void(qint64, const EsitoRiga&)> suEsito_;

    Stato stato_ = Stato::InCorso;
    Conteggi conteggi_;
    std::vector<RigaRifiutata> rifiutate_;
    int righePerBlocco_ = 0;  // 0 until prepared
    qint64 dalCommit_ = 0;
    std::unique_ptr<Preparata> riga_;
    std::map<int, std::unique_ptr<Preparata>> blocchi_;
    std::vector<Riga> inAttesa_;
};

}  // namespace qg
