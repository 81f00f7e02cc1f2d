/*
 * Runs a read definition step by step with MotoreQuery. A single step runs directly. A chain first
 * creates the semaphore tables and takes the user's QUERY_SUCC slot, then runs every step. Whether
 * the chain ends normally or throws, the engine is released, its default transaction committed,
 * the chain tables dropped and the slot freed. Each step except the last is materialised into its
 * level's chain table for the next step to query. The last step's rows go to the output or to the
 * result export; with soloSql, its composed SQL lines go to the output instead.
 */
#include "core/batch/EsecuzioneDefinizione.h"

#include "core/batch/UscitaRighe.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/export/EsportazioneRisultato.h"
#include "core/export/SorgenteRisultato.h"
#include "core/query/CatenaQuery.h"
#include "core/query/MotoreQuery.h"
#include "core/query/QueryCollegate.h"
#include "core/query/StoricoQuery.h"
#include "core/schema/EsecutoreDdl.h"
#include "core/session/TSemaforiSituazioni.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

void rilascia(MotoreQuery& motore) {
    // Called before the chain tables are dropped: the engine's result is released first, then any
    // open default transaction is committed.
    motore.rilascia();
    fb::Transaction& tr = motore.database().defaultTransaction();
    if (tr.active()) tr.commit();
}

}  // namespace

void EsecuzioneDefinizione::creaTabellaCatena(MotoreQuery& motore, const QString& nome) {
    CatenaQuery::CreaTabellaCatena(motore, nome);
}

void EsecuzioneDefinizione::eliminaTabelleCatena(int livelli) {
    // Drops levels 0 to livelli-1, e.g. 3 steps drop the tables of levels 0 and 1, since the last
    // step has no table.
    for (int l = 0; l < livelli; ++l) {
        EsecutoreDdl(*db_).esegui(QStringLiteral("DROP TABLE ") +
                                  MotoreQuery::nomeTabellaCatena(utente_, l));
    }
}

bool EsecuzioneDefinizione::esegui(const DefinizioneLetta& def, std::ostream& out, bool soloSql) {
    if (def.passi.empty()) {
        prompter_->warning(QStringLiteral("File di importazione query non completo."));
        return false;
    }
    MotoreQuery motore(*db_, *prompter_);
    // A single step uses no chain tables, so it needs no semaphore.
    if (def.passi.size() == 1) return eseguiPassi(motore, def, out, soloSql);

    // The chain tables belong to the user: one session at a time may step through them.
    TSemaforiSituazioni semaforo(nullptr, int16_t(utente_), *db_);
    QString messaggio;
    if (!semaforo.CreaTabelle(messaggio)) {
        prompter_->error(messaggio);
        return false;
    }
    // The slot name pads the user number to 4 digits, e.g. user 7 gives QUERY_SUCC_0007.
    if (!semaforo.Occupa(QStringLiteral("QUERY_SUCC_%1").arg(utente_, 4, 10, QChar(u'0')))) {
        prompter_->warning(kSemaforoSuccessive);
        return false;
    }
    bool ok = false;
    try {
        ok = eseguiPassi(motore, def, out, soloSql);
    } catch (...) {
        rilascia(motore);
        eliminaTabelleCatena(int(def.passi.size()) - 1);
        semaforo.Libera();
        throw;
    }
    rilascia(motore);
    eliminaTabelleCatena(int(def.passi.size()) - 1);
    semaforo.Libera();
    return ok;
}

bool EsecuzioneDefinizione::eseguiPassi(MotoreQuery& motore, const DefinizioneLetta& def,
                                        std::ostream& out, bool soloSql) {
    const int ultimo = int(def.passi.size()) - 1;
    for (int livello = 0; livello <= ultimo; ++livello) {
        const Definizione& passo = def.passi[size_t(livello)];
        ParametriEsecuzione p;
        p.livello = livello;
        p.tabellaPrincipale = def.tabella;
        p.storico = false;
        p.unione = StoricoQuery::flag(passo).unione;
        p.utente = utente_;
        progress_->log(QStringLiteral("Passo %1 di %2").arg(livello + 1).arg(ultimo + 1));
        // Only the last step is shown as SQL; the earlier steps still run, because the last step
        // queries their chain tables.
        const bool mostraSql = soloSql && livello == ultimo;
        motore.setModoCopia(mostraSql);
        // The rows written out are read once, in order, and not held.
        motore.setUnaDirezione(livello == ultimo && !soloSql && !esporta_);
        // The linked-query test runs before every executed step, but is skipped when only the last
        // step's SQL is composed.
        if (!mostraSql && !TestQueryCollegate(*db_, *prompter_, passo)) return false;
        if (!motore.EseguiInterrogazione(passo, p)) return false;
        // With 3 steps, levels 0 and 1 are written to chain tables and level 2 is the result.
        if (livello < ultimo)
            creaTabellaCatena(motore, MotoreQuery::nomeTabellaCatena(utente_, livello));
    }
    if (soloSql) {
        for (const QString& riga : motore.sql()) out << riga.toUtf8().toStdString() << '\n';
        out.flush();
        return true;
    }
    if (esporta_) {
        // The export gets its own copy of the options.
        OpzioniEsportazione o = *esporta_;
        auto sorgente = creaSorgenteRisultato(motore);
        EsportazioneRisultato e(*prompter_, *progress_);
        e.setDatabase(db_);
        return e.esegui(*sorgente, o) == EsportazioneRisultato::Esito::Riuscito;
    }
    UscitaRighe uscita(out);
    // The result is either a local table or a dataset; the dataset is rewound to its first row
    // before writing.
    if (motore.risultatoLocale()) {
        uscita.scrivi(motore.tabellaLocale(), *progress_);
    } else {
        motore.risultato().first();
        uscita.scrivi(motore.risultato(), *progress_);
    }
    // Rows cut short by a stop are no result.
    return !progress_->stopRequested();
}

}  // namespace qg
