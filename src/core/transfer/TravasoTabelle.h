#pragma once
// Tables copied from one database (the origin) into another (the destination), and
// their structures compared ("&1. Compara", "&2. Travaso" of "Travaso Tabelle").
//
// Structure comes from the catalogue and is written by the one type-to-DDL mapper
// (GeneratoreDdl), each step run and committed by the DDL runner: the user domains a
// table uses first, then the table with its primary key and unique constraints; its
// other indexes after its rows; foreign keys and table CHECKs once every selected table
// is loaded. Rows are read forward-only as typed values, matched by column name, and
// written by CaricatoreRighe in a transaction of their own, committed per table; a
// refused row is logged and the next one copied.
//
// "Ricrea" keeps the destination's rows safe: they are first copied server-side into a
// backup table (its name has a "$", so no list shows it); on any failure or interrupt
// the new table is dropped, the old one made again from its own catalogue and refilled
// from the backup, which is dropped once the counts agree.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class Prompter;
class Progress;
class RegistroTravaso;
class Catalogo;
class GeneratoreDdl;
struct TabellaCatalogo;
struct CampoCatalogo;

struct OpzioniTravaso {
    bool azzera = true;        // "Azzera tab. in dest."
    bool ricrea = false;       // "Ricrea tab. in dest."
    bool creaMancanti = true;  // "Crea tab. mancanti in dest."
};

inline const QString kCompletataConErrori =
    QStringLiteral("Elaborazione completata con errori: vedere il Riepilogo");

class TravasoTabelle {
public:
    enum class Esito {
        Completato,
        CompletatoConErrori,  // a row refused, a table left out or a constraint not added
        Interrotto,
        NonEseguito,  // a check failed or the question was answered No
        Fallito,      // the statistics or an unexpected error ended the run
    };
    // When "Effettuare il travaso?" is asked: always (the window), or only when a
    // destination table that holds rows would be emptied or re-created (the batch
    // command, whose command line is the confirmation).
    enum class Conferma { Sempre, SeSovrascrive };
    // Where a test makes a run fail.
    enum class Fase { DopoEliminazione };

    TravasoTabelle(fb::Database* origine, fb::Database* destinazione, Prompter& prompter,
                   Progress& progress, RegistroTravaso& registro);
    ~TravasoTabelle();

    void setConferma(Conferma c) { conferma_ = c; }
    // Called with the row number and the table's total while rows are copied, when the
    // percentage changes.
    void setSuRiga(std::function<void(qint64, qint64)> f) { suRiga_ = std::move(f); }
    // Called at each phase of a table; a test throws fb::Error from it.
    void setGuasto(std::function<void(Fase, const QString&)> f) { guasto_ = std::move(f); }

    Esito compara(const QStringList& tabelle);
    Esito travasa(const QStringList& tabelle, const OpzioniTravaso& opzioni);

    // Of the last run.
    qint64 copiati() const { return copiati_; }
    qint64 rifiutati() const { return rifiutati_; }
    int escluse() const { return escluse_; }

    // The name of the backup table of `tabella` during a "Ricrea".
    static QString nomeCopia(const QString& tabella);
    // The column as "&1. Compara" sets it against the other side: its type and its
    // properties (DEFAULT, NOT NULL, COLLATE), as the mapper writes them.
    static QString tipoConfronto(const GeneratoreDdl& ddl, const CampoCatalogo& campo,
                                 QString* proprieta);

private:
    enum class Esito1 { Copiata, Esclusa, Interrotta };
    struct Contesto;

    bool confronta(const TabellaCatalogo& o, const TabellaCatalogo& d, const GeneratoreDdl& ddlO,
                   const GeneratoreDdl& ddlD);
    Esito1 travasaTabella(Contesto& c, const QString& nome, int n, int totale);
    // Rows of `nome` into the destination; false when interrupted (nothing kept).
    bool copiaRighe(Contesto& c, const TabellaCatalogo& o, const TabellaCatalogo& d,
                    qint64 totale, bool azzera, bool& esclusa);
    bool ddl(const QStringList& istruzioni, QString& errore, QString& istruzione);
    void ripristina(const TabellaCatalogo& vecchia, const GeneratoreDdl& ddlD, qint64 righe,
                    bool nuovaCreata);
    void elimina(const QString& tabella);
    void creaVincoli(Contesto& c);
    bool statistiche(const QStringList& tabelle);
    bool controlliPrima(const QStringList& tabelle, const OpzioniTravaso& o);
    qint64 conta(fb::Database& db, const QString& tabella);
    void guasto(Fase f, const QString& t) {
        if (guasto_) guasto_(f, t);
    }

    fb::Database* o_;
    fb::Database* d_;
    Prompter* prompter_;
    Progress* progress_;
    RegistroTravaso* reg_;
    Conferma conferma_ = Conferma::Sempre;
    std::function<void(qint64, qint64)> suRiga_;
    std::function<void(Fase, const QString&)> guasto_;
    qint64 copiati_ = 0;
    qint64 rifiutati_ = 0;
    int escluse_ = 0;
    bool errori_ = false;
};

}  // namespace qg
