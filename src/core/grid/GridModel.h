#pragma once
// The table model of the grid over its source. Rows are read as the view asks for
// them (canFetchMore/fetchMore), so a large result shows its first screen at once.
// A record filter (kinds 1 and 2) maps the shown rows onto the source's rows.
// Colours travel as the suite's 0x00BBGGRR integers in the roles below; the window
// turns them into brushes.
#include <QAbstractTableModel>
#include <functional>
#include <optional>
#include <vector>

#include "core/grid/GridColonna.h"

namespace qg {

class GridSorgente;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Ruoli {
        RuoloColoreColonna = Qt::UserRole + 1,  // 0: the grid's colour
        RuoloColoreTitolo,                      // -1: the default
    };
    static constexpr int kBlocco = 100;  // rows read per fetchMore

    explicit GridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setSorgente(GridSorgente* s);
    GridSorgente* sorgente() const { return s_; }
    // The columns' looks by field index, and the title colours; owned by the caller.
    void setColonne(const std::vector<GridColonna>* c, const std::vector<int>* coloriTitoli);

    // Everything changed: new rows, new fields.
    void ricarica();
    void titoliCambiati();

    // Keeps the rows `accetta` accepts (reads the whole source first).
    void impostaFiltro(const std::function<bool(int riga)>& accetta);
    void togliFiltro();
    bool filtrato() const { return filtro_.has_value(); }
    int rigaSorgente(int riga) const { return filtro_ ? (*filtro_)[size_t(riga)] : riga; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    GridSorgente* s_ = nullptr;
    const std::vector<GridColonna>* colonne_ = nullptr;
    const std::vector<int>* coloriTitoli_ = nullptr;
    std::optional<std::vector<int>> filtro_;
    int righe_ = 0;  // rows announced to the view
    int campi_ = 0;
};

}  // namespace qg
