#pragma once
// The table editor's grid model: the editor's rows, fetched as the view scrolls, every
// visible field a column; a cell edited in the grid is written (and committed) at once
// through the editor, which checks it and reports a failure.
#include <QAbstractTableModel>
#include <vector>

namespace qg {

class EditorTabella;

class ModelloEditor : public QAbstractTableModel {
public:
    explicit ModelloEditor(EditorTabella& editor, QObject* parent = nullptr);

    // After the editor opened other rows.
    void ricarica();
    // The dataset's field shown in a column.
    int campo(int colonna) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    EditorTabella* editor_;
    std::vector<int> colonne_;
    int righe_ = 0;
};

}  // namespace qg
