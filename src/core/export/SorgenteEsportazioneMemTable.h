#pragma once
// An export source over an in-memory table (the result of a query with procedural
// columns): every field visible, labelled with its name, typed by its declared type.
#include "core/export/SorgenteEsportazione.h"

namespace qg {

class MemTable;

class SorgenteEsportazioneMemTable final : public SorgenteEsportazione {
public:
    explicit SorgenteEsportazioneMemTable(const MemTable& tabella);
    // The look of the columns, by field name (labels, widths, visibility, grouping);
    // fields it does not name keep their defaults.
    void setAspetto(const QList<CampoEsportazione>& aspetto);

    QList<CampoEsportazione> campi() const override { return campi_; }
    qint64 conta() override;
    bool primo() override;
    bool prossimo() override;
    QVariant valore(int campo) const override;

private:
    const MemTable& tabella_;
    QList<CampoEsportazione> campi_;
    int riga_ = -1;
};

}  // namespace qg
