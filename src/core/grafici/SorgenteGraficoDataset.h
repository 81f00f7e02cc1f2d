#pragma once
// The chart's source over a query result held by a Firebird dataset: its visible
// fields in display order, its buffered rows (the rest fetched on first need).
#include <vector>

#include "core/grafici/SorgenteGrafico.h"

namespace fb {
class Dataset;
}

namespace qg {

class SorgenteGraficoDataset final : public SorgenteGrafico {
public:
    explicit SorgenteGraficoDataset(fb::Dataset& risultato);

    QList<CampoGrafico> campi() const override { return campi_; }
    // Throws fb::Error when the server fails on a row.
    int righe() override;
    QVariant valore(int riga, int campo) const override;
    QString testo(int riga, int campo) const override;

private:
    fb::Dataset& risultato_;
    QList<CampoGrafico> campi_;
    std::vector<int> colonne_;  // the dataset's column of each field
};

}  // namespace qg
