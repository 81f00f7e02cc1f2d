#pragma once
// "Scelta wizard": how "Componi script" composes the script, guided or free.
#include <QDialog>

#include "core/impexp/ComposizioneConversione.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qg {

class TSceltaWConvFileForm : public QDialog {
    Q_OBJECT
public:
    explicit TSceltaWConvFileForm(QWidget* owner);

    ComposizioneConversione::Tipo Scelta() const;

    QGroupBox* RadioGroupWizard;
    QRadioButton* RadioGuidata;
    QRadioButton* RadioLibera;
    QLabel* LabelNota;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;
};

}  // namespace qg
