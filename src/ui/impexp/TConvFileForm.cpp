/*
 * Builds the "Conversione file" dialog. The origin and destination boxes are filled through the
 * prompter's file dialogs. Converti packs the boxes and check boxes into ConversioneFile::Opzioni,
 * runs the conversion with the window's own bar as progress, and appends each anomaly line to the
 * memo. ComponiScript gives ComposizioneConversione two callbacks, the type choice and the wizard,
 * and opens the script it returns. Help shows its text modally.
 */
#include "ui/impexp/TConvFileForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/impexp/ComposizioneConversione.h"
#include "core/impexp/ConversioneFile.h"
#include "core/session/TTabForm.h"
#include "ui/common/ContestoStrumento.h"
#include "ui/impexp/ControlliImportazione.h"
#include "ui/impexp/THelpConvFileForm.h"
#include "ui/impexp/TSceltaWConvFileForm.h"
#include "ui/impexp/TWConvFileForm.h"

namespace qg {

namespace {

// The window's own bar; the window is repainted when the percentage changes.
class ProgressBarra final : public Progress {
public:
    explicit ProgressBarra(QProgressBar* barra) : barra_(barra) {}
    // The bar is hidden until the first percentage arrives. Events are processed without user
    // input, so the bar repaints but no clicks reach the window during the run.
    void setPercent(int percent) override {
        if (!barra_->isVisible()) barra_->show();
        barra_->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void log(const QString&) override {}
    // Always false, so a conversion started here cannot be stopped from this window.
    bool stopRequested() override { return false; }

private:
    QProgressBar* barra_;
};

const QString kFiltro = QStringLiteral("Tutti i file (*)");

}  // namespace

TConvFileForm::TConvFileForm(QWidget* owner, TTabForm& sessione, Prompter& prompter)
    : QDialog(owner), sessione_(&sessione), prompter_(&prompter) {
    setObjectName(QStringLiteral("ConvFileForm"));
    // The caption ends with the session's company name.
    setWindowTitle(QStringLiteral("Conversione file - Ditta: ") + sessione.NomeProgetto);
    ButtonOrigine = new QPushButton(QStringLiteral("File &Origine"), this);
    EditOrigine = new QLineEdit(this);
    ButtonDestinazione = new QPushButton(QStringLiteral("File &Destinazione"), this);
    EditDestinazione = new QLineEdit(this);
    CheckBoxSaltaPrimaRiga = new QCheckBox(
        QStringLiteral("Salta prima riga su file origine (perchè presenti le intestazioni)"), this);
    CheckBoxIntestazione =
        new QCheckBox(QStringLiteral("Inserisci intestazione campi su destinazione"), this);
    LabelSostituisci = new QLabel(QStringLiteral("Sostituisci eventuali caratteri \";\" con:"), this);
    // ":" is the default replacement for ";".
    EditSostituisci = new QLineEdit(QStringLiteral(":"), this);
    EditSostituisci->setMaximumWidth(80);
    ButtonComponi = new QPushButton(QStringLiteral("Componi script"), this);
    ButtonConverti = new QPushButton(QStringLiteral("&Converti"), this);
    ButtonHelp = new QPushButton(QStringLiteral("Help"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Ch&iudi"), this);
    LabelAnomalie = new QLabel(QStringLiteral("Anomalie:"), this);
    MemoAnomalie = ControlliImportazione::areaTesto(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    // The bar stays hidden until ProgressBarra shows it at the first percentage.
    ProgressBar1->hide();
    // These four buttons never become the default on Enter. Converti and Chiudi keep the default
    // behaviour.
    for (QPushButton* b : {ButtonOrigine, ButtonDestinazione, ButtonComponi, ButtonHelp})
        b->setAutoDefault(false);

    auto* file = new QGridLayout;
    file->addWidget(ButtonOrigine, 0, 0);
    file->addWidget(EditOrigine, 0, 1);
    file->addWidget(ButtonDestinazione, 1, 0);
    file->addWidget(EditDestinazione, 1, 1);
    auto* sostituisci = new QHBoxLayout;
    sostituisci->addWidget(LabelSostituisci);
    sostituisci->addWidget(EditSostituisci);
    sostituisci->addStretch();
    auto* comandi = new QHBoxLayout;
    comandi->addWidget(ButtonComponi);
    comandi->addStretch();
    comandi->addWidget(ButtonConverti);
    comandi->addWidget(ButtonHelp);
    comandi->addWidget(ButtonChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addWidget(CheckBoxSaltaPrimaRiga);
    layout->addWidget(CheckBoxIntestazione);
    layout->addLayout(sostituisci);
    layout->addWidget(LabelAnomalie);
    // Stretch 1 gives the anomaly memo all the spare height.
    layout->addWidget(MemoAnomalie, 1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(comandi);
    resize(720, 520);

    // The path is made absolute against the working directory before it becomes a file URL.
    ApriScript = [](const QString& percorso) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(percorso).absoluteFilePath()));
    };
    connect(ButtonOrigine, &QPushButton::clicked, this, &TConvFileForm::ScegliOrigine);
    connect(ButtonDestinazione, &QPushButton::clicked, this, &TConvFileForm::ScegliDestinazione);
    connect(ButtonComponi, &QPushButton::clicked, this, &TConvFileForm::ComponiScript);
    connect(ButtonConverti, &QPushButton::clicked, this, &TConvFileForm::Converti);
    connect(ButtonHelp, &QPushButton::clicked, this, &TConvFileForm::Help);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

TConvFileForm::~TConvFileForm() = default;

void TConvFileForm::ScegliOrigine() {
    QString percorso = EditOrigine->text();
    // The dialog starts from the current text, and the box changes only when a file is confirmed.
    if (prompter_->chooseOpenFile(QStringLiteral("File Origine"), kFiltro, percorso))
        EditOrigine->setText(percorso);
}

void TConvFileForm::ScegliDestinazione() {
    QString percorso = EditDestinazione->text();
    if (prompter_->chooseSaveFile(QStringLiteral("File Destinazione"), kFiltro, percorso))
        EditDestinazione->setText(ConversioneFile::conEstensione(percorso));
}

void TConvFileForm::ComponiScript() {
    using Tipo = ComposizioneConversione::Tipo;
    const QString origine = EditOrigine->text();
    // Each callback returns nullopt when its dialog is cancelled. An empty result means no script
    // was composed.
    const QString script = ComposizioneConversione::componi(
        *prompter_, origine,
        [this]() -> std::optional<Tipo> {
            TSceltaWConvFileForm scelta(this);
            if (scelta.exec() != QDialog::Accepted) return std::nullopt;
            return scelta.Scelta();
        },
        [&]() -> std::optional<QStringList> {
            // The wizard gets the skip-first-row choice. If Pronto is false, it is never shown.
            TWConvFileForm wizard(this, *sessione_, *prompter_, origine,
                                  CheckBoxSaltaPrimaRiga->isChecked());
            if (!wizard.Pronto() || wizard.exec() != QDialog::Accepted) return std::nullopt;
            return wizard.Righe();
        });
    // A script is opened only when one was produced and ApriScript is set.
    if (!script.isEmpty() && ApriScript) ApriScript(script);
}

void TConvFileForm::Converti() {
    // The memo is cleared so it lists only the anomalies of this run.
    MemoAnomalie->clear();
    ConversioneFile::Opzioni o;
    o.origine = EditOrigine->text();
    o.destinazione = EditDestinazione->text();
    o.saltaPrimaRiga = CheckBoxSaltaPrimaRiga->isChecked();
    o.intestazione = CheckBoxIntestazione->isChecked();
    o.sostituto = EditSostituisci->text();
    // The progress object lives only for this call, and the bar is hidden again afterwards so the
    // next run shows it from its first percentage.
    ProgressBarra progress(ProgressBar1);
    ConversioneFile conversione(*prompter_, progress, [this](const QString& riga) {
        MemoAnomalie->appendPlainText(riga);
    });
    conversione.esegui(o);
    ProgressBar1->hide();
}

void TConvFileForm::Help() {
    THelpConvFileForm h(this);
    h.exec();
}

// Unlike the import windows, no database connection is made or checked before opening.
void ApriConversioni(ContestoStrumento& contesto) {
    TConvFileForm f(contesto.proprietario, contesto.s(), contesto.prompter);
    contesto.mostra(f);
}

}  // namespace qg
