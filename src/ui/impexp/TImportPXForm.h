#pragma once
// "Importazione Tabelle BDE" (caption followed by " - Ditta " and the company): the
// register of Paradox imports (STOBDE) with the current record's fields and state, a
// preview of its Paradox table and of its Firebird version, and the commands "Nuovo",
// "Elimina", "Elimina FDB", "Importa" and "Acq. Dati". The work is core's
// (ImportazionePx, RegistroBde).
#include <QDialog>
#include <memory>
#include <vector>

#include "core/common/Progress.h"
#include "core/impexp/RegistroBde.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace qg {

class ImportazionePx;
class Prompter;
class TTabForm;
struct ContestoStrumento;

class TImportPXForm : public QDialog {
    Q_OBJECT
public:
    TImportPXForm(QWidget* owner, TTabForm& sessione, Prompter& prompter);
    ~TImportPXForm() override;

    // Reads the register again and stands on the record of that ID (the first when
    // there is none).
    void Riapri(int id = 0);
    // The current record, or nothing when the register is empty.
    const RecordBde* corrente() const;
    void Vai(int riga);

    void Nuovo();
    void Elimina();
    void EliminaFdb();
    void Importa();
    void AcqDati();

    QTableWidget* GridRegistro;
    QLineEdit* EditID;
    QLineEdit* EditTabellaBde;
    QLabel* LabelCartellaBde;
    QLineEdit* EditTabellaFdb;
    QLineEdit* EditData;
    QLineEdit* EditStato;
    QTableWidget* GridBde;
    QTableWidget* GridFdb;
    QProgressBar* ProgressBar1;
    QCheckBox* CheckBoxAggiungiId;
    QCheckBox* CheckBoxIndici;
    QLabel* LabelNota;
    QPushButton* ButtonNuovo;
    QPushButton* ButtonElimina;
    QPushButton* ButtonEliminaFdb;
    QPushButton* ButtonImporta;
    QPushButton* ButtonAcqDati;
    QPushButton* ButtonChiudi;

private:
    void mostraRecord();
    void comandi(bool attivi);
    void esegui(bool importa);

    TTabForm* sessione_;
    Prompter* prompter_;
    NullProgress nessuno_;  // the register's commands report no progress
    std::unique_ptr<ImportazionePx> importazione_;
    std::vector<RecordBde> records_;
    int riga_ = -1;
    bool inCorso_ = false;
};

// "Import BDE" of the menu Query.
void ApriImportBDE(ContestoStrumento& contesto);

}  // namespace qg
