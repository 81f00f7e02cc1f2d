/*
 * Turns the model's integer colours into background brushes, using the column colour role for
 * cells and the title colour role for horizontal headers. Every other role passes through
 * unchanged.
 */
#include "ui/grid/GridColoriProxy.h"

#include <QBrush>
#include <QColor>

#include "core/grid/GridModel.h"

namespace qg {

// The low byte is red, the next green, the third blue: 0x00FF0000 gives QColor(0, 0, 255).
QColor GridColoriProxy::colore(int bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QVariant GridColoriProxy::data(const QModelIndex& index, int role) const {
    if (role == Qt::BackgroundRole) {
        const int c = QIdentityProxyModel::data(index, GridModel::RuoloColoreColonna).toInt();
        // A cell colour of 0 or less leaves the background to the view.
        return c > 0 ? QVariant(QBrush(colore(c))) : QVariant();
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant GridColoriProxy::headerData(int section, Qt::Orientation o, int role) const {
    if (role == Qt::BackgroundRole && o == Qt::Horizontal) {
        const int c =
            QIdentityProxyModel::headerData(section, o, GridModel::RuoloColoreTitolo).toInt();
        // In headers only a negative value means no brush; 0 gives a black brush.
        return c >= 0 ? QVariant(QBrush(colore(c))) : QVariant();
    }
    return QIdentityProxyModel::headerData(section, o, role);
}

}  // namespace qg
