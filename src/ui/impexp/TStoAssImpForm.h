#pragma once
// "Storico associazioni import": the stored sets of "Import Tabelle" and the
// associations of the current one; "&Ritorna" gives the chosen set back, "&Elimina"
// deletes it. The storage is core's (StoricoAssociazioni).
#include <QDialog>
#include <vector>

#include "core/impexp/StoricoAssociazioni.h"

class QPushButton;
class QTableWidget;

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class TStoAssImpForm : public QDialog {
    Q_OBJECT
public:
    TStoAssImpForm(QWidget* owner, fb::Database& db, Prompter& prompter);

    // The set chosen with "&Ritorna".
    int Codice() const { return codice_; }

    void Ritorna();
    void Elimina();

    QTableWidget* GridTestate;
    QTableWidget* GridRighe;
    QPushButton* ButtonRitorna;
    QPushButton* ButtonElimina;
    QPushButton* ButtonChiudi;

private:
    void carica(int riga);
    void mostraRighe();

    fb::Database* db_;
    Prompter* prompter_;
    std::vector<SetAssociazioni> set_;
    std::vector<AssociazioneCampi> righe_;
    int codice_ = 0;
};

}  // namespace qg
