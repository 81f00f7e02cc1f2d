/*
 * Chooses the export source for a query engine's current result.
 */
#include "core/export/SorgenteRisultato.h"

#include "core/export/SorgenteEsportazioneDataset.h"
#include "core/export/SorgenteEsportazioneMemTable.h"
#include "core/query/MotoreQuery.h"
#include "fb/Dataset.h"

namespace qg {

std::unique_ptr<SorgenteEsportazione> creaSorgenteRisultato(MotoreQuery& motore) {
    if (motore.risultatoLocale()) {
        // For a local result the rows come from the table. The result's fields, grouping codes
        // included, serve only as the look, and only while the result is active.
        auto s = std::make_unique<SorgenteEsportazioneMemTable>(motore.tabellaLocale());
        if (motore.risultato().active())
            s->setAspetto(
                SorgenteEsportazioneDataset(motore.risultato(), &motore.raggruppa()).campi());
        return s;
    }
    return std::make_unique<SorgenteEsportazioneDataset>(motore.risultato(), &motore.raggruppa());
}

}  // namespace qg
