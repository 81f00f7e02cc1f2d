#pragma once
// The about box: "Informazioni Programma".
#include <QDialog>

class QPushButton;

namespace qg {

class TInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TInfoForm(QWidget* owner = nullptr);

    QPushButton* OKButton;
};

struct ContestoStrumento;
// "&Informazioni" of the menu &Info.
void ApriInformazioni(ContestoStrumento& contesto);

}  // namespace qg
