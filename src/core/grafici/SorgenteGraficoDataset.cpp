/*
 * Serves a Firebird result to the chart. The constructor keeps the visible fields in display order
 * and maps each one to a dataset column by name. righe() fetches every row, and valore() and
 * testo() read buffered rows by index.
 */
#include "core/grafici/SorgenteGraficoDataset.h"

#include "core/common/Formats.h"
#include "core/common/ValoreQt.h"
#include "core/export/SorgenteEsportazioneDataset.h"
#include "fb/Dataset.h"

namespace qg {

SorgenteGraficoDataset::SorgenteGraficoDataset(fb::Dataset& risultato) : risultato_(risultato) {
    // The export's view of the fields: display order, visibility, kind.
    for (const CampoEsportazione& c : SorgenteEsportazioneDataset(risultato_).campi()) {
        if (!c.visibile) continue;
        campi_ << CampoGrafico{c.nome, c.tipo};
        colonne_.push_back(risultato_.fieldIndex(c.nome.toStdString()));
    }
}

int SorgenteGraficoDataset::righe() {
    // An inactive result has no rows, and nothing is fetched.
    if (!risultato_.active()) return 0;
    risultato_.fetchAll();
    return risultato_.recordCount();
}

QVariant SorgenteGraficoDataset::valore(int riga, int campo) const {
    return valoreQt(risultato_.rowValue(riga, colonne_.at(size_t(campo))));
}

QString SorgenteGraficoDataset::testo(int riga, int campo) const {
    // Reading by row index does not move the dataset's current row.
    const fb::Value v = risultato_.rowValue(riga, colonne_.at(size_t(campo)));
    // An exact number keeps its decimals.
    if (const fb::Decimal* d = v.decimalIf()) return Formats::formatDecimal(*d);
    return Formats::formatValue(valoreQt(v));
}

}  // namespace qg
