#pragma once
// "Elaborazioni avanzate": a column of actions; each checks that it may go on and
// closes the dialog with its choice, which the query window then carries out.
#include <QDialog>

#include "core/query/ElabAvanzate.h"

class QPushButton;

namespace qg {

class Prompter;

class TElabAvanForm : public QDialog {
public:
    TElabAvanForm(QWidget* owner, const QString& ditta, const ElabAvanzate::Stato& stato,
                  Prompter& prompter);

    ElabAvanzate::Azione Scelta() const { return scelta_; }
    // Presses the button of the action.
    void Scegli(ElabAvanzate::Azione a);

    QPushButton* ButtonCampiVisibili;
    QPushButton* ButtonBlocca;
    QPushButton* ButtonAggiungiAffiancata;
    QPushButton* ButtonTogliAffiancata;
    QPushButton* ButtonPrecedente;
    QPushButton* ButtonSuccessiva;
    QPushButton* ButtonEliminaSuccessiva;
    QPushButton* ButtonChiudi;

private:
    ElabAvanzate::Stato stato_;
    Prompter* prompter_;
    ElabAvanzate::Azione scelta_ = ElabAvanzate::Azione::Nessuna;
};

}  // namespace qg
