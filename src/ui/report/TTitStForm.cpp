/*
 * Runs the print options dialog of a query. The constructor builds and wires the controls, then
 * loads the kept options from ditta_'s section of the settings file. The report-way combo decides
 * which controls are visible and which font is proposed. Two fonts are kept: fontDialogo_, used
 * for the print, and fontMemorizzato_, the Avanzato way's font, which survives switching to
 * another way and back. Callers read the choices with impostazioni() and opzioni() and are
 * notified through alEditaReport and alLayoutCambiato; caricando_ keeps loading from firing the
 * latter.
 */
#include "ui/report/TTitStForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/common/IniFile.h"
#include "core/common/Prompter.h"

namespace qg {

// The combo index is compared with OpzioniStampaQuery's Avanzato, Semplice and Veloce, so the
// order of these items must match those values.
const QStringList TTitStForm::kTipiReport = {
    QStringLiteral("Avanzato personalizzabile (tecn. Combit (R))"),
    QStringLiteral("Semplice personalizzabile (tecn. Combit (R))"),
    QStringLiteral("Semplice/Veloce (tecn. Cristal Report (TM))"),
};

namespace {

// Sets only the name and size; every other field keeps FontLista's defaults.
FontLista fontDi(const QString& nome, double dimensione) {
    FontLista f;
    f.nome = nome;
    f.dimensione = dimensione;
    return f;
}

// A size of zero or less becomes 8 points, so the font dialog never starts from an invalid size.
QFont comeQFont(const FontLista& f) {
    QFont q(f.nome);
    q.setPointSizeF(f.dimensione > 0 ? f.dimensione : 8);
    q.setBold(f.grassetto);
    q.setItalic(f.corsivo);
    q.setUnderline(f.sottolineato);
    q.setStrikeOut(f.barrato);
    return q;
}

}  // namespace

// A pixel-sized QFont reports a point size of -1; it becomes 8 points, the same fallback comeQFont
// uses.
FontLista TTitStForm::fontDa(const QFont& q, const QColor& colore) {
    FontLista f;
    f.nome = q.family();
    f.dimensione = q.pointSizeF() > 0 ? q.pointSizeF() : 8;
    f.grassetto = q.bold();
    f.corsivo = q.italic();
    f.sottolineato = q.underline();
    f.barrato = q.strikeOut();
    f.colore = colore;
    return f;
}

TTitStForm::TTitStForm(Prompter& prompter, const QString& ditta, const QString& fileImpostazioni,
                       const QString& cartellaReport, QWidget* owner)
    : QDialog(owner),
      prompter_(prompter),
      ditta_(ditta),
      fileImpostazioni_(fileImpostazioni),
      cartellaReport_(cartellaReport),
      fontDialogo_(fontDi(QStringLiteral("Arial"), 10)),
      fontMemorizzato_(fontDi(QStringLiteral("Arial"), 8)) {
    setWindowTitle(QStringLiteral("Dialog"));

    LabelOpzioni = new QLabel(QStringLiteral("Seleziona le opzioni di stampa:"), this);
    QFont grassetto = LabelOpzioni->font();
    grassetto.setBold(true);
    LabelOpzioni->setFont(grassetto);
    EditTitolo = new QLineEdit(this);
    EditNote = new QLineEdit(this);
    ComboTipoReport = new QComboBox(this);
    ComboTipoReport->addItems(kTipiReport);
    EditNomeReport = new QLineEdit(this);
    ButtonSfoglia = new QPushButton(QStringLiteral("Sfoglia"), this);
    LabelRighe = new QLabel(QStringLiteral("Numero righe per pagina:"), this);
    EditRighe = new QLineEdit(this);
    EditRighe->setMaximumWidth(60);
    CheckNumeraPagine = new QCheckBox(QStringLiteral("Numera pagine"), this);
    CheckMemoEstesi = new QCheckBox(QStringLiteral("Stampa campi memo estesi"), this);
    GroupOrientamento = new QGroupBox(this);
    RadioVerticale = new QRadioButton(QStringLiteral("Stampa Verticale"), GroupOrientamento);
    RadioOrizzontale = new QRadioButton(QStringLiteral("Stampa Orizzontale"), GroupOrientamento);
    ButtonFont = new QPushButton(QStringLiteral("Font"), this);
    ButtonEditReport = new QPushButton(QStringLiteral("Edita report"), this);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    ButtonOK->setDefault(true);

    auto* orientamento = new QHBoxLayout(GroupOrientamento);
    orientamento->addWidget(RadioVerticale);
    orientamento->addWidget(RadioOrizzontale);

    auto* griglia = new QGridLayout;
    int r = 0;
    griglia->addWidget(new QLabel(QStringLiteral("Titolo:"), this), r, 0);
    griglia->addWidget(EditTitolo, r++, 1, 1, 2);
    griglia->addWidget(new QLabel(QStringLiteral("Note def.:"), this), r, 0);
    griglia->addWidget(EditNote, r++, 1, 1, 2);
    griglia->addWidget(new QLabel(QStringLiteral("Tipo report:"), this), r, 0);
    griglia->addWidget(ComboTipoReport, r++, 1, 1, 2);
    griglia->addWidget(new QLabel(QStringLiteral("Nome file report:"), this), r, 0);
    griglia->addWidget(EditNomeReport, r, 1);
    griglia->addWidget(ButtonSfoglia, r++, 2);
    auto* righe = new QHBoxLayout;
    righe->addWidget(LabelRighe);
    righe->addWidget(EditRighe);
    righe->addStretch();
    griglia->addLayout(righe, r++, 0, 1, 3);
    griglia->setColumnStretch(1, 1);

    auto* spunte = new QHBoxLayout;
    spunte->addWidget(CheckNumeraPagine);
    spunte->addWidget(CheckMemoEstesi);
    spunte->addStretch();

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(ButtonFont);
    pulsanti->addWidget(ButtonEditReport);
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOK);
    pulsanti->addWidget(ButtonAnnulla);

    auto* l = new QVBoxLayout(this);
    l->addWidget(LabelOpzioni);
    l->addLayout(griglia);
    l->addLayout(spunte);
    l->addWidget(GroupOrientamento);
    l->addStretch();
    l->addLayout(pulsanti);
    setMinimumWidth(560);

    connect(ComboTipoReport, &QComboBox::currentIndexChanged, this,
            &TTitStForm::ComboTipoReportChange);
    connect(ButtonSfoglia, &QPushButton::clicked, this, &TTitStForm::ButtonSfogliaClick);
    connect(ButtonFont, &QPushButton::clicked, this, &TTitStForm::ButtonFontClick);
    // With no callback set, the button does nothing.
    connect(ButtonEditReport, &QPushButton::clicked, this, [this] {
        if (alEditaReport) alEditaReport();
    });
    connect(ButtonOK, &QPushButton::clicked, this, &TTitStForm::ButtonOKClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TTitStForm::reject);
    // These three toggles notify the caller; the changes carica makes are muted through
    // caricando_.
    connect(CheckNumeraPagine, &QCheckBox::toggled, this, &TTitStForm::layoutCambiato);
    connect(CheckMemoEstesi, &QCheckBox::toggled, this, &TTitStForm::layoutCambiato);
    connect(RadioOrizzontale, &QRadioButton::toggled, this, &TTitStForm::layoutCambiato);

    // The kept options are loaded after every connection, so caricando_ and the signal blocker in
    // carica decide what fires.
    IniFile ini(fileImpostazioni_);
    carica(ImpostazioniStampaQuery::leggi(ini, ditta_));
}

void TTitStForm::carica(const ImpostazioniStampaQuery& imp) {
    caricando_ = true;
    EditRighe->setText(imp.righePerPagina);
    EditNote->setText(imp.note);
    CheckMemoEstesi->setChecked(imp.memoEstesi);
    CheckNumeraPagine->setChecked(true);  // ticked at every opening
    (imp.orientamento == 1 ? RadioOrizzontale : RadioVerticale)->setChecked(true);
    {
        // The signal is blocked and the handler called directly, so it runs exactly once.
        // Otherwise, if the loaded index equals the current one (for example 0 on a fresh combo),
        // no signal would fire.
        const QSignalBlocker b(ComboTipoReport);
        ComboTipoReport->setCurrentIndex(imp.tipoReport);
    }
    ComboTipoReportChange(imp.tipoReport);
    // The kept name wins over the one the way proposes.
    EditNomeReport->setText(imp.nomeReport);
    caricando_ = false;
}

// Veloce hides Font. Only Avanzato shows Edita report and the orientation, and it hides the
// lines-per-page field that the other two ways show.
void TTitStForm::mostraPerTipo(int indice) {
    ButtonFont->setVisible(indice != OpzioniStampaQuery::Veloce);
    ButtonEditReport->setVisible(indice == OpzioniStampaQuery::Avanzato);
    GroupOrientamento->setVisible(indice == OpzioniStampaQuery::Avanzato);
    LabelRighe->setVisible(indice != OpzioniStampaQuery::Avanzato);
    EditRighe->setVisible(indice != OpzioniStampaQuery::Avanzato);
}

// Switching way resets the file name: Avanzato and Semplice clear it, and Veloce sets TEXT.
// Avanzato restores the stored font, Semplice imposes Courier New 8, and Veloce leaves the font
// alone. Any other index changes only visibility.
void TTitStForm::ComboTipoReportChange(int indice) {
    mostraPerTipo(indice);
    switch (indice) {
        case OpzioniStampaQuery::Avanzato:
            EditNomeReport->clear();
            fontDialogo_ = fontMemorizzato_;
            break;
        case OpzioniStampaQuery::Semplice:
            EditNomeReport->clear();
            fontDialogo_ = fontDi(QStringLiteral("Courier New"), 8);
            break;
        case OpzioniStampaQuery::Veloce:
            EditNomeReport->setText(QStringLiteral("TEXT"));
            break;
        default:
            break;
    }
}

// The grid font always becomes the stored one, but it replaces the dialog's font only while
// Avanzato is selected; otherwise it takes effect on a later switch to Avanzato.
void TTitStForm::impostaFontGriglia(const FontLista& font) {
    fontMemorizzato_ = font;
    if (ComboTipoReport->currentIndex() == OpzioniStampaQuery::Avanzato) fontDialogo_ = font;
}

void TTitStForm::impostaFont(const FontLista& font) {
    fontDialogo_ = font;
    // The list way keeps the pick when the way is changed and changed back.
    if (ComboTipoReport->currentIndex() == OpzioniStampaQuery::Avanzato) fontMemorizzato_ = font;
    // A new font changes the generated project, so the caller is told.
    layoutCambiato();
}

void TTitStForm::ButtonFontClick() {
    bool ok = false;
    // QFontDialog does not edit colour, so the current colour is carried into the new font.
    const QFont scelto = QFontDialog::getFont(&ok, comeQFont(fontDialogo_), this);
    if (ok) impostaFont(fontDa(scelto, fontDialogo_.colore));
}

void TTitStForm::ButtonSfogliaClick() {
    // The filter follows the way: .rpt files for Veloce, .lst files for the other two.
    const QString filtro =
        ComboTipoReport->currentIndex() == OpzioniStampaQuery::Veloce
            ? QStringLiteral("File report Crystal Report (*.rpt);;Tutti i file (*.*)")
            : QStringLiteral("File report List & Label (*.lst);;Tutti i file (*.*)");
    // The chooser starts in the report folder; when it is cancelled, the field is left unchanged.
    QString file = cartellaReport_;
    if (!prompter_.chooseOpenFile(QStringLiteral("Nome file report"), filtro, file)) return;
    QString nome;
    // A file outside the report folder is refused with a message and the field is left as it was;
    // otherwise the field takes the name that reportAmmesso returns.
    if (!ImpostazioniStampaQuery::reportAmmesso(cartellaReport_, file, nome)) {
        prompter_.warning(ImpostazioniStampaQuery::messaggioCartella(cartellaReport_));
        return;
    }
    EditNomeReport->setText(nome);
}

// Collects only the stored options; the title, page numbering and font are not among them and are
// added in opzioni.
ImpostazioniStampaQuery TTitStForm::impostazioni() const {
    ImpostazioniStampaQuery i;
    i.righePerPagina = EditRighe->text();
    i.nomeReport = EditNomeReport->text();
    i.note = EditNote->text();
    i.memoEstesi = CheckMemoEstesi->isChecked();
    i.tipoReport = ComboTipoReport->currentIndex();
    // Landscape is stored as 1 and portrait as 0, which is what carica reads back.
    i.orientamento = RadioOrizzontale->isChecked() ? 1 : 0;
    return i;
}

OpzioniStampaQuery TTitStForm::opzioni(const OpzioniStampaQuery& base) const {
    OpzioniStampaQuery o = base;
    // The stored options are applied to a copy of base first; the title, numbering and dialog font
    // are then set on top.
    impostazioni().applica(o);
    o.titolo = EditTitolo->text();
    o.numeraPagine = CheckNumeraPagine->isChecked();
    o.font = fontDialogo_;
    return o;
}

bool TTitStForm::salva() {
    QString errore;
    if (impostazioni().salva(fileImpostazioni_, ditta_, errore)) return true;
    prompter_.warning(
        QStringLiteral("Attenzione: impossibile salvare le opzioni di stampa in %1\r\n%2")
            .arg(fileImpostazioni_, errore));
    return false;
}

void TTitStForm::ButtonOKClick() {
    salva();  // a file that cannot be written does not stop the print
    done(kOK);
}

// Overriding reject means Annulla, Escape and closing the window all end with kAnnulla (2) rather
// than QDialog's 0.
void TTitStForm::reject() { done(kAnnulla); }

// Fires only outside loading, and only when a callback is set.
void TTitStForm::layoutCambiato() {
    if (!caricando_ && alLayoutCambiato) alLayoutCambiato();
}

}  // namespace qg
