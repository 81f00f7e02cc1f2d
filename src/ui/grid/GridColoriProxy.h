#pragma once
// Turns the grid model's colour roles (0x00BBGGRR integers) into the brushes the
// view paints: title colours on the header, column colours on the cells.
#include <QIdentityProxyModel>

namespace qg {

class GridColoriProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    static QColor colore(int bgr);

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
};

}  // namespace qg
