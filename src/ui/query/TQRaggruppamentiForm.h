#pragma once
// "COUNT" and "SUM" of the definition view: an aggregate column on the field of the
// current row, with the name of the column and the choice to hide every shown field.
#include <QDialog>

#include "core/query/RigaDefinizione.h"
#include "core/query/TotaliColonna.h"

class QCheckBox;
class QLineEdit;

namespace qg {

class TQRaggruppamentiForm : public QDialog {
    Q_OBJECT
public:
    TQRaggruppamentiForm(Aggregato aggregato, const QString& campo, QWidget* parent = nullptr);

    QLineEdit* EditCampo;
    QLineEdit* EditNome;
    QCheckBox* CheckDeseleziona;

    // Shows the dialog on the row `riga` of `def`; on "Ok" writes the aggregate.
    // True when the definition changed.
    static bool Esegui(Definizione& def, int riga, Aggregato aggregato, QWidget* parent);
};

}  // namespace qg
