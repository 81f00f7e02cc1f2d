/*
 * Collects the options of one export and keeps part of them in the company's section of the
 * settings file. The constructor reads the stored folder, memo options, program and template, plus
 * the path mapping. The buttons edit these values, and the folder is saved at once; done writes
 * the rest on every close. Opzioni packs the widgets, the chosen action and the mapping into an
 * OpzioniEsportazione for the caller. The separator, fixed-length and heading choices are not
 * stored, so each opening starts from ';' with those boxes unchecked.
 */
#include "ui/export/TQIBEspForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/IniFile.h"
#include "core/common/Paths.h"
#include "core/common/Prompter.h"
#include "core/export/ConvertitoreLibreOffice.h"
#include "core/export/ImpostazioniEsportazione.h"

namespace qg {

TQIBEspForm::TQIBEspForm(QWidget* owner, Prompter& prompter, const QString& ditta,
                         const QString& fileImpostazioni, const QString& nomeIniziale,
                         const QString& cartellaProgramma)
    : QDialog(owner),
      prompter_(&prompter),
      ditta_(ditta),
      fileImpostazioni_(fileImpostazioni),
      nomeIniziale_(nomeIniziale),
      cartellaProgramma_(cartellaProgramma) {
    setWindowTitle(QStringLiteral("Esporta - Ditta: ") + ditta);
    const IniFile impostazioni(fileImpostazioni_);
    const ImpostazioniEsportazione s = ImpostazioniEsportazione::leggi(impostazioni, ditta_);
    // The fields show the stored text; the export maps it to local paths.
    mappatura_ = Paths::Mapping::fromIni(impostazioni);
    // cartella_ keeps the stored text unmapped; it is what the label shows and what Opzioni passes
    // on.
    cartella_ = s.directoryExport;

    LabelNomeFile = new QLabel(QStringLiteral("Nome del File"), this);
    EditNomeFile = new QLineEdit(nomeIniziale_, this);
    EditNomeFile->setMaxLength(64);
    LabelNomeFile->setBuddy(EditNomeFile);
    ButtonSelezPercorso = new QPushButton(QStringLiteral("&Selez.Percorso"), this);
    LabelPercorso = new QLabel(cartella_, this);
    ButtonEseguibileExcel = new QPushButton(QStringLiteral("&Eseguibile Excel"), this);
    EditEseguibileExcel = new QLineEdit(s.programmaExcel, this);
    ButtonExcelPreimpostato = new QPushButton(QStringLiteral("Excel preimpostato"), this);
    EditExcelPreimpostato = new QLineEdit(s.excelPreimpostato, this);
    auto* labelSeparatore = new QLabel(QStringLiteral("Simbolo di separazione campi"), this);
    EditSeparatore = new QLineEdit(QStringLiteral(";"), this);
    EditSeparatore->setMaxLength(1);
    EditSeparatore->setMaximumWidth(40);
    labelSeparatore->setBuddy(EditSeparatore);
    CheckBoxLunghezzaFissa =
        new QCheckBox(QStringLiteral("Imposta i campi a lunghezza fissa"), this);
    CheckBoxMemoEstesi = new QCheckBox(QStringLiteral("Esporta campi memo estesi"), this);
    CheckBoxMemoEstesi->setChecked(s.memoEstesi);
    auto* labelTag = new QLabel(
        QStringLiteral("Tag (opzionale) per sostituzione ritorno a capo nei memo:"), this);
    EditTagMemo = new QLineEdit(s.tagMemo, this);
    labelTag->setBuddy(EditTagMemo);
    CheckBoxNoIntestazioni =
        new QCheckBox(QStringLiteral("Non riportare le intestazioni colonne"), this);
    CheckBoxIntestazioniQualificate =
        new QCheckBox(QStringLiteral("Riporta intestazioni colonne con qualif. campi"), this);
    ComboBoxTipo = new QComboBox(this);
    // Opzioni and ComboBoxTipoChange cast the index straight to FormatoEsportazione, so this list
    // must follow the enum's order.
    ComboBoxTipo->addItems(OpzioniEsportazione::nomiFormati());
    ButtonEsportaSemplice = new QPushButton(QStringLiteral("Esporta semplice"), this);
    ButtonApriFoglio = new QPushButton(QStringLiteral("Apri foglio calcolo"), this);
    ButtonApriFoglioUnione =
        new QPushButton(QStringLiteral("Apri foglio calcolo con unione"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    ButtonEsportaSemplice->setDefault(true);

    auto* griglia = new QGridLayout;
    int r = 0;
    griglia->addWidget(LabelNomeFile, r, 0);
    griglia->addWidget(EditNomeFile, r++, 1);
    griglia->addWidget(ButtonSelezPercorso, r, 0);
    griglia->addWidget(LabelPercorso, r++, 1);
    griglia->addWidget(ButtonEseguibileExcel, r, 0);
    griglia->addWidget(EditEseguibileExcel, r++, 1);
    griglia->addWidget(ButtonExcelPreimpostato, r, 0);
    griglia->addWidget(EditExcelPreimpostato, r++, 1);
    griglia->addWidget(labelSeparatore, r, 0);
    griglia->addWidget(EditSeparatore, r++, 1);
    griglia->addWidget(CheckBoxLunghezzaFissa, r++, 0, 1, 2);
    griglia->addWidget(CheckBoxMemoEstesi, r++, 0, 1, 2);
    griglia->addWidget(labelTag, r, 0);
    griglia->addWidget(EditTagMemo, r++, 1);
    griglia->addWidget(CheckBoxNoIntestazioni, r++, 0, 1, 2);
    griglia->addWidget(CheckBoxIntestazioniQualificate, r++, 0, 1, 2);
    griglia->addWidget(ComboBoxTipo, r++, 0, 1, 2);
    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(ButtonEsportaSemplice);
    bottoni->addWidget(ButtonApriFoglio);
    bottoni->addWidget(ButtonApriFoglioUnione);
    bottoni->addStretch();
    bottoni->addWidget(ButtonChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(griglia);
    layout->addLayout(bottoni);

    // Connected after addItems, so selecting the first item while the list is filled does not run
    // ComboBoxTipoChange. The name field keeps nomeIniziale_ exactly as passed until the format
    // changes.
    connect(ComboBoxTipo, &QComboBox::currentIndexChanged, this, &TQIBEspForm::ComboBoxTipoChange);
    connect(CheckBoxLunghezzaFissa, &QCheckBox::clicked, this,
            &TQIBEspForm::CheckBoxLunghezzaFissaClick);
    // Only one direction is enforced: checking no headings clears the qualified headings, but
    // checking the qualified headings leaves no headings as it is.
    connect(CheckBoxNoIntestazioni, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CheckBoxIntestazioniQualificate->setChecked(false);
    });
    connect(ButtonSelezPercorso, &QPushButton::clicked, this,
            &TQIBEspForm::ButtonSelezPercorsoClick);
    connect(ButtonEseguibileExcel, &QPushButton::clicked, this,
            &TQIBEspForm::ButtonEseguibileExcelClick);
    connect(ButtonExcelPreimpostato, &QPushButton::clicked, this,
            &TQIBEspForm::ButtonExcelPreimpostatoClick);
    // Each export button records its action before closing, because Opzioni reads azione_ after
    // exec returns; Chiudi rejects and leaves azione_ unchanged.
    connect(ButtonEsportaSemplice, &QPushButton::clicked, this,
            [this] { esci(AzioneEsportazione::Semplice); });
    connect(ButtonApriFoglio, &QPushButton::clicked, this,
            [this] { esci(AzioneEsportazione::Apri); });
    connect(ButtonApriFoglioUnione, &QPushButton::clicked, this,
            [this] { esci(AzioneEsportazione::ApriConUnione); });
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(520);
}

void TQIBEspForm::SoloTesto() {
    // Index 0 is the text route. The format box and both spreadsheet buttons are disabled, so only
    // a plain export remains.
    ComboBoxTipo->setCurrentIndex(0);
    ComboBoxTipo->setEnabled(false);
    ButtonApriFoglio->setEnabled(false);
    ButtonApriFoglioUnione->setEnabled(false);
}

void TQIBEspForm::ComboBoxTipoChange() {
    // The name is rebuilt from nomeIniziale_ for each format, so an edited name is lost when the
    // format changes. The no-headings box is shown only for text, the only format where Opzioni
    // applies it.
    const FormatoEsportazione f = FormatoEsportazione(ComboBoxTipo->currentIndex());
    EditNomeFile->setText(OpzioniEsportazione::nomePerFormato(f, nomeIniziale_));
    LabelNomeFile->setText(f == FormatoEsportazione::TabellaInterbase
                               ? QStringLiteral("Nome Tabella")
                               : QStringLiteral("Nome del File"));
    CheckBoxNoIntestazioni->setVisible(f == FormatoEsportazione::Testo);
}

void TQIBEspForm::CheckBoxLunghezzaFissaClick() {
    // Swaps only the default separators and keeps a custom one. Checking with ';' gives '|',
    // unchecking with '|' gives ';', and ',' stays ',' either way.
    if (CheckBoxLunghezzaFissa->isChecked() && EditSeparatore->text() == QLatin1String(";"))
        EditSeparatore->setText(QStringLiteral("|"));
    else if (!CheckBoxLunghezzaFissa->isChecked() && EditSeparatore->text() == QLatin1String("|"))
        EditSeparatore->setText(QStringLiteral(";"));
}

void TQIBEspForm::ButtonSelezPercorsoClick() {
    // The chooser opens on the local form of the stored folder. The result gets a trailing
    // backslash and is saved at once, whatever way the dialog later closes. A cancelled chooser
    // changes nothing.
    QString cartella = Paths::toLocalPath(cartella_, mappatura_);
    if (!prompter_->chooseFolder(QStringLiteral("Selez.Percorso"), cartella)) return;
    cartella_ = Paths::withTrailingBackslash(cartella);
    LabelPercorso->setText(cartella_);
    IniFile ini(fileImpostazioni_);
    ImpostazioniEsportazione::scriviDirectory(ini, ditta_, cartella_);
    salvaImpostazioni(ini);
}

void TQIBEspForm::ButtonEseguibileExcelClick() {
    const QString attuale = Paths::toLocalPath(EditEseguibileExcel->text(), mappatura_);
    const QString calc = ConvertitoreLibreOffice::programmaPredefinito();
    // The detected Calc is offered only when a default program was found and the field's path is
    // empty or missing on disk. Answering No, or having a valid path already, leads to the file
    // chooser, which starts from the current local path.
    if ((attuale.isEmpty() || !QFileInfo::exists(attuale)) && !calc.isEmpty()) {
        const auto r = prompter_->question(
            QStringLiteral("Ho trovato libreoffice calc in questo percorso: ") + calc +
                QStringLiteral("\rPosso impostarlo?\rYES - Imposta\rNO - Scelgo io"),
            Prompter::YesNo);
        if (r == Prompter::Answer::Yes) {
            EditEseguibileExcel->setText(calc);
            return;
        }
    }
    // A chosen file is stored as the chooser returns it, as a local path, not in the stored form.
    QString scelto = attuale;
    if (prompter_->chooseOpenFile(QStringLiteral("Eseguibile Excel"),
                                  QStringLiteral("Programmi (*)"), scelto))
        EditEseguibileExcel->setText(scelto);
}

void TQIBEspForm::ButtonExcelPreimpostatoClick() {
    // Works like the program button: it opens on the local form of the template path, and
    // cancelling leaves the field unchanged.
    QString scelto = Paths::toLocalPath(EditExcelPreimpostato->text(), mappatura_);
    if (prompter_->chooseOpenFile(
            QStringLiteral("Excel preimpostato"),
            QStringLiteral("Fogli di calcolo (*.xls *.xlsx *.xlsm *.ods);;Tutti (*)"), scelto))
        EditExcelPreimpostato->setText(scelto);
}

void TQIBEspForm::salvaImpostazioni(IniFile& ini) {
    // A window opened without a settings file (a caller that keeps none) has nothing to save.
    if (fileImpostazioni_.isEmpty()) return;
    if (!ini.save())
        prompter_->warning(
            QStringLiteral("Attenzione: impostazioni di esportazione non salvate\r\n") +
            ini.errorString());
}

void TQIBEspForm::esci(AzioneEsportazione azione) {
    azione_ = azione;
    accept();
}

void TQIBEspForm::done(int r) {
    // Overridden so that every close passes here and writes the memo options, program and
    // template, even when nothing is exported. This covers accept, reject, Chiudi, Escape and the
    // title bar.
    ImpostazioniEsportazione s;
    s.memoEstesi = CheckBoxMemoEstesi->isChecked();
    s.tagMemo = EditTagMemo->text();
    s.programmaExcel = EditEseguibileExcel->text();
    s.excelPreimpostato = EditExcelPreimpostato->text();
    IniFile ini(fileImpostazioni_);
    s.scrivi(ini, ditta_);
    salvaImpostazioni(ini);
    QDialog::done(r);
}

void TQIBEspForm::SalvaProgramma(const QString& programma) {
    // The field is updated too, because done writes the field's text on close and would otherwise
    // put the previous program back.
    EditEseguibileExcel->setText(programma);
    IniFile ini(fileImpostazioni_);
    ini.writeString(ditta_, QStringLiteral("Programma riferimento Excel"), programma);
    salvaImpostazioni(ini);
}

OpzioniEsportazione TQIBEspForm::Opzioni() const {
    OpzioniEsportazione o;
    o.formato = FormatoEsportazione(ComboBoxTipo->currentIndex());
    o.azione = azione_;
    o.cartella = cartella_;
    o.nomeFile = EditNomeFile->text().trimmed();
    // An empty separator falls back to ';'.
    o.separatore = EditSeparatore->text().isEmpty() ? QStringLiteral(";") : EditSeparatore->text();
    o.lunghezzaFissa = CheckBoxLunghezzaFissa->isChecked();
    o.memoEstesi = CheckBoxMemoEstesi->isChecked();
    o.tagMemo = EditTagMemo->text();
    // Headings are dropped only in the text format. For another format the box may stay checked
    // while hidden, and then it has no effect.
    o.senzaIntestazioni =
        o.formato == FormatoEsportazione::Testo && CheckBoxNoIntestazioni->isChecked();
    o.intestazioniQualificate = CheckBoxIntestazioniQualificate->isChecked();
    o.programmaExcel = EditEseguibileExcel->text();
    o.excelPreimpostato = EditExcelPreimpostato->text();
    o.cartellaProgramma = cartellaProgramma_;
    // The mapping travels with the options so the export can turn the stored folder, program and
    // template texts into local paths.
    o.mappatura = mappatura_;
    return o;
}

}  // namespace qg
