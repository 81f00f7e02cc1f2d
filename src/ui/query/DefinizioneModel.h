#pragma once
// The definition grid's model: one row per definition row (Numero, Nome, Mostra,
// Condizione). Only the condition of a field row (kinds 0, 1, 5, 6) can be edited;
// rows are never inserted from the grid. Rows are coloured by kind: 1 on the
// desktop-background colour, 9 and 3 red, 8 yellow, 7 and 4 fuchsia, 6 aqua, 5 grey.
#include <QAbstractTableModel>

#include "core/query/RigaDefinizione.h"

namespace qg {

class DefinizioneModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonna { ColNumero = 0, ColNome, ColMostra, ColCondizione, NumColonne };

    explicit DefinizioneModel(Definizione& def, QObject* parent = nullptr)
        : QAbstractTableModel(parent), def_(&def) {}

    Definizione& definizione() { return *def_; }
    // The definition changed outside the model.
    void ricarica();
    void rigaCambiata(int riga);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Rows are inserted only while the window's own routines lift the protection.
    bool insertRows(int riga, int quante, const QModelIndex& parent = {}) override;
    void setProtetto(bool protetto) { protetto_ = protetto; }
    bool protetto() const { return protetto_; }

    // A row that the person may edit: a field row.
    static bool modificabile(const RigaDefinizione& r) { return r.eCampo(); }

private:
    Definizione* def_;
    bool protetto_ = true;
};

}  // namespace qg
