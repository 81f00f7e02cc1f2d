/*
 * Runs the general CSV import dialog. Choosing a data file locates its rules file, loads and
 * summarises it, then checks it against the session database; only a clean check stores the
 * resulting plan in piano_ and enables "&Elabora". Elabora runs ImportazioneCsv with that plan,
 * logging into MemoRiepilogo and reporting through a ProgressFinestra. Its address is kept in
 * progress_ for the length of the run, and done and Interrompi test it. The wizard edits the rules
 * of the chosen file, and on acceptance the rules are loaded and checked again.
 */
#include "ui/impexp/TImportCSVForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/impexp/ImportazioneCsv.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "ui/common/ContestoStrumento.h"
#include "ui/impexp/ControlliImportazione.h"
#include "ui/impexp/ProgressFinestra.h"
#include "ui/impexp/THelpImpFileForm.h"
#include "ui/impexp/TWImportCSVForm.h"

namespace qg {

TImportCSVForm::TImportCSVForm(QWidget* owner, TTabForm& sessione, Prompter& prompter)
    : QDialog(owner), sessione_(&sessione), prompter_(&prompter) {
    setObjectName(QStringLiteral("ImportCSVForm"));
    setWindowTitle(QStringLiteral("Importazione file CSV - Ditta: ") + sessione.NomeProgetto);
    ButtonFile = new QPushButton(QStringLiteral("&File da acquisire"), this);
    EditFile = new QLineEdit(this);
    ButtonWizard = new QPushButton(QStringLiteral("&Wizard"), this);
    // Enabled only once a non-empty file name is chosen, because the wizard works on that file's
    // rules.
    ButtonWizard->setEnabled(false);
    CheckBoxSaltaPrimaRiga = new QCheckBox(QStringLiteral("Salta prima riga"), this);
    MemoAnalisi = ControlliImportazione::areaTesto(this);
    MemoRiepilogo = ControlliImportazione::areaTesto(this);
    ButtonElabora = new QPushButton(QStringLiteral("&Elabora"), this);
    ButtonElabora->setEnabled(false);
    ButtonInterrompi = new QPushButton(QStringLiteral("&Interrompi"), this);
    ButtonInterrompi->setEnabled(false);
    ButtonChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    ButtonHelp = new QPushButton(QStringLiteral("Help"), this);
    // Keeps the wizard from becoming the Enter button when it has focus.
    ButtonWizard->setAutoDefault(false);

    QHBoxLayout* file = ControlliImportazione::rigaFile(ButtonFile, EditFile);
    file->addWidget(ButtonWizard);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addWidget(new QLabel(QStringLiteral("Analisi script:"), this));
    layout->addWidget(MemoAnalisi, 1);
    layout->addWidget(new QLabel(QStringLiteral("Riepilogo:"), this));
    layout->addWidget(MemoRiepilogo, 1);
    layout->addLayout(ControlliImportazione::rigaComandi(
        CheckBoxSaltaPrimaRiga, {ButtonElabora, ButtonInterrompi, ButtonChiudi, ButtonHelp}));
    resize(760, 600);

    connect(ButtonFile, &QPushButton::clicked, this, &TImportCSVForm::ScegliFile);
    connect(ButtonWizard, &QPushButton::clicked, this, &TImportCSVForm::Wizard);
    connect(ButtonElabora, &QPushButton::clicked, this, &TImportCSVForm::Elabora);
    connect(ButtonInterrompi, &QPushButton::clicked, this, &TImportCSVForm::Interrompi);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, &TImportCSVForm::Help);
}

TImportCSVForm::~TImportCSVForm() = default;

void TImportCSVForm::done(int r) {
    // A close during a run is ignored while the run's ProgressFinestra is still on Elabora's
    // stack.
    if (progress_) return;  // "&Interrompi" first
    QDialog::done(r);
}

void TImportCSVForm::ScegliFile() {
    if (!ControlliImportazione::scegliFile(*prompter_, EditFile)) return;
    ButtonWizard->setEnabled(!EditFile->text().isEmpty());
    CaricaScript();
}

void TImportCSVForm::CaricaScript() {
    // Everything is reset first, so each early return below leaves Elabora disabled and no old
    // plan in use.
    ButtonElabora->setEnabled(false);
    MemoAnalisi->clear();
    MemoRiepilogo->clear();
    piano_ = {};
    caricato_ = false;
    QString errore;
    const ScriptLetto script = ScriptImportazione::carica(
        ScriptImportazione::percorsoScript(EditFile->text()), errore);
    if (!errore.isEmpty()) {
        prompter_->error(errore);
        return;
    }
    // caricato_ depends only on a destination table being named, not on the check below. Wizard
    // uses it to decide whether to prefill.
    caricato_ = !script.parametri.TabellaDestinazione.isEmpty();
    // The parameters are kept even when the check fails, so the wizard can still be prefilled with
    // them.
    piano_.parametri = script.parametri;
    MemoAnalisi->setPlainText(ScriptImportazione::riepilogo(script).join(u'\n'));
    EsitoControllo esito;
    try {
        fb::Database& db = sessione_->IBDatabase1();
        // Connects on demand; if connecting fails, the method returns silently with Elabora still
        // disabled.
        if (!db.connected() && !sessione_->ConnettiDatabase()) return;
        esito = ControlloScript::controlla(script.parametri, db);
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Interrogazione sui metadati fallita.\r") +
                         QString::fromStdString(e.text()));
        return;
    }
    if (!esito.regolare()) {
        // esito.nellAnalisi decides where the irregularities are listed: under the rules summary
        // or in the run log.
        QPlainTextEdit* memo = esito.nellAnalisi ? MemoAnalisi : MemoRiepilogo;
        for (const QString& r : esito.irregolarita) memo->appendPlainText(r);
        prompter_->warning(ControlloScript::kIrregolarita);
        return;
    }
    // The checked plan replaces the one that held only the parameters.
    piano_ = esito.piano;
    ButtonElabora->setEnabled(true);
}

void TImportCSVForm::inCorso(bool si) {
    // inCorso(true) disables every control except Interrompi; inCorso(false) reverses this.
    for (QWidget* w : {static_cast<QWidget*>(ButtonFile), static_cast<QWidget*>(ButtonWizard),
                       static_cast<QWidget*>(ButtonElabora), static_cast<QWidget*>(ButtonChiudi),
                       static_cast<QWidget*>(CheckBoxSaltaPrimaRiga)})
        w->setEnabled(!si);
    ButtonInterrompi->setEnabled(si);
}

void TImportCSVForm::Elabora() {
    // Guards against re-entry during a run, and against a run without a checked plan.
    if (progress_ || !ButtonElabora->isEnabled()) return;
    MemoRiepilogo->clear();
    // Lives on this stack frame; progress_ exposes it to Interrompi and done only until the run
    // returns.
    ProgressFinestra progress(this);
    progress_ = &progress;
    inCorso(true);
    ImportazioneCsv importazione(sessione_->IBDatabase1(), *prompter_, progress,
                                 [this](const QString& r) { MemoRiepilogo->appendPlainText(r); });
    importazione.setSaltaPrimaRiga(CheckBoxSaltaPrimaRiga->isChecked());
    importazione.esegui(EditFile->text(), piano_);
    progress_ = nullptr;
    inCorso(false);
}

void TImportCSVForm::Interrompi() {
    // The question is asked only during a run. A Yes sets fermare on the ProgressFinestra that the
    // import was given.
    if (progress_ && prompter_->question(QStringLiteral("Interrompere l'elaborazione?"),
                                         Prompter::YesNo) == Prompter::Answer::Yes)
        progress_->fermare = true;
}

void TImportCSVForm::Wizard() {
    const QString script = ScriptImportazione::percorsoScript(EditFile->text());
    TWImportCSVForm w(this, script, *sessione_, *prompter_);
    // If the wizard is not ready, it is not shown.
    if (!w.Pronto()) return;
    // Prefilled only when the loaded rules named a destination table.
    if (caricato_) w.Riempi(piano_.parametri);
    // After acceptance, the rules file is loaded and checked again, so the summary and plan match
    // what the wizard left.
    if (w.exec() == QDialog::Accepted) CaricaScript();
}

void TImportCSVForm::Help() {
    THelpImpFileForm h(this);
    h.exec();
}

void ApriImportCSV(ContestoStrumento& contesto) {
    ControlliImportazione::apri<TImportCSVForm>(contesto);
}

}  // namespace qg
