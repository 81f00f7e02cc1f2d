#pragma once
// The warning before "Aspetto Base": every customisation of the grid's look is lost.
#include <QDialog>

class QLabel;
class QPushButton;

namespace qg {

class TAvVKSGrForm : public QDialog {
public:
    explicit TAvVKSGrForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
};

}  // namespace qg
