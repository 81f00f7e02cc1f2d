#pragma once
// A print source over an open dataset: its fields in the grid's display order, with
// the grouping digit and the total flag of their grouping codes, and its rows from
// the first. The current row is remembered and restored around the print.
#include "fb/Dataset.h"
#include "report/SorgenteStampa.h"

namespace qg {

class CodiciRaggruppamento;

class SorgenteStampaDataset : public SorgenteStampa {
public:
    // `codici` (may be null) holds the grouping code of each field by field number.
    SorgenteStampaDataset(fb::Dataset& dataset, const CodiciRaggruppamento* codici = nullptr);

    // The kind of a result column.
    static TipoCampoStampa tipoDi(const fb::FieldDef& def);

    QList<CampoStampa> campi() const override;
    int numeroRecord() const override;
    bool primo() override;
    bool prossimo() override;
    QVariant valore(int campo) const override;
    QString testo(int campo) const override;
    void ricordaPosizione() override;
    void ripristinaPosizione() override;

private:
    int colonna(int campo) const;

    fb::Dataset& ds_;
    const CodiciRaggruppamento* codici_;
    fb::Bookmark posizione_;
};

}  // namespace qg
