/*
 * Builds the state of one query step from its definition flags and its chain level, then answers
 * each advanced action with its first refusal or an empty text. verifica reads only that Stato, so
 * the state must be rebuilt whenever the definition or the level changes.
 */
#include "core/query/ElabAvanzate.h"

#include "core/query/StoricoQuery.h"

namespace qg {

ElabAvanzate::Stato ElabAvanzate::Stato::di(const Definizione& def, int livello) {
    const FlagDefinizione f = StoricoQuery::flag(def);
    Stato s;
    s.bloccata = f.bloccata;
    s.unione = f.unione;
    // Any step below level 0 counts as successive even when the flag is off.
    s.successiva = f.successiva || livello > 0;
    s.catena = f.catena;
    s.livello = livello;
    return s;
}

QString ElabAvanzate::verifica(Azione a, const Stato& s) {
    switch (a) {
    case Azione::CampiVisibili:
        if (s.bloccata) return kMsgOperazioneBloccata;
        if (s.successiva) return kMsgQuerySuccessivaNoCampi;
        return {};
    case Azione::Blocca:
        return s.unione ? kMsgQueryAffiancata : QString();
    case Azione::AggiungiUnione:
        return s.bloccata ? QString() : kMsgDeveEssereBloccata;
    case Azione::TogliUnione:
        return s.unione ? QString() : kMsgAlmenoUnAffiancamento;
    case Azione::Precedente:
        if (!s.successiva) return kMsgNonSuccessiva;
        if (s.livello == 0) return kMsgNessunaPrecedente;
        return {};
    case Azione::EliminaSuccessiva:
        // The checks run in order and the first one that fails is returned. At level 0 with no
        // chain row, the message names the missing next query rather than the initial one.
        if (!s.catena) return kMsgNessunaSuccessiva;
        if (s.livello == 0) return kMsgQueryIniziale;
        if (s.bloccata) return kMsgQueryBloccataMinuscolo;
        return {};
    case Azione::Successiva:
    case Azione::Nessuna:
        return {};
    }
    return {};
}

}  // namespace qg
