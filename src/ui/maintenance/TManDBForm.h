#pragma once
// "Manutenzione Database": the instructions of one mode (0, 1 or 2) listed, written,
// checked, applied, undone, generated and exchanged as XML. The window only collects
// and shows; every operation is core/maintenance's.
#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace qg {

class ArchivioManutenzioni;
class Prompter;
class TTabForm;
class TWizard1Form;
struct ContestoStrumento;

class TManDBForm : public QDialog {
    Q_OBJECT
public:
    TManDBForm(TTabForm& sessione, Prompter& prompter, int modo, QWidget* parent = nullptr);
    ~TManDBForm() override;

    bool aperta() const { return aperta_; }
    bool inModifica() const { return modifica_; }
    // The numbers selected in the list ("S" = 1), in list order.
    QList<int> selezionate() const;
    void Ricarica();

    void NuovoClick();
    void EditClick();
    void MemorizzaClick();
    void AnnullaClick();
    void EliminaClick();
    void TabellaClick();
    void DataClick();
    void VerificaTemplateClick();
    void GeneraClick();
    void ConcatenamentiClick();
    void ExportXmlClick();
    void ImportXmlClick();
    void EseguiClick();
    void AnteprimaClick();
    void NRecordClick();
    void AnnullaManutClick();
    void VerificaManutClick();
    void SelezionaTutto(bool si);
    void DDLTabellaClick();
    void WizardClick();
    // Shows the structure wizard; tests fill it and answer for it (true for OK).
    std::function<bool(TWizard1Form&)> ApriWizard;
    void Seleziona(int riga);

    QLineEdit* EditCodice;
    QLineEdit* EditTabella;
    QLineEdit* EditVerifica;
    QPlainTextEdit* MemoCommento;
    QPlainTextEdit* MemoSql;
    QDateEdit* EditData;
    QComboBox* ComboTipo;
    QLineEdit* EditConcatenate;
    QTableWidget* Grid;
    QProgressBar* ProgressBar1;
    QLabel* LabelElaborazione;

    QPushButton* ButtonNuovo;
    QPushButton* ButtonEdit;
    QPushButton* ButtonMemorizza;
    QPushButton* ButtonAnnulla;
    QPushButton* ButtonElimina;
    QPushButton* ButtonCodice;
    QPushButton* ButtonTabella;
    QPushButton* ButtonData;
    QPushButton* ButtonVerifica;
    QPushButton* ButtonCommento;
    QPushButton* ButtonSql;
    QPushButton* ButtonWizard;
    QPushButton* ButtonDDL;
    QPushButton* ButtonGenera;
    QPushButton* ButtonConcatenamenti;
    QPushButton* ButtonExport;
    QPushButton* ButtonImport;
    QPushButton* ButtonEsegui;
    QPushButton* ButtonAnteprima;
    QPushButton* ButtonNRecord;
    QPushButton* ButtonGeneratore;
    QPushButton* ButtonAnnullaManut;
    QPushButton* ButtonVerificaManut;
    QPushButton* ButtonSelTutto;
    QPushButton* ButtonDeselTutto;
    QPushButton* ButtonAggiorna;
    QPushButton* ButtonChiudi;

    // Refused, with the system's warning, while an instruction is being edited.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void protetto(void (TManDBForm::*operazione)());
    void setModifica(bool on);
    void mostraCorrente();
    int corrente() const;
    void commentoCambiato();

    TTabForm& sessione_;
    Prompter& prompter_;
    std::unique_ptr<ArchivioManutenzioni> archivio_;
    bool aperta_ = false;
    bool modifica_ = false;
    bool nuova_ = false;
    bool correggendo_ = false;
    QList<int> selezionati_;
};

void ApriManutDB0(ContestoStrumento& c);
void ApriManutDB1(ContestoStrumento& c);
void ApriManutDB2(ContestoStrumento& c);

}  // namespace qg
