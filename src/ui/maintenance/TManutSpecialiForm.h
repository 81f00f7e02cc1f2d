#pragma once
// "Manutenzioni Speciali Ditta: <company>": the special maintenance, to run with every
// other program closed; one action, the widening of the grid look table STOASP1.
#include <QDialog>

class QPushButton;

namespace qg {

class Prompter;
class TTabForm;
struct ContestoStrumento;

class TManutSpecialiForm : public QDialog {
    Q_OBJECT
public:
    TManutSpecialiForm(TTabForm& sessione, Prompter& prompter, QWidget* parent = nullptr);

    void ConversioneClick();

    QPushButton* ButtonConversione;
    QPushButton* ButtonChiudi;

private:
    TTabForm* sessione_;
    Prompter* prompter_;
};

// "Manutenzione speciali" of the menu Manutenzioni.
void ApriManutenzioneSpeciali(ContestoStrumento& contesto);

}  // namespace qg
