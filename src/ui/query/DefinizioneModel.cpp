/*
 * A table model over the window's definition vector def_, showing number, name, kind and condition
 * for each row and colouring rows by kind. Only the condition column is editable, and only on rows
 * that modificabile allows. Views may insert rows only while the model is unprotected. ricarica
 * and rigaCambiata let callers report changes made directly to the vector.
 */
#include "ui/query/DefinizioneModel.h"

#include <QBrush>
#include <QColor>
#include <QPalette>

namespace qg {

void DefinizioneModel::ricarica() {
    // An empty reset after the vector has been replaced makes views re-read every row.
    beginResetModel();
    endResetModel();
}

void DefinizioneModel::rigaCambiata(int riga) {
    // Refreshes every column of one row.
    emit dataChanged(index(riga, 0), index(riga, NumColonne - 1));
}

int DefinizioneModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(def_->size());
}

int DefinizioneModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NumColonne;
}

static QVariant coloreRiga(int tipo) {
    switch (tipo) {
    case TipoRiga::Mostrato:
        // Shown rows get the window colour made darker (darker(110) divides its value by 1.1);
        // kinds not listed get no background.
        return QBrush(QPalette().color(QPalette::Window).darker(110));
    case TipoRiga::JoinSinistro:
    case TipoRiga::JoinDestro:
        return QBrush(Qt::red);
    case TipoRiga::Collegamento:
        return QBrush(Qt::yellow);
    case TipoRiga::Blocco:
    case TipoRiga::Catena:
        return QBrush(Qt::magenta);
    case TipoRiga::MostratoUnione:
        return QBrush(Qt::cyan);
    case TipoRiga::MostratoBis:
        return QBrush(Qt::gray);
    default:
        return {};
    }
}

QVariant DefinizioneModel::data(const QModelIndex& index, int role) const {
    // Rows past the end of the vector give an empty value.
    if (!index.isValid() || index.row() >= int(def_->size())) return {};
    const RigaDefinizione& r = (*def_)[size_t(index.row())];
    if (role == Qt::BackgroundRole) return coloreRiga(r.Mostra);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (index.column()) {
    case ColNumero:
        return r.Numero;
    case ColNome:
        return r.Nome;
    case ColMostra:
        // The kind is returned as its raw value.
        return r.Mostra;
    case ColCondizione:
        return r.Condizione;
    default:
        return {};
    }
}

QVariant DefinizioneModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
    // The kind column is one character wide and titled "M".
    static const char* titoli[] = {"Numero", "Nome", "M", "Condizione"};
    return section >= 0 && section < NumColonne ? QString::fromLatin1(titoli[section]) : QVariant();
}

Qt::ItemFlags DefinizioneModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the condition column can be edited, and only on rows modificabile accepts.
    if (index.isValid() && index.column() == ColCondizione &&
        modificabile((*def_)[size_t(index.row())]))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DefinizioneModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != ColCondizione) return false;
    RigaDefinizione& r = (*def_)[size_t(index.row())];
    if (!modificabile(r)) return false;
    // The edit is written straight into the vector row.
    r.Condizione = value.toString();
    emit dataChanged(index, index);
    return true;
}

bool DefinizioneModel::insertRows(int riga, int quante, const QModelIndex& parent) {
    // Refused while protetto_ is set, which sostituisci lifts only while it puts new rows in. riga
    // equal to rowCount() appends; new rows are default RigaDefinizione.
    if (protetto_ || parent.isValid() || riga < 0 || riga > rowCount() || quante <= 0) return false;
    beginInsertRows(parent, riga, riga + quante - 1);
    def_->insert(def_->begin() + riga, size_t(quante), RigaDefinizione{});
    endInsertRows();
    return true;
}

}  // namespace qg
