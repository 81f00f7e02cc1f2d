#pragma once
// The choice of the user whose grid look is copied ("Acq. aspetto da").
#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;

namespace qg {

class Prompter;

class TAcqAspettoDaVKSGridForm : public QDialog {
public:
    TAcqAspettoDaVKSGridForm(const QList<int>& utenti, Prompter& prompter,
                             QWidget* parent = nullptr);

    // The chosen user, -1 when none.
    int utente() const;

    QLabel* Label1;
    QComboBox* ComboBoxUtenti;
    QPushButton* ButtonConferma;
    QPushButton* ButtonAnnulla;

private:
    Prompter* prompter_;
};

}  // namespace qg
