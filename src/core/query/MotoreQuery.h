#pragma once
// The engine of the generic query: composes the SELECT statement of a definition,
// runs it on the database of the queried table, computes the procedural columns
// (running sums, integer parts) on the client, and applies the stored look of the
// step (field labels, widths, visibility, positions and the order of the grouping
// codes).
//
// The result is a dataset on the database's default transaction; when procedural
// columns were asked for, the rows are copied into a local table that holds them
// too, and that table is the result to show.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/common/MemTable.h"
#include "core/query/CatalogoQuery.h"
#include "core/query/CodiciRaggruppamento.h"
#include "core/query/RigaDefinizione.h"
#include "core/query/StoricoQuery.h"

namespace fb {
class Database;
class Dataset;
}  // namespace fb

namespace qg {

class Prompter;

inline const QString kErroreOrdinamentoSomma =
    QStringLiteral("Errore impostazioni campi ordinamento! Verificare e correggere");

// What a run needs to know besides the definition.
struct ParametriEsecuzione {
    int livello = 0;            // chain level: 0 for the first step
    QString tabellaPrincipale;  // the queried table
    double codicePasso = 0;     // step code of the current successive step
    int area = kAreaQuery;      // area of the query's own step
    double codice = 0;          // query code
    bool storico = false;       // history mode: the stored look is applied
    bool unione = false;        // the definition is a union of blocks
    int utente = 0;             // user number, for the chain tables
};

// A procedural column of a CALC: SOMMAPROG(field,order...) AS name or
// INTEROVKS(field) AS name (blanks ignored; no "AS" gives "XXXXXX").
struct VoceProcedurale {
    QString campo;
    QString ordine;  // the order fields of a running sum, joined by ","
    QString nome;
    static VoceProcedurale leggi(const QString& testo);
};

class MotoreQuery {
public:
    MotoreQuery(fb::Database& db, Prompter& prompter);
    ~MotoreQuery();
    MotoreQuery(const MotoreQuery&) = delete;
    MotoreQuery& operator=(const MotoreQuery&) = delete;

    fb::Database& database() { return *db_; }
    fb::Dataset& risultato() { return *risultato_; }
    // The SQL of the result as lines, with the order appended by a look.
    const QStringList& sql() const { return sql_; }
    // Procedural columns were computed: the rows to show are those of the local table.
    bool risultatoLocale() const { return locale_; }
    const MemTable& tabellaLocale() const { return tabellaLocale_; }
    CodiciRaggruppamento& raggruppa() { return raggruppa_; }
    bool ordineAggiunto() const { return ordineAggiunto_; }

    // Copy mode: the statement is not run; its text, every "'" doubled, is kept for
    // the clipboard.
    void setModoCopia(bool on) { modoCopia_ = on; }
    // The next result read once forward and not held (a batch writing its rows out):
    // the rows can then be read only in order, once.
    void setUnaDirezione(bool on) { unaDirezione_ = on; }
    const QString& testoCopia() const { return testoCopia_; }

    // The name of a chain result table: TMP_RSUCC + user (4 digits) + "_" + level.
    static QString nomeTabellaCatena(int utente, int livello);
    // The table a step at this level queries.
    static QString tabellaInterrogata(const ParametriEsecuzione& p);

    // Interroga: composes and opens one SELECT over the rows first..last (positions,
    // 0-based). False when the composition or the open fails (nothing is shown).
    bool Interroga(int primo, int ultimo, const Definizione& def, const QString& tabella);
    // EseguiInterrogazione: runs the definition (one SELECT, or the union of its
    // blocks); on failure shows "Si prega di verificare la sintassi delle condizioni
    // o dei collegamenti", the server's reason (when it gave one) on the next line, or,
    // for a lost connection, "Connessione al database persa". In history mode the stored look of the step is applied
    // when it fits the result.
    bool EseguiInterrogazione(const Definizione& def, const ParametriEsecuzione& p);

    // The step's stored look names exactly the result's fields.
    bool EsisteAspettoCompatibile(int area, double codice);
    // Loads the step's grouping codes, orders the result by them and applies the
    // stored labels, widths, visibility and positions.
    void RecuperaAspettodaStorico(int area, double codice);
    // Orders the result by the current grouping codes: the SQL loses any order a
    // look appended before, gets the new one and is opened again. With no sorted
    // field a previously appended order is just removed. False when the reopen fails.
    bool ApplicaOrdinamento();
    // SalvaAspetto: one look row per result field, in field order.
    std::vector<RigaAspetto> SalvaAspetto() const;
    // The names of the result's fields (of the local table when it is the result).
    QStringList nomiCampiRisultato() const;
    // Closes the result and lets go of its statement, so that the tables it read
    // can be dropped.
    void rilascia();

private:
    bool apri(const QStringList& linee);
    bool calcolaProcedurali(const QStringList& somme, const QStringList& interi);

    fb::Database* db_;
    Prompter* prompter_;
    std::unique_ptr<fb::Dataset> risultato_;
    QString erroreServer_;  // the message for the last failed open, the server's reason in it
    QStringList sql_;
    bool modoCopia_ = false;
    bool unaDirezione_ = false;
    QString testoCopia_;
    bool locale_ = false;
    MemTable tabellaLocale_;
    CodiciRaggruppamento raggruppa_;
    bool ordineAggiunto_ = false;
};

}  // namespace qg
