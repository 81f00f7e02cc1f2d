#pragma once
// "Aggiornamenti da FDB a BDE - Ditta: <company>": the update jobs of STOAGGFDBBDE
// listed and edited, their script checked ("Controllo Validità", and before every
// save) and run ("Elabora") into the log below, with "Interrompi"; and the help window
// of the script's syntax. The destination is a Paradox table (folder and file name).
#include <QDialog>
#include <QElapsedTimer>

#include "core/common/Paths.h"
#include "core/common/Progress.h"
#include "core/transfer/AggiornamentoBde.h"

class QCheckBox;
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

// "Help sintassi script - Ditta: <company>".
class THelpAggFDBBDEForm : public QDialog {
    Q_OBJECT
public:
    THelpAggFDBBDEForm(const QString& ditta, QWidget* parent = nullptr);
    static QString testo();
    QPlainTextEdit* Memo;
};

class TAggFDBBDEForm : public QDialog, private Progress {
    Q_OBJECT
public:
    TAggFDBBDEForm(TTabForm& sessione, Prompter& prompter, QWidget* parent = nullptr);
    ~TAggFDBBDEForm() override;

    void NuovoClick();
    void EditClick();
    void MemorizzaClick();
    void AnnullaClick();
    void EliminaClick();
    void AggiornaClick();
    void ControlloClick();
    void ElaboraClick();
    void InterrompiClick();
    void TabellaFdbClick();
    void TabellaPxClick();
    void HelpClick();

    bool modoModifica() const { return modifica_; }
    const std::vector<LavoroAggFdbBde>& lavori() const { return lavori_; }

    QWidget* PanelPrincipale;
    QTableWidget* Griglia;
    QLineEdit *EditCodice, *EditTitolo, *EditTabellaFdb, *EditPercorsoPx, *EditTabellaPx;
    QPlainTextEdit *MemoNote, *MemoScript, *MemoLog;
    QCheckBox* CheckIgnora;
    QLabel *LabelIgnora, *LabelRaccomandazione;
    QPushButton *ButtonTitolo, *ButtonTabellaFdb, *ButtonTabellaPx, *ButtonScript;
    QPushButton *ButtonNuovo, *ButtonEdit, *ButtonMemorizza, *ButtonAnnulla, *ButtonElimina, *ButtonAggiorna,
        *ButtonControllo, *ButtonElabora, *ButtonHelp, *ButtonChiudi, *ButtonInterrompi;
    QProgressBar* Barra;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void setPercent(int percent) override;
    void log(const QString&) override {}
    bool stopRequested() override;

    // The check; a finding comes back with its text, a table that cannot be opened
    // has already shown its error (and comes back Bloccante with no text).
    ControlloAggiornamento controlla();
    void ricarica(int codice);
    void mostra(int riga);
    void impostaModo(bool modifica);
    LavoroAggFdbBde dalCampi() const;
    void salva(bool elimina);

    TTabForm* sessione_;
    Prompter* prompter_;
    Paths::Mapping mappatura_;
    std::vector<LavoroAggFdbBde> lavori_;
    bool modifica_ = false;
    bool nuovo_ = false;
    bool inCorso_ = false;
    bool interrompi_ = false;
    int codiceVecchio_ = 0;
    QElapsedTimer eventi_;
};

// "Aggiornamenti da FDB a BDE" of the menu Elaborazioni.
void ApriAggiornamentiFdbBde(ContestoStrumento& contesto);

}  // namespace qg
