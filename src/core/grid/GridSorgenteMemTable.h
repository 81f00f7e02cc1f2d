#pragma once
// An in-memory table as the grid's source (kind 2). The table has no open state
// of its own: the grid keeps it.
#include "core/grid/GridSorgente.h"

namespace qg {

class MemTable;

class GridSorgenteMemTable final : public GridSorgente {
public:
    explicit GridSorgenteMemTable(MemTable& t) : t_(&t) {}
    MemTable& tabella() const { return *t_; }

    int tipo() const override { return 2; }
    bool aperta() const override { return aperta_; }
    void apri() override { aperta_ = true; }
    void chiudi() override { aperta_ = false; }
    int campi() const override;
    QString nomeCampo(int campo) const override;
    QString origineCampo(int) const override { return {}; }
    Genere genere(int campo) const override;
    int larghezzaPredefinita(int campo) const override;
    int righe() const override;
    bool altreRighe() const override { return false; }
    void leggiAltre(int) override {}
    QVariant valore(int riga, int campo) const override;

private:
    MemTable* t_;
    bool aperta_ = true;
};

}  // namespace qg
