#pragma once
// "Inserimento somma": a sum over the current grouping, written into the definition
// row of the chosen field of the main table.
#include <QDialog>

#include "core/query/RigaDefinizione.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qg {

class TCalcSommaForm : public QDialog {
    Q_OBJECT
public:
    TCalcSommaForm(const QStringList& campi, QWidget* parent = nullptr);

    QComboBox* ComboCampo;
    QLineEdit* EditTitolo;
    QPushButton* ButtonOk;

    // "Ok" does nothing until both a field and a title are given.
    void accept() override;

    // Shows the dialog with the aggregable `campi`; on OK writes the sum into `def`.
    // True when the definition changed.
    static bool Esegui(Definizione& def, const QStringList& campi, QWidget* parent);
};

}  // namespace qg
