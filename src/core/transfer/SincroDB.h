#pragma once
// "Sincro database": jobs that keep a table of another Firebird database aligned with
// a table of a third one, inserting every origin row whose primary key the destination
// lacks. Existing destination rows are never changed or deleted.
//
// The jobs live in STOAGGSINCRODBFAST of the company database. The engine TSincroDB
// checks one job (Verifica) on two connections of its own and runs it (Esegui); a job
// copies all its missing rows or none.
//
// How the rows travel: when both databases sit on one server (both local, or one host
// and port) a single EXECUTE BLOCK on the destination reads the origin through EXECUTE
// STATEMENT ... ON EXTERNAL, the credentials bound as parameters (never in the text),
// and inserts the rows whose key is missing. Otherwise, or when the server refuses
// that, the origin is streamed in key order and each row is sent by CaricatoreRighe as
// an insert unless the key is there, so that key equality is the destination's own.
// Only the columns both tables share are written.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/session/AttivaDatabase.h"
#include "core/session/DatabaseEsterno.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class Progress;
class Prompter;

inline const QString kTabellaSincro = QStringLiteral("STOAGGSINCRODBFAST");
inline const QString kGiraTuttiMancanti =
    QStringLiteral("GIRA TUTTI RECORD MANCANTI SU BASE CHIAVE PRIMARIA");
// The processing types offered, the first one for a new job.
inline const QStringList kTipiElaborazioneSincro = {kGiraTuttiMancanti};

// One stored job.
struct LavoroSincro {
    int codice = 0;
    QString titolo;
    QString dbOrigine, tabellaOrigine;
    QString dbDestinazione, tabellaDestinazione;
    QString note;
    QString tipoElaborazione;
    bool abilitata = true;
};

// The job table: created when missing (true when it is there afterwards), and read.
// Errors of the server are thrown as fb::Error.
bool CreaTabellaSincro(fb::Database& db, fb::Transaction& tr);
std::vector<LavoroSincro> LeggiLavoriSincro(fb::Database& db, fb::Transaction& tr,
                                            bool soloAbilitati);
inline const QString kErroreCreaTabellaSincro =
    QStringLiteral("Errore interno di CREATE: impossibile creare la tabella STOAGGSINCRODBFAST");

class TSincroDB {
public:
    // How the missing rows travel.
    enum class Via { Automatica, Insiemi, ABlocchi };

    TSincroDB(Credenziali credenziali = Credenziali::predefinite(), Paths::Mapping mapping = {});
    // Rolls back any open transaction and disconnects both databases.
    ~TSincroDB();
    TSincroDB(const TSincroDB&) = delete;
    TSincroDB& operator=(const TSincroDB&) = delete;

    bool GiraMancanti = false;
    QString DBOrigine, TabellaOrigine;
    QString DBDestinazione, TabellaDestinazione;
    // Shows the progress of the rows and is asked whether to stop; optional.
    Progress* BarraAvanzamento = nullptr;
    // The origin's primary-key columns in key order, after Verifica.
    QStringList ChiavePrimaria;

    void carica(const LavoroSincro& lavoro);

    // Each answers false with the error text in `errore`.
    bool Verifica(QString& errore);
    bool Esegui(QString& errore);
    bool GiraRecordMancanti(QString& errore);

    void setVia(Via via) { via_ = via; }
    // Of the last run: the way the rows went, the rows inserted, whether it was stopped.
    Via viaUsata() const { return viaUsata_; }
    qint64 inseriti() const { return inseriti_; }
    bool interrotto() const { return interrotto_; }

    // The columns the last Verifica found in both tables (destination order).
    const QStringList& colonne() const { return colonne_; }

private:
    void chiudi() noexcept;
    bool stessoServer(QString& origineSulServer) const;
    // True when the rows went in; false with `rifiutato` when the server refused the
    // statement itself (the caller then sends them in batches).
    bool insiemi(const QString& origineSulServer, QString& errore, bool& rifiutato);
    bool aBlocchi(QString& errore);
    void percento(int p);

    Credenziali credenziali_;
    DatabaseEsterno esterno_;
    std::unique_ptr<fb::Database> origine_, destinazione_;
    std::unique_ptr<fb::Transaction> trOrigine_, trDestinazione_;
    QString tabO_, tabD_;  // the tables as the catalogues name them
    QStringList colonne_;
    Via via_ = Via::Automatica;
    Via viaUsata_ = Via::Automatica;
    qint64 inseriti_ = 0;
    bool interrotto_ = false;
};

// "Elabora": every enabled job of the company database checked, then (after the
// question) run in CODICE order, through the prompter's messages. `progress` shows
// "Elaborazione n di N" as its status and the rows of the job as its percentage; a
// stop rolls back the job in progress and ends the run (jobs done before stay done).
enum class EsitoSincro { Completata, NessunLavoro, NonEseguibile, Annullata, Fallita, Interrotta };
EsitoSincro EseguiElaborazioniSincro(fb::Database& ditta, fb::Transaction& tr, TSincroDB& motore,
                                     Prompter& prompter, Progress& progress);

// The messages of a job that failed its check or its run.
QString MessaggioNonEseguibile(const LavoroSincro& l, const QString& errore);
QString MessaggioFallita(const LavoroSincro& l, const QString& errore);

}  // namespace qg
