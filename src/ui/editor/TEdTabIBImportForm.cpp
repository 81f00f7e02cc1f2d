/*
 * Builds the import options dialog for one table, and it also receives the progress of the import
 * it starts. ImportaClick copies the widget values into an OpzioniImportEditor and runs
 * ImportazioneEditor synchronously with this dialog as its progress target. It also watches each
 * line the import emits: a line starting with "Inizio " locks the options and shows the progress
 * panel, and once importa returns the panel is hidden and the options unlocked. Stopping is
 * cooperative. InterrompiClick sets interrompi_, and stopRequested returns it after pumping events
 * at most every 50 ms, which lets the click be delivered during the run. ImpostaFileFisso fixes
 * the file before exec.
 */
#include "ui/editor/TEdTabIBImportForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/editor/ImportazioneEditor.h"

namespace qg {

TEdTabIBImportForm::TEdTabIBImportForm(fb::Database& db, Prompter& prompter, const QString& tabella,
                                       const QString& ditta, QWidget* parent)
    : QDialog(parent), db_(&db), prompter_(&prompter), tabella_(tabella) {
    setWindowTitle(QStringLiteral("Import - Ditta: ") + ditta);
    auto* l = new QVBoxLayout(this);
    auto* rigaFile = new QHBoxLayout;
    EditFile = new QLineEdit(this);
    ButtonFile = new QPushButton(QStringLiteral("File"), this);
    rigaFile->addWidget(EditFile, 1);
    rigaFile->addWidget(ButtonFile);
    l->addLayout(rigaFile);
    CheckSaltaPrimaRiga = new QCheckBox(QStringLiteral("Salta prima riga"), this);
    // Skipping the header line is the default.
    CheckSaltaPrimaRiga->setChecked(true);
    l->addWidget(CheckSaltaPrimaRiga);
    auto* rigaCr = new QHBoxLayout;
    CheckImportCr = new QCheckBox(QStringLiteral("Abilita import CR"), this);
    SpinCampi = new QSpinBox(this);
    // The number of fields per record is kept between 1 and 1000.
    SpinCampi->setRange(1, 1000);
    SpinCampi->setValue(1);
    rigaCr->addWidget(CheckImportCr);
    rigaCr->addWidget(new QLabel(QStringLiteral("Tot. campi per record:"), this));
    rigaCr->addWidget(SpinCampi);
    rigaCr->addStretch();
    l->addLayout(rigaCr);
    auto* rigaTag = new QHBoxLayout;
    CheckTagCr = new QCheckBox(QStringLiteral("Import memo estesi con tag CR"), this);
    EditTag = new QLineEdit(this);
    rigaTag->addWidget(CheckTagCr);
    rigaTag->addWidget(new QLabel(QStringLiteral("Tag CR:"), this));
    rigaTag->addWidget(EditTag);
    rigaTag->addStretch();
    l->addLayout(rigaTag);
    GroupValidazione = new QGroupBox(QStringLiteral("Validazione dati importazione"), this);
    auto* gv = new QHBoxLayout(GroupValidazione);
    RadioRecord = new QRadioButton(QStringLiteral("Record per record"), GroupValidazione);
    RadioCampo = new QRadioButton(QStringLiteral("Campo per campo"), GroupValidazione);
    // Record per record is the default; ImportaClick only asks whether RadioCampo is checked, so
    // any other state means record per record.
    RadioRecord->setChecked(true);
    gv->addWidget(RadioRecord);
    gv->addWidget(RadioCampo);
    l->addWidget(GroupValidazione);
    auto* pulsanti = new QHBoxLayout;
    ButtonImporta = new QPushButton(QStringLiteral("Importa"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonImporta);
    pulsanti->addWidget(ButtonChiudi);
    l->addLayout(pulsanti);
    MemoRiepilogo = new QPlainTextEdit(this);
    MemoRiepilogo->setObjectName(QStringLiteral("MemoRiepilogo"));
    MemoRiepilogo->setReadOnly(true);
    l->addWidget(MemoRiepilogo, 1);
    PanelProgresso = new QWidget(this);
    auto* pp = new QHBoxLayout(PanelProgresso);
    ProgressBar1 = new QProgressBar(PanelProgresso);
    ProgressBar1->setRange(0, 100);
    ButtonInterrompi = new QPushButton(QStringLiteral("Interrompi"), PanelProgresso);
    pp->addWidget(ProgressBar1, 1);
    pp->addWidget(ButtonInterrompi);
    l->addWidget(PanelProgresso);
    // The progress panel stays hidden until the import emits its "Inizio " line.
    PanelProgresso->hide();

    connect(ButtonFile, &QPushButton::clicked, this, &TEdTabIBImportForm::FileClick);
    connect(ButtonImporta, &QPushButton::clicked, this, &TEdTabIBImportForm::ImportaClick);
    // Chiudi rejects, and the caller reopens the table afterwards in either case.
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonInterrompi, &QPushButton::clicked, this, &TEdTabIBImportForm::InterrompiClick);
    resize(620, 520);
}

// Meant to be called before exec. fileFisso_ makes abilitaOpzioni keep File and Salta prima riga
// disabled after an import re-enables the other options.
void TEdTabIBImportForm::ImpostaFileFisso(const QString& file) {
    EditFile->setText(file);
    CheckSaltaPrimaRiga->setChecked(true);
    fileFisso_ = true;
    ButtonFile->setEnabled(false);
    CheckSaltaPrimaRiga->setEnabled(false);
    EditFile->setReadOnly(true);
}

void TEdTabIBImportForm::FileClick() {
    // The current text is passed in as the starting file; the box changes only when the chooser
    // returns true.
    QString file = EditFile->text();
    if (prompter_->chooseOpenFile(QStringLiteral("File"), QStringLiteral("File csv (*.csv *.txt);;Tutti (*)"),
                                  file))
        EditFile->setText(file);
}

// Locks or unlocks the options while an import runs. Interrompi is not in the list, so it stays
// usable throughout, and the two fixed-file controls never come back while fileFisso_ is set.
void TEdTabIBImportForm::abilitaOpzioni(bool si) {
    for (QWidget* w : std::initializer_list<QWidget*>{EditFile, CheckImportCr, SpinCampi, CheckTagCr, EditTag,
                                                      GroupValidazione, ButtonImporta, ButtonChiudi})
        w->setEnabled(si);
    ButtonFile->setEnabled(si && !fileFisso_);
    CheckSaltaPrimaRiga->setEnabled(si && !fileFisso_);
}

void TEdTabIBImportForm::ImportaClick() {
    OpzioniImportEditor o;
    // Surrounding spaces are trimmed from the file name.
    o.file = EditFile->text().trimmed();
    o.saltaPrimaRiga = CheckSaltaPrimaRiga->isChecked();
    o.importCr = CheckImportCr->isChecked();
    o.campiPerRecord = SpinCampi->value();
    o.tagCr = CheckTagCr->isChecked();
    o.tag = EditTag->text();
    o.validazione = RadioCampo->isChecked() ? OpzioniImportEditor::Validazione::CampoPerCampo
                                            : OpzioniImportEditor::Validazione::RecordPerRecord;
    MemoRiepilogo->clear();
    // Reset before each import, so a stop requested during the previous run does not end this one
    // at once.
    interrompi_ = false;
    // The importer lives only for this call; the line callback below captures this dialog and is
    // not used after importa returns.
    ImportazioneEditor imp(*db_, *prompter_, *this);
    imp.setSuRiga([this](const QString& r) {
        MemoRiepilogo->appendPlainText(r);
        // The options are locked and the panel shown only when the importer announces its start
        // this way. An import that fails before that line leaves the options enabled and the panel
        // hidden.
        if (r.startsWith(QStringLiteral("Inizio "))) {
            abilitaOpzioni(false);
            ProgressBar1->setValue(0);
            PanelProgresso->show();
        }
    });
    // Blocks until the import ends or stops; while it runs, the event loop turns only through
    // setPercent and stopRequested.
    imp.importa(tabella_, o);
    // Runs however importa ended, so the dialog is always usable again afterwards.
    PanelProgresso->hide();
    abilitaOpzioni(true);
}

void TEdTabIBImportForm::InterrompiClick() {
    // The flag is set only on Yes; No lets the import go on.
    if (prompter_->question(QStringLiteral("Interrompere l'elaborazione?\nI dati fin'ora importati "
                                           "rimarranno comunque memorizzati"),
                            Prompter::YesNo) == Prompter::Answer::Yes)
        interrompi_ = true;
}

// Uses the same 50 ms throttle and timer as stopRequested, so the two calls together pump at most
// once per interval.
void TEdTabIBImportForm::setPercent(int percent) {
    ProgressBar1->setValue(percent);
    if (!eventi_.isValid() || eventi_.elapsed() >= 50) {
        QApplication::processEvents();
        eventi_.restart();
    }
}

void TEdTabIBImportForm::log(const QString& line) { MemoRiepilogo->appendPlainText(line); }

// The events are pumped before the flag is read, so a click on Interrompi that the pump delivers
// takes effect on this very call. The pump also happens when the import reports no progress.
bool TEdTabIBImportForm::stopRequested() {
    if (!eventi_.isValid() || eventi_.elapsed() >= 50) {
        QApplication::processEvents();
        eventi_.restart();
    }
    return interrompi_;
}

}  // namespace qg
