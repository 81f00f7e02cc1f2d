/*
 * A Qt table model over a GridSorgente. Its row count grows block by block through fetchMore as
 * the source reads more rows. A filter replaces the rows with the list of accepted source rows,
 * read after loading everything. Column looks and title colours come from vectors held by pointer
 * and owned by the caller.
 */
#include "core/grid/GridModel.h"

#include "core/grid/GridSorgente.h"

namespace qg {

// Swapping the source resets the model and drops any filter. A null source gives zero rows and
// columns.
void GridModel::setSorgente(GridSorgente* s) {
    beginResetModel();
    s_ = s;
    filtro_.reset();
    righe_ = s_ ? s_->righe() : 0;
    campi_ = s_ ? s_->campi() : 0;
    endResetModel();
}

// No reset and no signal here; the vectors must outlive the model, and titoliCambiati refreshes
// the headers.
void GridModel::setColonne(const std::vector<GridColonna>* c,
                           const std::vector<int>* coloriTitoli) {
    colonne_ = c;
    coloriTitoli_ = coloriTitoli;
}

void GridModel::ricarica() {
    beginResetModel();
    filtro_.reset();
    righe_ = s_ ? s_->righe() : 0;
    campi_ = s_ ? s_->campi() : 0;
    endResetModel();
}

void GridModel::titoliCambiati() {
    // Signals only when there are columns, over 0 to campi_ - 1.
    if (campi_ > 0) emit headerDataChanged(Qt::Horizontal, 0, campi_ - 1);
}

void GridModel::impostaFiltro(const std::function<bool(int)>& accetta) {
    beginResetModel();
    std::vector<int> righe;
    if (s_) {
        // Every row is read first, so the predicate sees all source rows by their source index.
        // The row count then equals the accepted count.
        s_->leggiTutte();
        for (int r = 0; r < s_->righe(); ++r)
            if (accetta(r)) righe.push_back(r);
    }
    righe_ = int(righe.size());
    filtro_ = std::move(righe);
    endResetModel();
}

void GridModel::togliFiltro() {
    // Without a filter this does nothing. Otherwise ricarica shows every row read so far.
    if (!filtro_) return;
    ricarica();
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : righe_; }
int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : campi_;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!s_ || !index.isValid() || index.row() >= righe_ || index.column() >= campi_) return {};
    switch (role) {
        case Qt::DisplayRole:
            return s_->valore(rigaSorgente(index.row()), index.column());
        // The colour comes from the look at the model column's index; it is 0 (the grid's colour)
        // when no look covers the column.
        case RuoloColoreColonna:
            return colonne_ && size_t(index.column()) < colonne_->size()
                       ? (*colonne_)[size_t(index.column())].colore
                       : 0;
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    // Vertical headers show the 1-based view row number.
    if (o != Qt::Horizontal) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= campi_) return {};
    switch (role) {
        case Qt::DisplayRole:
            if (colonne_ && size_t(section) < colonne_->size())
                return (*colonne_)[size_t(section)].titolo;
            return s_ ? s_->nomeCampo(section) : QString();
        case RuoloColoreTitolo:
            if (coloriTitoli_ && size_t(section) < coloriTitoli_->size())
                return (*coloriTitoli_)[size_t(section)];
            return GridColori::kNessuno;
        default:
            return {};
    }
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    // No fetching while filtered, since the filter already read every row.
    if (parent.isValid() || !s_ || filtro_) return false;
    return righe_ < s_->righe() || s_->altreRighe();
}

void GridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // Asks the source only for the shortfall. With 100 shown rows and 120 read, it requests 100 +
    // kBlocco - 120 more, then shows at most kBlocco new rows, capped by what the source holds.
    if (righe_ + kBlocco > s_->righe() && s_->altreRighe())
        s_->leggiAltre(righe_ + kBlocco - s_->righe());
    const int nuove = std::min(s_->righe(), righe_ + kBlocco);
    // When nothing new arrived, no insert signal is sent.
    if (nuove <= righe_) return;
    beginInsertRows({}, righe_, nuove - 1);
    righe_ = nuove;
    endInsertRows();
}

}  // namespace qg
