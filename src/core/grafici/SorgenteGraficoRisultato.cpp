/*
 * Chooses the chart source for a query engine's current result. For a local table the look comes
 * from the result's fields, but only while the result is active.
 */
#include "core/grafici/SorgenteGraficoRisultato.h"

#include "core/export/SorgenteEsportazioneDataset.h"
#include "core/grafici/SorgenteGraficoDataset.h"
#include "core/grafici/SorgenteGraficoMemTable.h"
#include "core/query/MotoreQuery.h"
#include "fb/Dataset.h"

namespace qg {

std::unique_ptr<SorgenteGrafico> creaSorgenteGrafico(MotoreQuery& motore) {
    if (motore.risultatoLocale()) {
        QList<CampoEsportazione> aspetto;
        if (motore.risultato().active())
            aspetto = SorgenteEsportazioneDataset(motore.risultato()).campi();
        return std::make_unique<SorgenteGraficoMemTable>(motore.tabellaLocale(), aspetto);
    }
    return std::make_unique<SorgenteGraficoDataset>(motore.risultato());
}

}  // namespace qg
