/*
 * A dialog over a query result. It keeps the person's choices in scelta_, built from the result's
 * fields, and mirrors them in the widgets. Combo activations and radio clicks write into scelta_,
 * then aggiorna rewrites the y list, the added fields and the type groups from it. The window has
 * two states, the normal one and a selection of extra value fields, switched by mostraSelezione:
 * OK stores the selection and Cancel drops it. Visualizza checks the choice, finds the style,
 * fills graftmp_ from the result and opens a TStampaGraficoForm on it. Each refusal goes to the
 * prompter and ends the step.
 */
#include "ui/grafici/TGraficoForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/grafici/DatiGrafico.h"
#include "core/grafici/SorgenteGrafico.h"
#include "core/grafici/StileGrafico.h"
#include "core/grafici/TitoliGrafico.h"
#include "fb/Error.h"
#include "ui/grafici/TStampaGraficoForm.h"

namespace qg {

namespace {

// Leaves a group of radio buttons with none checked.
void svuota(QButtonGroup* g) {
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted while
    // clearing and then restored.
    g->setExclusive(false);
    for (QAbstractButton* b : g->buttons()) b->setChecked(false);
    g->setExclusive(true);
}

// An id of -1 clears the group. An id with no button leaves the group as it is.
void seleziona(QButtonGroup* g, int id) {
    if (id < 0)
        svuota(g);
    else if (QAbstractButton* b = g->button(id))
        b->setChecked(true);
}

}  // namespace

// scelta_ is built from the result's fields before costruisci, which fills the x combo from it.
TGraficoForm::TGraficoForm(QWidget* finestraQuery, SorgenteGrafico& risultato, Prompter& prompter)
    : QDialog(finestraQuery),
      risultato_(&risultato),
      prompter_(&prompter),
      scelta_(risultato.campi()) {
    setWindowTitle(QStringLiteral("Elaborazione grafici"));
    if (finestraQuery) setFont(finestraQuery->font());
    costruisci();
    // aggiorna fills the y combo and the type groups. It runs before adjustSize, so the size
    // includes their contents.
    aggiorna();
    adjustSize();
    // Centring uses the size just set by adjustSize.
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

TGraficoForm::~TGraficoForm() = default;

// Button ids are the indexes in voci, so checkedId() is an index into the list. Buttons fill
// column by column with ceil(n/colonne) rows. With 5 items in 2 columns there are 3 rows, and item
// 3 lands at row 0, column 1.
QGroupBox* TGraficoForm::gruppo(const QString& titolo, const QStringList& voci,
                                QButtonGroup*& bottoni, int colonne) {
    auto* box = new QGroupBox(titolo, this);
    auto* l = new QGridLayout(box);
    bottoni = new QButtonGroup(box);
    const int righe = (int(voci.size()) + colonne - 1) / colonne;
    for (int i = 0; i < voci.size(); ++i) {
        auto* r = new QRadioButton(voci[i], box);
        bottoni->addButton(r, i);
        l->addWidget(r, i % righe, i / righe);
    }
    return box;
}

void TGraficoForm::costruisci() {
    auto* layout = new QVBoxLayout(this);
    auto* campi = new QGridLayout;
    ComboCampoX = new QComboBox(this);
    ComboCampoY = new QComboBox(this);
    ComboCampoX->addItems(scelta_.campiX());
    // No x is selected at first, so sceltaX runs only on a real pick.
    ComboCampoX->setCurrentIndex(-1);
    campi->addWidget(new QLabel(QStringLiteral("Campo descrizione asse x:"), this), 0, 0);
    campi->addWidget(ComboCampoX, 0, 1);
    campi->addWidget(new QLabel(QStringLiteral("Campo valori asse y:"), this), 1, 0);
    campi->addWidget(ComboCampoY, 1, 1);
    ButtonCampiAggiunti = new QPushButton(QStringLiteral("&Campi valori aggiunti"), this);
    ListaCampiAggiunti = new QListWidget(this);
    // The list only shows the added fields; they are changed through ButtonCampiAggiunti and the
    // selection state.
    ListaCampiAggiunti->setEnabled(false);
    ListaCampiAggiunti->setMaximumHeight(80);
    campi->addWidget(ButtonCampiAggiunti, 2, 0, Qt::AlignTop);
    campi->addWidget(ListaCampiAggiunti, 2, 1);

    // The normal state's descriptions.
    auto descrizione = [&](const QString& testo, QPushButton*& b, QLineEdit*& e, int riga) {
        b = new QPushButton(testo, this);
        e = new QLineEdit(this);
        campi->addWidget(b, riga, 0);
        campi->addWidget(e, riga, 1);
        // Each description button acts as a label: its shortcut moves focus to its edit.
        connect(b, &QPushButton::clicked, e, [e] { e->setFocus(); });
    };
    descrizione(QStringLiteral("&Titolo grafico"), ButtonTitolo, EditTitolo, 3);
    descrizione(QStringLiteral("Descrizione asse &x"), ButtonDescrizioneX, EditDescrizioneX, 4);
    descrizione(QStringLiteral("Descrizione asse &y"), ButtonDescrizioneY, EditDescrizioneY, 5);
    descrizione(QStringLiteral("Descrizione asse &z"), ButtonDescrizioneZ, EditDescrizioneZ, 6);
    layout->addLayout(campi);

    auto* gruppi = new QHBoxLayout;
    GroupTipoXY = gruppo(QStringLiteral("Tipo grafico (valori x/y)"),
                         StileGrafico::tipi(GruppoGrafico::XY), TipoXY, 1);
    GroupTipoXYZ = gruppo(QStringLiteral("Tipo grafico (valori x/y/z)"),
                          StileGrafico::tipi(GruppoGrafico::XYZ), TipoXYZ, 2);
    auto* opzioni = new QVBoxLayout;
    GroupOrientamento =
        gruppo(QStringLiteral("Orientamento"),
               {QStringLiteral("Orizzontale"), QStringLiteral("Verticale")}, Orientamento, 1);
    GroupOrdinamento =
        gruppo(QStringLiteral("Ordinamento"),
               {QStringLiteral("Ordina"), QStringLiteral("Originale")}, Ordinamento, 1);
    // Defaults: "Orizzontale" (id 0) and "Ordina" (id 0).
    Orientamento->button(0)->setChecked(true);
    Ordinamento->button(0)->setChecked(true);
    opzioni->addWidget(GroupOrientamento);
    opzioni->addWidget(GroupOrdinamento);
    opzioni->addStretch();
    gruppi->addWidget(GroupTipoXY);
    gruppi->addWidget(GroupTipoXYZ);
    gruppi->addLayout(opzioni);
    layout->addLayout(gruppi);

    // The selection state's list and buttons.
    ListaSelezione = new QListWidget(this);
    ListaSelezione->setSelectionMode(QAbstractItemView::MultiSelection);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* sel = new QHBoxLayout;
    sel->addWidget(ListaSelezione, 1);
    auto* selBottoni = new QVBoxLayout;
    selBottoni->addWidget(ButtonOK);
    selBottoni->addWidget(ButtonCancel);
    selBottoni->addStretch();
    sel->addLayout(selBottoni);
    layout->addLayout(sel, 1);

    auto* fondo = new QHBoxLayout;
    ButtonVisualizza = new QPushButton(QStringLiteral("&Visualizza"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Ch&iudi"), this);
    fondo->addStretch();
    fondo->addWidget(ButtonVisualizza);
    fondo->addWidget(ButtonChiudi);
    layout->addLayout(fondo);
    // With autoDefault off on every button, no button becomes the dialog's default that Enter
    // would press.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    mostraSelezione(false);

    // activated fires only on the person's pick, not on the setCurrentIndex calls in aggiorna, so
    // updating the widgets does not feed back into scelta_.
    connect(ComboCampoX, &QComboBox::activated, this, &TGraficoForm::sceltaX);
    connect(ComboCampoY, &QComboBox::activated, this, &TGraficoForm::sceltaY);
    connect(ButtonCampiAggiunti, &QPushButton::clicked, this, &TGraficoForm::CampiValoriAggiunti);
    connect(ButtonOK, &QPushButton::clicked, this, &TGraficoForm::OkSelezione);
    connect(ButtonCancel, &QPushButton::clicked, this, &TGraficoForm::CancelSelezione);
    // The ids are indexes into StileGrafico::tipi for each group, as assigned by gruppo.
    connect(TipoXY, &QButtonGroup::idClicked, this, [this](int id) { scelta_.setTipoXY(id); });
    connect(TipoXYZ, &QButtonGroup::idClicked, this, [this](int id) { scelta_.setTipoXYZ(id); });
    connect(ButtonVisualizza, &QPushButton::clicked, this, [this] { Visualizza(); });
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

// Picking x can change the y description too, so both edits are rewritten from scelta_.
void TGraficoForm::sceltaX(int indice) {
    scelta_.scegliX(ComboCampoX->itemText(indice));
    EditDescrizioneX->setText(scelta_.descrizioneX());
    EditDescrizioneY->setText(scelta_.descrizioneY());
    aggiorna();
}

void TGraficoForm::sceltaY(int indice) {
    scelta_.scegliY(ComboCampoY->itemText(indice));
    EditDescrizioneY->setText(scelta_.descrizioneY());
    aggiorna();
}

// The y combo is rebuilt only when its items differ from scelta_. The current entry is then the
// position of the chosen y, and -1 leaves the combo blank when y is not in the list.
void TGraficoForm::aggiorna() {
    QStringList voci;
    for (int i = 0; i < ComboCampoY->count(); ++i) voci << ComboCampoY->itemText(i);
    if (voci != scelta_.campiY()) {
        ComboCampoY->clear();
        ComboCampoY->addItems(scelta_.campiY());
    }
    ComboCampoY->setCurrentIndex(scelta_.campiY().indexOf(scelta_.y()));
    ListaCampiAggiunti->clear();
    ListaCampiAggiunti->addItems(scelta_.aggiunti());
    GroupTipoXY->setEnabled(scelta_.tipiXYAbilitati());
    GroupTipoXYZ->setEnabled(scelta_.tipiXYZAbilitati());
    seleziona(TipoXY, scelta_.tipoXY());
    seleziona(TipoXYZ, scelta_.tipoXYZ());
}

// The y combo is disabled during the selection, so y cannot change while the added fields are
// being picked.
void TGraficoForm::mostraSelezione(bool on) {
    selezione_ = on;
    for (QWidget* w : std::initializer_list<QWidget*>{
             ButtonTitolo, EditTitolo, ButtonDescrizioneX, EditDescrizioneX, ButtonDescrizioneY,
             EditDescrizioneY, ButtonDescrizioneZ, EditDescrizioneZ, GroupTipoXY, GroupTipoXYZ,
             GroupOrientamento, GroupOrdinamento, ButtonVisualizza, ButtonChiudi})
        w->setVisible(!on);
    for (QWidget* w : std::initializer_list<QWidget*>{ListaSelezione, ButtonOK, ButtonCancel})
        w->setVisible(on);
    ComboCampoY->setEnabled(!on);
}

// An empty refusal text means the step is allowed. Fields already added come up preselected in the
// list.
void TGraficoForm::CampiValoriAggiunti() {
    const QString rifiuto = scelta_.verificaAggiunti();
    if (!rifiuto.isEmpty()) {
        prompter_->warning(rifiuto);
        return;
    }
    ListaSelezione->clear();
    ListaSelezione->addItems(scelta_.candidatiAggiunti());
    for (int i = 0; i < ListaSelezione->count(); ++i)
        ListaSelezione->item(i)->setSelected(
            scelta_.aggiunti().contains(ListaSelezione->item(i)->text()));
    mostraSelezione(true);
}

// The selected texts replace the whole added list. aggiorna then shows it in ListaCampiAggiunti.
void TGraficoForm::OkSelezione() {
    QStringList scelti;
    for (const QListWidgetItem* i : ListaSelezione->selectedItems()) scelti << i->text();
    scelta_.impostaAggiunti(scelti);
    mostraSelezione(false);
    aggiorna();
}

void TGraficoForm::CancelSelezione() { mostraSelezione(false); }

// The order is check, style, table, window; each failure returns null before the later steps.
TStampaGraficoForm* TGraficoForm::Visualizza() {
    const QString rifiuto = scelta_.verificaVisualizza();
    if (!rifiuto.isEmpty()) {
        prompter_->warning(rifiuto);
        return nullptr;
    }
    // The style key joins the group, the type and the orientation id (0 "Orizzontale", 1
    // "Verticale"). A key with no style is reported as kCrwNonInizializzato.
    const auto stile = StileGrafico::daChiave(
        StileGrafico::chiavePer(scelta_.gruppo(), scelta_.tipo(), Orientamento->checkedId()));
    if (!stile) {
        prompter_->error(kCrwNonInizializzato);
        return nullptr;
    }
    QList<int> aggiunti;
    // Added fields are passed as field numbers from scelta_.campo, in the order of
    // scelta_.aggiunti().
    for (const QString& a : scelta_.aggiunti()) aggiunti << scelta_.campo(a);
    try {
        // The ordering id (0 "Ordina", 1 "Originale") is cast straight to OrdinamentoGrafico. A
        // fb::Error while filling is shown and no window opens.
        TabellaGrafico::riempi(graftmp_, *risultato_, scelta_.campo(scelta_.x()),
                               scelta_.campo(scelta_.y()), aggiunti,
                               OrdinamentoGrafico(Ordinamento->checkedId()));
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.text()));
        return nullptr;
    }
    // The chart window has this dialog as owner and is shown modeless, so several can stay open.
    auto* f = new TStampaGraficoForm(
        this, DatiGrafico::daTabella(graftmp_), *stile,
        TitoliGrafico::da(EditTitolo->text(), EditDescrizioneX->text(), EditDescrizioneY->text(),
                          EditDescrizioneZ->text()),
        *prompter_);
    f->show();
    return f;
}

}  // namespace qg
