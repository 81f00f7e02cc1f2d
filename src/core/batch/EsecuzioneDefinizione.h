#pragma once
// Runs a query definition read from a file, as the query window runs a stored query,
// without touching the history: the engine composes each step; a chain of successive
// steps runs to its last step under the successive-query semaphore of the user, every
// step but the last materialised in its chain table; the last step's rows (or its
// composed SELECT lines) are written out.
#include <QStringList>
#include <ostream>

#include "core/batch/DefinizioneLetta.h"
#include "core/export/OpzioniEsportazione.h"

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class Progress;
class MotoreQuery;

inline const QString kSemaforoSuccessive = QStringLiteral(
    "ATTENZIONE: SI STA PROVANDO AD OPERARE CON LE QUERY SUCCESSIVE CON LO STESSO UTENTE SUGLI "
    "STESSI "
    "ARCHIVI.\rQUESTA OPERATIVITA' NON E' AMMESSA E PROVOCA UN BLOCCO DI TUTTE LE SESSIONI "
    "COINVOLTE.\rSI "
    "PREGA DI CHIUDERE TUTTE LE ISTANZE DEL GESTIONALE APERTE CON L'UTENTE CORRENTE E POI DOPO "
    "AVERLE "
    "RIAPERTE DI OPERARE CON UNA SOLA DI ESSE CON LE QUERY SUCCESSIVE.");

class EsecuzioneDefinizione {
public:
    EsecuzioneDefinizione(fb::Database& db, Prompter& prompter, Progress& progress, int utente = 0)
        : db_(&db), prompter_(&prompter), progress_(&progress), utente_(utente) {}

    // Runs the definition and writes the last step's rows to `out`; with `soloSql`
    // writes the SELECT lines the engine composes for the last step instead (the
    // steps before it still run, since it queries their result). False after the
    // system's message when a step fails.
    bool esegui(const DefinizioneLetta& def, std::ostream& out, bool soloSql);

    // The last step's rows go through the result export with these options instead
    // of to the output (nothing: to the output).
    void setEsportazione(const OpzioniEsportazione* opzioni) { esporta_ = opzioni; }

    // The chain table of a level, created from the current result of the engine.
    static void creaTabellaCatena(MotoreQuery& motore, const QString& nome);

private:
    bool eseguiPassi(MotoreQuery& motore, const DefinizioneLetta& def, std::ostream& out,
                     bool soloSql);
    void eliminaTabelleCatena(int livelli);

    fb::Database* db_;
    Prompter* prompter_;
    Progress* progress_;
    int utente_;
    const OpzioniEsportazione* esporta_ = nullptr;
};

}  // namespace qg
