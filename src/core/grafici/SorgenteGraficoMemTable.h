#pragma once
// The chart's source over a query result held in memory (a query with procedural
// columns): its fields in order, less those that the result's look hides.
#include <vector>

#include "core/grafici/SorgenteGrafico.h"

namespace qg {

class MemTable;

class SorgenteGraficoMemTable final : public SorgenteGrafico {
public:
    // `aspetto`: the look of the result's fields by name (visibility); fields it does
    // not name show.
    explicit SorgenteGraficoMemTable(const MemTable& tabella,
                                     const QList<CampoEsportazione>& aspetto = {});

    QList<CampoGrafico> campi() const override { return campi_; }
    int righe() override;
    QVariant valore(int riga, int campo) const override;
    QString testo(int riga, int campo) const override;

private:
    const MemTable& tabella_;
    QList<CampoGrafico> campi_;
    std::vector<int> colonne_;
};

}  // namespace qg
