#pragma once
// A stored query and its chain of successive steps, as the query window moves
// along it: every step after the first queries the result of the step before,
// materialised in the table TMP_RSUCC<user>_<level> of the queried database. The
// steps live in the history: (area, query code) for the first, (2000, step code)
// for the others, linked by their "QUERY SUCCESSIVA" and "QUERY PRECEDENTE" rows.
#include <QString>

#include "core/query/MotoreQuery.h"
#include "core/query/RigaDefinizione.h"

namespace qg {

class Prompter;

inline const QString kSoloUltimaSuccessiva =
    QStringLiteral("Attenzione: Si può eliminare soltanto l'ultima query successiva!");
inline const QString kAggiornareStorico = QStringLiteral("Aggiornare lo storico interrogazioni?");
inline const QString kModificaImpossibile = QStringLiteral(
    "Attenzione: non è possibile eseguire le modifiche apportate;Ripristino la query iniziale "
    "cancellando tali cambiamenti?");

class CatenaQuery {
public:
    // The first step of the stored query (area, code) on its table; its stored
    // definition is loaded when there is one, else `iniziale` is kept.
    CatenaQuery(MotoreQuery& motore, Prompter& prompter, int utente, const QString& tabella,
                int area, double codice, const Definizione& iniziale);

    Definizione& definizione() { return def_; }
    int livello() const { return livello_; }
    double codicePasso() const { return codicePasso_; }
    // The step being edited: (area, code) at level 0, else (2000, step code).
    int areaCorrente() const { return livello_ > 0 ? kAreaPassiSuccessivi : area_; }
    double codiceCorrente() const { return livello_ > 0 ? codicePasso_ : codice_; }
    ParametriEsecuzione parametri() const;

    // Prepares the linked queries and runs the current step (history mode: the
    // stored look is applied).
    bool esegui();
    // Saves the current step's definition.
    void salva();

    // PassaAQuerySuccessiva: materialises the current result and moves to the
    // successive step, creating it (one shown row per result field) when missing.
    bool PassaAQuerySuccessiva();
    // PassaAQueryPrecedente: back to the previous step; with `chiedi`, a changed
    // definition is saved when the person agrees.
    bool PassaAQueryPrecedente(bool chiedi);
    // EliminaUltimaQuerySuccessiva: removes the current step when it is the last of
    // the chain and goes back to the previous one.
    bool EliminaUltimaQuerySuccessiva();
    // ValidazioneNuovaRisposta: after the current step changed, checks that its
    // successive step still fits the new result, rebuilding or refusing as needed.
    // True when the caller may go on. The current step must have been run.
    bool ValidazioneNuovaRisposta();

    // DROP TABLE of the chain tables of levels 0 to 30 of this user (errors ignored).
    void eliminaTabelleCatena();
    // The chain table of the current level, created with the result's fields and
    // filled by the result's SQL without its order.
    void creaTabellaCatena();
    // The same into a table of the given name (an existing one is dropped first).
    void creaTabellaRisultato(const QString& nome) { CreaTabellaCatena(*motore_, nome); }
    // Creates (dropping it first) the table `nome` with the columns of the
    // engine's current result and fills it with the result's SELECT, after
    // releasing the result and committing the default transaction.
    static void CreaTabellaCatena(MotoreQuery& motore, const QString& nome);
    // The same into a table of another database: the table is created there and the
    // rows of the result's SELECT are streamed into it by a prepared insert, in one
    // transaction (a failure leaves no half-filled table).
    static void CopiaTabellaCatena(MotoreQuery& motore, fb::Database& destinazione,
                                   const QString& nome);
    // OttieniUltimaRisposta: runs the chain from the current step to its last step,
    // whose result stays open.
    bool OttieniUltimaRisposta();

private:
    void rilasciaRisultato();
    bool carica(int area, double codice);

    MotoreQuery* motore_;
    Prompter* prompter_;
    int utente_;
    QString tabella_;
    int area_;
    double codice_;
    Definizione def_;
    int livello_ = 0;
    double codicePasso_ = 0;
};

}  // namespace qg
