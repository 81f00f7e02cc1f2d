#pragma once
// An export source over the result of a query: the fields as the grid shows them
// (display order, labels, widths, visibility and the digit grouping of their
// grouping codes), the rows read again from the server with the result's SQL on a
// one-way cursor of the result's transaction, so that the grid keeps its own rows.
// The cursor is a bare statement: each value is read from its fetch buffer when asked,
// with nothing kept of the rows already passed.
#include <memory>

#include "core/export/SorgenteEsportazione.h"

namespace fb {
class Dataset;
class Statement;
struct FieldDef;
}  // namespace fb

namespace qg {

class CodiciRaggruppamento;

class SorgenteEsportazioneDataset final : public SorgenteEsportazione {
public:
    // `codici` (may be null) holds the grouping code of each field by field number.
    explicit SorgenteEsportazioneDataset(fb::Dataset& risultato,
                                         const CodiciRaggruppamento* codici = nullptr);
    ~SorgenteEsportazioneDataset() override;

    static TipoCampoEsportazione tipoDi(const fb::FieldDef& def);

    QList<CampoEsportazione> campi() const override;
    // "SELECT COUNT(*) AS TOT FROM (" + the SQL + ")"; when the server refuses it, the
    // rows are read and counted.
    qint64 conta() override;
    bool primo() override;
    bool prossimo() override;
    QVariant valore(int campo) const override;
    bool valoriGrezzi() const override { return true; }
    void leggi(int campo, ValoreGrezzo& v) const override;
    void chiudi() override;
    QString sql() const override;
    fb::Database* database() const override;

private:
    qint64 contaDalServer();

    fb::Dataset& risultato_;
    const CodiciRaggruppamento* codici_;
    std::vector<int> ordine_;  // field number of each position
    std::unique_ptr<fb::Statement> righe_;
    qint64 conteggio_ = -1;  // counted once: the SQL does not change
};

}  // namespace qg
