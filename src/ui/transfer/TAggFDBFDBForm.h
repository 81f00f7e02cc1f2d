#pragma once
// "Aggiornamenti da FDB a FDB - Ditta: <company>": the update jobs of STOAGGFDBFDB
// listed and edited, their script checked ("Controllo Validità", and before every
// save) and run ("Elabora") into the log below, with "Interrompi"; and the help window
// of the script's syntax.
#include <QDialog>
#include <QElapsedTimer>
#include <memory>

#include "core/common/Progress.h"
#include "core/transfer/AggiornamentoFdb.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class TTabForm;
struct ContestoStrumento;

// "Help sintassi script - Ditta: <company>".
class THelpAggFDBFDBForm : public QDialog {
    Q_OBJECT
public:
    THelpAggFDBFDBForm(const QString& ditta, QWidget* parent = nullptr);
    static QString testo();
    QPlainTextEdit* Memo;
};

class TAggFDBFDBForm : public QDialog, private Progress {
    Q_OBJECT
public:
    TAggFDBFDBForm(TTabForm& sessione, Prompter& prompter, QWidget* parent = nullptr);
    ~TAggFDBFDBForm() override;

    void NuovoClick();
    void EditClick();
    void MemorizzaClick();
    void AnnullaClick();
    void EliminaClick();
    void AggiornaClick();
    void ControlloClick();
    void ElaboraClick();
    void InterrompiClick();
    void TabellaOrigineClick();
    void ArchivioDestinazioneClick();
    void TabellaDestinazioneClick();
    void HelpClick();

    bool modoModifica() const { return modifica_; }
    const std::vector<LavoroAggFdbFdb>& lavori() const { return lavori_; }

    QWidget* PanelPrincipale;
    QTableWidget* Griglia;
    QLineEdit *EditCodice, *EditTitolo, *EditTabellaOrigine, *EditArchivioDestinazione, *EditTabellaDestinazione;
    QPlainTextEdit *MemoNote, *MemoScript, *MemoLog;
    QCheckBox* CheckIgnora;
    QLabel* LabelRaccomandazione;
    QPushButton *ButtonTabellaOrigine, *ButtonArchivioDestinazione, *ButtonTabellaDestinazione;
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

    // The destination connected afresh for a check or a choice; false after its message.
    bool connettiDestinazione();
    // The check with its messages: false when a blocking finding stands.
    ControlloAggiornamento controlla();
    void ricarica(int codice);
    void mostra(int riga);
    void impostaModo(bool modifica);
    LavoroAggFdbFdb dalCampi() const;
    void salva(bool elimina);

    TTabForm* sessione_;
    Prompter* prompter_;
    std::unique_ptr<fb::Database> destinazione_;
    std::vector<LavoroAggFdbFdb> lavori_;
    bool modifica_ = false;
    bool nuovo_ = false;
    bool inCorso_ = false;
    bool interrompi_ = false;
    int codiceVecchio_ = 0;
    QElapsedTimer eventi_;
};

// "Aggiornamenti da FDB a FDB" of the menu Elaborazioni.
void ApriAggiornamentiFdbFdb(ContestoStrumento& contesto);

}  // namespace qg
