#pragma once
// "Aggiornamenti da FDB a BDE": a Paradox table updated from a table of the company
// database by a stored script (see ScriptAggiornamento, the FdbBde keywords). Jobs
// live in STOAGGFDBBDE of the company database.
//
// The run reads the origin query whole (in a read-only snapshot), then takes the
// Paradox table through a px::WriteSession: the table is held exclusively (a table
// another program holds is refused), read whole, its rows located through the
// session's in-memory index of typed key values, changed or appended in memory and
// the recalculations applied; only then is the whole table written anew beside the
// old files and put in their place. An interruption or a failure leaves the files
// byte-identical ("Nessuna modifica salvata") and the counters at 0: they always
// equal what was saved. A row whose value a field cannot take, or whose key another
// row holds, fails alone.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/common/Paths.h"
#include "core/transfer/AggiornamentoFdb.h"
#include "core/transfer/ScriptAggiornamento.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class Prompter;
class Progress;

inline const QString kTabellaAggFdbBde = QStringLiteral("STOAGGFDBBDE");

struct LavoroAggFdbBde {
    int codice = 0;
    QString titolo;
    QString tabellaFdb;    // NOMETABELLAFDB
    QString tabellaPx;     // NOMETABELLAPX: the file name with its extension
    QString percorsoPx;    // PERCORSOTABELLAPX: the folder, as stored
    QString note;
    QString script;
    bool ignoraControllo = false;  // "Ignora controllo validità campi per il ricalcolo campo PX"
};

// The job table: created when missing. Errors of the server are thrown as fb::Error.
void CreaTabellaAggFdbBde(fb::Database& db, fb::Transaction& tr);
std::vector<LavoroAggFdbBde> LeggiLavoriAggFdbBde(fb::Database& db, fb::Transaction& tr);
inline const QString kErroreCreaTabellaAggFdbBde =
    QStringLiteral("Errore interno di CREATE: impossibile creare la tabella STOAGGFDBBDE");

class AggiornamentoFdbBde {
public:
    enum class Esito { Terminata, Interrotta, NonEseguita };
    using Conteggi = AggiornamentoFdbFdb::Conteggi;

    // `ditta`: the company database; `mappatura`: [PercorsiLinux], for the stored folder.
    AggiornamentoFdbBde(fb::Database& ditta, Prompter& prompter, Progress& progress,
                        std::function<void(const QString&)> registro, Paths::Mapping mappatura = {});

    // The script check (A): Corretto, or Bloccante with the finding. A Paradox table
    // that cannot be opened (locked, damaged) is Bloccante with the layer's message
    // and `erroreTabella` set.
    ControlloAggiornamento controlla(const LavoroAggFdbBde& lavoro);
    bool erroreTabella() const { return erroreTabella_; }
    // The run (B): the check, the origin rows, the Paradox rows, the recalculations,
    // the new files in place, the counters.
    Esito esegui(const LavoroAggFdbBde& lavoro);

    const Conteggi& conteggi() const { return conteggi_; }
    const ScriptAggiornamento& script() const { return script_; }
    // The local folder of the job's Paradox table.
    QString cartella(const LavoroAggFdbBde& lavoro) const;

private:
    void log(const QString& riga) {
        if (registro_) registro_(riga);
    }

    fb::Database* db_;
    Prompter* prompter_;
    Progress* progress_;
    std::function<void(const QString&)> registro_;
    Paths::Mapping mappatura_;
    ScriptAggiornamento script_;
    QString tabFdb_;        // as the catalogue names it
    QStringList campiPx_;   // the Paradox table's fields
    bool erroreTabella_ = false;
    Conteggi conteggi_;
};

}  // namespace qg
