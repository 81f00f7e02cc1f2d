/*
 * Serves an in-memory table to the chart: fields typed as for export, the look applied, hidden
 * fields left out, and each position mapped to its table column by name.
 */
#include "core/grafici/SorgenteGraficoMemTable.h"

#include "core/common/Formats.h"
#include "core/common/MemTable.h"
#include "core/export/SorgenteEsportazioneMemTable.h"

namespace qg {

SorgenteGraficoMemTable::SorgenteGraficoMemTable(const MemTable& tabella,
                                                 const QList<CampoEsportazione>& aspetto)
    : tabella_(tabella) {
    SorgenteEsportazioneMemTable campi(tabella_);
    // With an empty look every field keeps the defaults of SorgenteEsportazioneMemTable.
    if (!aspetto.isEmpty()) campi.setAspetto(aspetto);
    for (const CampoEsportazione& c : campi.campi()) {
        if (!c.visibile) continue;
        campi_ << CampoGrafico{c.nome, c.tipo};
        colonne_.push_back(tabella_.fieldIndex(c.nome));
    }
}

int SorgenteGraficoMemTable::righe() { return tabella_.rowCount(); }

QVariant SorgenteGraficoMemTable::valore(int riga, int campo) const {
    const QVariant v = tabella_.value(riga, colonne_.at(size_t(campo)));
    // Any null value is returned as an invalid QVariant, the form the interface uses for NULL.
    return v.isNull() ? QVariant() : v;
}

QString SorgenteGraficoMemTable::testo(int riga, int campo) const {
    // Goes through valore(), so a NULL is formatted from an invalid QVariant.
    return Formats::formatValue(valore(riga, campo));
}

}  // namespace qg
