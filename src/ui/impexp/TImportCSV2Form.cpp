/*
 * Runs the counter CSV import dialog. Choosing a file reads its rules file into script_ and shows
 * a summary, and only a successful read enables "&Elabora". Elabora runs ImportazioneCsvContatore
 * synchronously on the session database, feeding the window's own bar, record label and log
 * through the nested Avanzamento. While a run is active, avanzamento_ points to that stack object,
 * and both done() and a second Elabora call refuse to act. Interrompi asks for confirmation and
 * sets the stop flag, which the import sees at its next stopRequested call.
 */
#include "ui/impexp/TImportCSV2Form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/impexp/HelpImportazione.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "ui/common/ContestoStrumento.h"
#include "ui/common/SegnaliWorkbench.h"
#include "ui/impexp/ControlliImportazione.h"
#include "ui/impexp/THelpImpFileForm.h"

namespace qg {

// The window's own bar and label; a stop asked with "&Interrompi". Events are processed
// at most every ~50 ms, so that the button can be pressed while the run goes on.
class TImportCSV2Form::Avanzamento final : public Progress {
public:
    // The timer starts here, so a call to eventi within the first 50 ms processes nothing.
    explicit Avanzamento(TImportCSV2Form& f) : f_(f) { tempo_.start(); }
    void setPercent(int p) override {
        // Clamps into the bar's range; for example 130 shows as 100 and -5 as 0.
        f_.ProgressBar1->setValue(qBound(0, p, 100));
        eventi();
    }
    // Log text is dropped here; the run's lines reach MemoLog through the callback passed in
    // Elabora.
    void log(const QString&) override {}
    void setStatus(const QString& t) override { f_.LabelRecord->setText(t); }
    // Pending events are processed before answering, so a click on "&Interrompi" during the run
    // can set fermare first. A workbench-wide SegnaliWorkbench::interruzione also stops the run.
    bool stopRequested() override {
        eventi();
        return fermare || SegnaliWorkbench::interruzione();
    }
    // Set by Interrompi after a Yes. It is never reset, because each run builds a new Avanzamento.
    bool fermare = false;

private:
    // Throttles processEvents. For example, calls at 10, 30 and 60 ms after a restart process
    // events only at 60 ms, and then the clock restarts.
    void eventi() {
        if (tempo_.elapsed() < 50) return;
        QCoreApplication::processEvents();
        tempo_.restart();
    }
    TImportCSV2Form& f_;
    QElapsedTimer tempo_;
};

TImportCSV2Form::TImportCSV2Form(QWidget* owner, TTabForm& sessione, Prompter& prompter)
    : QDialog(owner), sessione_(&sessione), prompter_(&prompter) {
    setObjectName(QStringLiteral("ImportCSV2Form"));
    setWindowTitle(QStringLiteral("Importazione file CSV contatore - Ditta: ") +
                   sessione.NomeProgetto);
    ButtonFile = new QPushButton(QStringLiteral("&File da acquisire"), this);
    EditFile = new QLineEdit(this);
    CheckBoxSaltaPrimaRiga = new QCheckBox(QStringLiteral("Salta prima riga"), this);
    MemoAnalisi = ControlliImportazione::areaTesto(this);
    MemoLog = ControlliImportazione::areaTesto(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    LabelRecord = new QLabel(this);
    ButtonElabora = new QPushButton(QStringLiteral("&Elabora"), this);
    // Stays disabled until ScegliFile has read a rules file.
    ButtonElabora->setEnabled(false);
    ButtonInterrompi = new QPushButton(QStringLiteral("&Interrompi"), this);
    ButtonInterrompi->setEnabled(false);
    ButtonChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    ButtonHelp = new QPushButton(QStringLiteral("Help"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ControlliImportazione::rigaFile(ButtonFile, EditFile));
    layout->addWidget(new QLabel(QStringLiteral("Analisi script:"), this));
    layout->addWidget(MemoAnalisi);
    layout->addWidget(MemoLog, 1);
    layout->addWidget(ProgressBar1);
    layout->addWidget(LabelRecord);
    layout->addLayout(ControlliImportazione::rigaComandi(
        CheckBoxSaltaPrimaRiga, {ButtonElabora, ButtonInterrompi, ButtonChiudi, ButtonHelp}));
    resize(700, 560);

    connect(ButtonFile, &QPushButton::clicked, this, &TImportCSV2Form::ScegliFile);
    connect(ButtonElabora, &QPushButton::clicked, this, &TImportCSV2Form::Elabora);
    connect(ButtonInterrompi, &QPushButton::clicked, this, &TImportCSV2Form::Interrompi);
    // Chiudi goes through reject and therefore through done, which ignores it during a run.
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, &TImportCSV2Form::Help);
}

void TImportCSV2Form::done(int r) {
    // While avanzamento_ is set, Elabora is still on the stack below the event processing. Any
    // close request (Chiudi, Esc, the title bar) is ignored instead of ending the dialog.
    if (avanzamento_) return;  // "&Interrompi" first
    QDialog::done(r);
}

void TImportCSV2Form::ScegliFile() {
    // When scegliFile reports false, nothing below runs, so the previous rules and summary stay as
    // they were.
    if (!ControlliImportazione::scegliFile(*prompter_, EditFile)) return;
    const QString percorso = EditFile->text();
    MemoAnalisi->clear();
    ButtonElabora->setEnabled(false);
    // The old rules are dropped before reading, so a failed read leaves Elabora disabled and no
    // stale script.
    script_ = {};
    if (!ImportazioneCsvContatore::leggiScript(percorso, script_)) {
        prompter_->warning(ImportazioneCsvContatore::kScriptNonTrovato);
        return;
    }
    MemoAnalisi->setPlainText(ImportazioneCsvContatore::riepilogo(script_).join(u'\n'));
    ButtonElabora->setEnabled(true);
}

void TImportCSV2Form::Elabora() {
    // Guards against re-entry from a click processed by eventi during a run, and against a call
    // while no rules are loaded.
    if (avanzamento_ || !ButtonElabora->isEnabled()) return;
    MemoLog->clear();
    // Lives in this stack frame; avanzamento_ points to it only until it is cleared after the run.
    Avanzamento avanzamento(*this);
    avanzamento_ = &avanzamento;
    // Locks the controls that would change the file, start another run or close the window.
    for (QWidget* w : {static_cast<QWidget*>(ButtonFile), static_cast<QWidget*>(ButtonElabora),
                       static_cast<QWidget*>(ButtonChiudi)})
        w->setEnabled(false);
    ButtonInterrompi->setEnabled(true);
    ImportazioneCsvContatore importazione(sessione_->IBDatabase1(), *prompter_, avanzamento,
                                          [this](const QString& r) { MemoLog->appendPlainText(r); });
    importazione.setSaltaPrimaRiga(CheckBoxSaltaPrimaRiga->isChecked());
    // A database error is reported with its text, and the controls are still restored below.
    try {
        importazione.esegui(EditFile->text(), script_);
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Interrogazione sui metadati fallita.\r") +
                         QString::fromStdString(e.text()));
    }
    // Cleared before re-enabling, so done and Elabora act normally again.
    avanzamento_ = nullptr;
    for (QWidget* w : {static_cast<QWidget*>(ButtonFile), static_cast<QWidget*>(ButtonElabora),
                       static_cast<QWidget*>(ButtonChiudi)})
        w->setEnabled(true);
    ButtonInterrompi->setEnabled(false);
}

void TImportCSV2Form::Interrompi() {
    // Asks only during a run. The question warns that stopping discards the rows imported so far.
    if (avanzamento_ &&
        prompter_->question(QStringLiteral("Interrompere l'elaborazione? (Attenzione: "
                                           "l'interruzione annullerà i dati fin'ora importati)"),
                            Prompter::YesNo) == Prompter::Answer::Yes)
        avanzamento_->fermare = true;
}

void TImportCSV2Form::Help() {
    THelpImpFileForm h(this);
    // The help window is filled with the counter example text.
    h.SettaTesto(HelpImportazione::esempioContatore());
    h.exec();
}

void ApriImportCSVContatore(ContestoStrumento& contesto) {
    ControlliImportazione::apri<TImportCSV2Form>(contesto);
}

}  // namespace qg
