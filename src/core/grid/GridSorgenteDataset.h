/*
 * Wraps a Firebird dataset, which it does not own, as a grid source: a dataset that is also an
 * fb::Table gives kind 1, and any other dataset gives kind 0. dataset() and tabella() hand back
 * the underlying objects, and tabella() is null for kind 0.
 */
#pragma once
// A Firebird dataset as the grid's source: kind 0 for a query, 1 for a table.
#include "core/grid/GridSorgente.h"

namespace fb {
class Dataset;
class Table;
}  // namespace fb

namespace qg {

class GridSorgenteDataset final : public GridSorgente {
public:
    explicit GridSorgenteDataset(fb::Dataset& ds);

    fb::Dataset& dataset() const { return *ds_; }
    fb::Table* tabella() const { return table_; }

    int tipo() const override { return table_ ? 1 : 0; }
    bool aperta() const override;
    void apri() override;
    void chiudi() override;
    int campi() const override;
    QString nomeCampo(int campo) const override;
    QString origineCampo(int campo) const override;
    Genere genere(int campo) const override;
    int larghezzaPredefinita(int campo) const override;
    int righe() const override;
    bool altreRighe() const override;
    void leggiAltre(int quante) override;
    QVariant valore(int riga, int campo) const override;

private:
    // Not owned: the dataset must outlive this source.
    fb::Dataset* ds_;
    // Set once in the constructor, and null when the dataset is not a table.
    fb::Table* table_;
};

}  // namespace qg
