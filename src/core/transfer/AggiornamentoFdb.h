#pragma once
// "Aggiornamenti da FDB a FDB": a table of another Firebird database (the destination)
// updated from a table of the company database (the origin) by a stored script (see
// ScriptAggiornamento). Jobs live in STOAGGFDBFDB of the company database.
//
// The run reads the origin query once (in a read-only snapshot, so an expression of
// the script cannot write), and for each row looks the destination row up, updates or
// adds it; lookup, UPDATE and INSERT are prepared once and take the row's values
// bound by their own types, so that quotes, large numbers and dates arrive exact. A
// row the destination refuses is undone alone (a statement fails whole) and logged;
// the rows before and after it stay. The recalculations run in the same transaction
// and one explicit commit ends the run; "Interrompi" rolls the whole run back. The
// counters always equal what was committed.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/transfer/ScriptAggiornamento.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class Prompter;
class Progress;

inline const QString kTabellaAggFdbFdb = QStringLiteral("STOAGGFDBFDB");

struct LavoroAggFdbFdb {
    int codice = 0;
    QString titolo;
    QString tabellaOrigine;        // NOMETABELLAFDB1
    QString archivioDestinazione;  // ARCHIVIOTABELLAFDB2
    QString tabellaDestinazione;   // NOMETABELLAFDB2
    QString note;
    QString script;
    bool ignoraControllo = false;  // "Ignora controllo validità campi origine"
};

// The job table: created when missing. Errors of the server are thrown as fb::Error.
void CreaTabellaAggFdbFdb(fb::Database& db, fb::Transaction& tr);
std::vector<LavoroAggFdbFdb> LeggiLavoriAggFdbFdb(fb::Database& db, fb::Transaction& tr);
inline const QString kErroreCreaTabellaAggFdbFdb =
    QStringLiteral("Errore interno di CREATE: impossibile creare la tabella STOAGGFDBFDB");

// The outcome of the script check.
struct ControlloAggiornamento {
    enum class Esito { Corretto, NonBloccante, Bloccante };
    Esito esito = Esito::Corretto;
    QString segnalazione;
};

class AggiornamentoFdbFdb {
public:
    enum class Esito { Terminata, Interrotta, NonEseguita };
    struct Conteggi {
        qint64 aggiornati = 0, aggiunti = 0, falliti = 0, presenti = 0;
        qint64 totale() const { return aggiornati + aggiunti + falliti + presenti; }
    };

    // `origine`: the company database; `destinazione`: the other one, connected.
    AggiornamentoFdbFdb(fb::Database& origine, fb::Database& destinazione, Prompter& prompter,
                        Progress& progress, std::function<void(const QString&)> registro);

    // The script check (A) on `lavoro`; the parsed script is kept for the run.
    ControlloAggiornamento controlla(const LavoroAggFdbFdb& lavoro);
    // The run (B) of `lavoro`: the check, the question on a non-blocking finding
    // ("Continuare lo stesso?"), the rows, the recalculations, the commit, the counters.
    Esito esegui(const LavoroAggFdbFdb& lavoro);

    const Conteggi& conteggi() const { return conteggi_; }
    const ScriptAggiornamento& script() const { return script_; }

private:
    void log(const QString& riga) {
        if (registro_) registro_(riga);
    }

    fb::Database* o_;
    fb::Database* d_;
    Prompter* prompter_;
    Progress* progress_;
    std::function<void(const QString&)> registro_;
    ScriptAggiornamento script_;
    QString tabO_, tabD_;  // as the catalogues name them
    QString generatore_;
    QStringList colonneD_;
    Conteggi conteggi_;
};

}  // namespace qg
