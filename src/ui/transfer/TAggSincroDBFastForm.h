#pragma once
// "Sincro database - Ditta: <company>": the synchronisation jobs of STOAGGSINCRODBFAST
// listed and edited (view mode and edit mode), and "Elabora", which checks every
// enabled job and then runs them, with the jobs and the rows in progress shown and
// "Interrompi" heard between rows (the job in progress is then rolled back).
#include <QDialog>
#include <QElapsedTimer>

#include "core/common/Progress.h"
#include "core/transfer/SincroDB.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;

namespace qg {

class Prompter;
class TTabForm;
struct ContestoStrumento;

class TAggSincroDBFastForm : public QDialog, private Progress {
    Q_OBJECT
public:
    TAggSincroDBFastForm(TTabForm& sessione, Prompter& prompter, QWidget* parent = nullptr);
    ~TAggSincroDBFastForm() override;

    void NuovoClick();
    void EditClick();
    void MemorizzaClick();
    void AnnullaClick();
    void EliminaClick();
    void AggiornaClick();
    void ElaboraClick();
    void DatabaseOrigineClick();
    void TabellaOrigineClick();
    void DatabaseDestinazioneClick();
    void TabellaDestinazioneClick();

    bool modoModifica() const { return modifica_; }
    // The jobs as listed, in CODICE order.
    const std::vector<LavoroSincro>& lavori() const { return lavori_; }

    QWidget* PanelPrincipale;
    QTableWidget* Griglia;
    QLineEdit* EditCodice;
    QLineEdit* EditTitolo;
    QLineEdit* EditDBOrigine;
    QLineEdit* EditTabellaOrigine;
    QLineEdit* EditDBDestinazione;
    QLineEdit* EditTabellaDestinazione;
    QPlainTextEdit* MemoNote;
    QComboBox* ComboTipo;
    QCheckBox* CheckAbilitata;
    QPushButton *ButtonTitolo, *ButtonNote, *ButtonTipo;
    QPushButton *ButtonDBOrigine, *ButtonTabellaOrigine, *ButtonDBDestinazione, *ButtonTabellaDestinazione;
    QPushButton *ButtonNuovo, *ButtonEdit, *ButtonMemorizza, *ButtonAnnulla, *ButtonElimina,
        *ButtonAggiorna, *ButtonElabora, *ButtonChiudi, *ButtonInterrompi;
    QLabel* LabelElaborazione;
    QProgressBar* BarraRighe;

private:
    void setPercent(int percent) override;
    void log(const QString&) override {}
    void setStatus(const QString& text) override;
    bool stopRequested() override;

    void ricarica(int codice);
    void mostra(int riga);
    void impostaModo(bool modifica);
    bool salva();
    LavoroSincro dalCampi() const;

    TTabForm* sessione_;
    Prompter* prompter_;
    std::vector<LavoroSincro> lavori_;
    bool modifica_ = false;
    bool nuovo_ = false;
    int codiceVecchio_ = 0;
    bool interrompi_ = false;
    QElapsedTimer eventi_;
};

// "Sincro database" of the menu Elaborazioni.
void ApriSincroDatabase(ContestoStrumento& contesto);

}  // namespace qg
