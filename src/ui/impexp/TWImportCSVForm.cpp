/*
 * Collects the options of a CSV import script for a table of the company database into a
 * ComposizioneScript, and writes the script to the given path on Ok. The constructor reads the
 * catalogue. If that read fails, composizione_ stays null, the error is shown, and the dialog
 * opens with empty lists. The list panels' "+" and "-" buttons change lists kept inside the
 * composition, and mostraElenchi redraws the four grids from it after each change. The
 * single-value options stay in their widgets until Ok copies them in, just before scrivi. The nine
 * panels are stacked in a scroll area that also answers the page and arrow keys.
 */
#include "ui/impexp/TWImportCSVForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

#include "core/common/Prompter.h"
#include "core/session/TTabForm.h"
#include "fb/Error.h"
#include "ui/common/PulsantiDialogo.h"

namespace qg {

namespace {

// The object name and the accessible name are both set to the given name. The list is read-only
// and allows one selected row at a time.
QTableWidget* griglia(QWidget* owner, const QString& nome, const QStringList& colonne) {
    auto* g = new QTableWidget(0, int(colonne.size()), owner);
    g->setObjectName(nome);
    g->setAccessibleName(nome);
    g->setHorizontalHeaderLabels(colonne);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    g->setMinimumHeight(110);
    return g;
}

// The row count follows the data, and each cell is replaced by a new item. A shorter row fills
// only its first columns.
void righe(QTableWidget* g, const std::vector<QStringList>& r) {
    g->setRowCount(int(r.size()));
    for (int i = 0; i < int(r.size()); ++i)
        for (int j = 0; j < int(r[size_t(i)].size()); ++j)
            g->setItem(i, j, new QTableWidgetItem(r[size_t(i)][j]));
}

// A list panel: its controls on one row, the list under them.
void disponi(QGridLayout* p, const QList<QWidget*>& riga, QTableWidget* elenco) {
    // The controls take row 0, columns 0 to n-1, and the list spans all n columns of row 1. With
    // six controls, the list covers columns 0 to 5.
    for (int i = 0; i < riga.size(); ++i) p->addWidget(riga[i], 0, i);
    p->addWidget(elenco, 1, 0, 1, int(riga.size()));
}

QPushButton* bottone(QWidget* owner, const QString& testo, const QString& suggerimento) {
    auto* b = new QPushButton(testo, owner);
    b->setToolTip(suggerimento);
    // The button is not an auto-default, so pressing Enter inside a panel's editors does not click
    // "+" or "-".
    b->setAutoDefault(false);
    b->setMaximumWidth(48);
    return b;
}

}  // namespace

TWImportCSVForm::TWImportCSVForm(QWidget* owner, const QString& percorsoScript,
                                 TTabForm& sessione, Prompter& prompter)
    : QDialog(owner), percorso_(percorsoScript), prompter_(&prompter) {
    setObjectName(QStringLiteral("WImportCSVForm"));
    setWindowTitle(QStringLiteral("Wizard composizione script per import file CSV"));
    try {
        // The catalogue is read once, and the composition is built from it. If the read throws, no
        // composition is created.
        catalogo_ = Catalogo::leggi(sessione.IBDatabase1());
        composizione_ = std::make_unique<ComposizioneScript>(catalogo_);
    } catch (const fb::Error& e) {
        prompter.error(QStringLiteral("Interrogazione sui metadati fallita.\r") +
                       QString::fromStdString(e.text()));
    }

    // The page gets its parent when setWidget hands it to the scroll area below.
    auto* pagina = new QWidget;
    auto* colonna = new QVBoxLayout(pagina);
    // Each panel is a group box appended to the page's column. The call returns the box's grid
    // layout so that the next controls go into it.
    auto pannello = [&](const QString& titolo) {
        auto* g = new QGroupBox(titolo, pagina);
        colonna->addWidget(g);
        return new QGridLayout(g);
    };
    auto etichetta = [&](const QString& t) { return new QLabel(t, pagina); };

    // 1
    QGridLayout* p = pannello(QStringLiteral("Tabella destinazione"));
    ComboBoxTabella = new QComboBox(pagina);
    p->addWidget(ComboBoxTabella, 0, 0);
    // 2
    p = pannello(QStringLiteral("Elimina record campo di riferimento"));
    RadioEliminaSi = new QRadioButton(QStringLiteral("Si"), pagina);
    RadioEliminaNo = new QRadioButton(QStringLiteral("No"), pagina);
    RadioEliminaNo->setChecked(true);
    // The button group keeps Si and No mutually exclusive, and No starts checked.
    auto* gruppo = new QButtonGroup(this);
    gruppo->addButton(RadioEliminaSi);
    gruppo->addButton(RadioEliminaNo);
    ComboBoxCampoRiferimento = new QComboBox(pagina);
    EditValoreRiferimento = new QLineEdit(pagina);
    p->addWidget(RadioEliminaSi, 0, 0);
    p->addWidget(RadioEliminaNo, 0, 1);
    p->addWidget(etichetta(QStringLiteral("Campo riferimento")), 1, 0);
    p->addWidget(ComboBoxCampoRiferimento, 1, 1);
    p->addWidget(etichetta(QStringLiteral("Valore riferimento")), 2, 0);
    p->addWidget(EditValoreRiferimento, 2, 1);
    // 3
    p = pannello(QString());
    CheckBoxAggiorna = new QCheckBox(QStringLiteral("Aggiorna"), pagina);
    CheckBoxAggiungi = new QCheckBox(QStringLiteral("Aggiungi"), pagina);
    CheckBoxControlloDuplicati = new QCheckBox(QStringLiteral("Controllo duplicati nel file"), pagina);
    // Update and add both start enabled, and duplicate checking starts off.
    CheckBoxAggiorna->setChecked(true);
    CheckBoxAggiungi->setChecked(true);
    p->addWidget(CheckBoxAggiorna, 0, 0);
    p->addWidget(CheckBoxAggiungi, 0, 1);
    p->addWidget(CheckBoxControlloDuplicati, 0, 2);
    // 4
    p = pannello(QString());
    ComboBoxCampoAutoinc = new QComboBox(pagina);
    ComboBoxGeneratore = new QComboBox(pagina);
    p->addWidget(etichetta(QStringLiteral("Campo auto-incrementato")), 0, 0);
    p->addWidget(ComboBoxCampoAutoinc, 0, 1);
    p->addWidget(etichetta(QStringLiteral("Nome generatore")), 1, 0);
    p->addWidget(ComboBoxGeneratore, 1, 1);
    // 5
    p = pannello(QStringLiteral("Aumento percentuale"));
    ComboBoxCampoPerc = new QComboBox(pagina);
    EditPercentuale = new QLineEdit(pagina);
    ButtonAggiungiPerc = bottone(pagina, QStringLiteral("+"), QStringLiteral("Aggiungi un campo"));
    ButtonEliminaPerc = bottone(pagina, QStringLiteral("-"), QStringLiteral("Elimina un campo"));
    GridPercentuali = griglia(pagina, QStringLiteral("Elenco aumenti percentuali"),
                              {QStringLiteral("Campo"), QStringLiteral("Percentuale")});
    disponi(p,
            {etichetta(QStringLiteral("Campo")), ComboBoxCampoPerc,
             etichetta(QStringLiteral("Percentuale")), EditPercentuale, ButtonAggiungiPerc,
             ButtonEliminaPerc},
            GridPercentuali);
    // 6
    p = pannello(QStringLiteral("Assegna valori"));
    ComboBoxCampoValore = new QComboBox(pagina);
    EditValore = new QLineEdit(pagina);
    // A value to assign is limited to 256 characters.
    EditValore->setMaxLength(256);
    ButtonAggiungiValore = bottone(pagina, QStringLiteral("+"), QStringLiteral("Aggiungi un campo"));
    ButtonEliminaValore = bottone(pagina, QStringLiteral("-"), QStringLiteral("Elimina un campo"));
    GridValori = griglia(pagina, QStringLiteral("Elenco assegna valori"),
                         {QStringLiteral("Campo"), QStringLiteral("Valore")});
    disponi(p,
            {etichetta(QStringLiteral("Campo")), ComboBoxCampoValore,
             etichetta(QStringLiteral("Valore")), EditValore, ButtonAggiungiValore,
             ButtonEliminaValore},
            GridValori);
    // 7
    p = pannello(QStringLiteral("Aggiorna personalizzato (campi di match per aggiornamento)"));
    ComboBoxCampoPers = new QComboBox(pagina);
    ButtonAggiungiPers = bottone(pagina, QStringLiteral("+"), QStringLiteral("Aggiungi un campo"));
    ButtonEliminaPers = bottone(pagina, QStringLiteral("-"), QStringLiteral("Elimina un campo"));
    GridPers = griglia(pagina, QStringLiteral("Elenco campi aggiorna personalizzato"),
                       {QStringLiteral("Campo")});
    disponi(p,
            {etichetta(QStringLiteral("Campo")), ComboBoxCampoPers, ButtonAggiungiPers,
             ButtonEliminaPers},
            GridPers);
    // 8
    p = pannello(QStringLiteral("Esclusioni aggiorna (campi esclusi dall'aggiornamento)"));
    ComboBoxCampoEscl = new QComboBox(pagina);
    ButtonAggiungiEscl = bottone(pagina, QStringLiteral("+"), QStringLiteral("Aggiungi un campo"));
    ButtonEliminaEscl = bottone(pagina, QStringLiteral("-"), QStringLiteral("Elimina un campo"));
    ButtonAggiungiTuttiEscl =
        bottone(pagina, QStringLiteral("+ +"), QStringLiteral("Aggiungi tutti i campi"));
    ButtonEliminaTuttiEscl =
        bottone(pagina, QStringLiteral("- -"), QStringLiteral("Elimina tutti i campi"));
    GridEsclusi = griglia(pagina, QStringLiteral("Elenco campi esclusi dall'aggiornamento"),
                          {QStringLiteral("Campo")});
    disponi(p,
            {etichetta(QStringLiteral("Campo")), ComboBoxCampoEscl, ButtonAggiungiEscl,
             ButtonEliminaEscl, ButtonAggiungiTuttiEscl, ButtonEliminaTuttiEscl},
            GridEsclusi);
    // 9
    p = pannello(QString());
    CheckBoxTag = new QCheckBox(QStringLiteral("Import memo estesi con tag CR:"), pagina);
    EditTag = new QLineEdit(pagina);
    p->addWidget(CheckBoxTag, 0, 0);
    p->addWidget(EditTag, 0, 1);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setWidget(pagina);
    // A resizable widget lets the page stretch to the viewport's width.
    ScrollBox->setWidgetResizable(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ScrollBox);
    layout->addLayout(RigaOkAnnulla(this, ButtonOk, ButtonAnnulla));
    resize(720, 640);

    if (composizione_) {
        const auto e = composizione_->elenchi();
        // The empty first entry stands for no choice. Riempi falls back to it when a saved name is
        // not found.
        ComboBoxTabella->addItem(QString());
        ComboBoxTabella->addItems(e.tabelle);
        ComboBoxGeneratore->addItem(QString());
        ComboBoxGeneratore->addItems(e.generatori);
    }
    // The field combos are filled even without a composition, and then they hold only the empty
    // entry.
    riempiCampi();

    // This is connected after the table combo has been filled, so filling it does not call
    // TabellaChange.
    connect(ComboBoxTabella, &QComboBox::currentIndexChanged, this, &TWImportCSVForm::TabellaChange);
    connect(EditPercentuale, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Dots are turned into commas as the user types, for example "2.5" becomes "2,5". The
        // replacement keeps the same length, so the saved cursor position stays valid.
        if (t.contains(u'.')) {
            const int cursore = EditPercentuale->cursorPosition();
            EditPercentuale->setText(QString(t).replace(u'.', u','));
            EditPercentuale->setCursorPosition(cursore);
        }
    });
    connect(ButtonAggiungiPerc, &QPushButton::clicked, this, [this] {
        // Each add call returns warning text, where empty means accepted. On success the field
        // goes back to the empty entry and the value is cleared. On a refusal the inputs are kept
        // for correction.
        if (!esito(composizione_->aggiungiPercentuale(ComboBoxCampoPerc->currentText(),
                                                      EditPercentuale->text())))
            return;
        ComboBoxCampoPerc->setCurrentIndex(0);
        EditPercentuale->clear();
    });
    connect(ButtonAggiungiValore, &QPushButton::clicked, this, [this] {
        if (!esito(composizione_->aggiungiValore(ComboBoxCampoValore->currentText(),
                                                 EditValore->text())))
            return;
        ComboBoxCampoValore->setCurrentIndex(0);
        EditValore->clear();
    });
    connect(ButtonAggiungiPers, &QPushButton::clicked, this, [this] {
        if (esito(composizione_->aggiungiCampoPers(ComboBoxCampoPers->currentText())))
            ComboBoxCampoPers->setCurrentIndex(0);
    });
    // Unlike the other "+" buttons, this one leaves the field combo on its selection after adding.
    connect(ButtonAggiungiEscl, &QPushButton::clicked, this,
            [this] { esito(composizione_->aggiungiEsclusione(ComboBoxCampoEscl->currentText())); });
    // "-" takes the current row of its list away; "+ +" and "- -" fill and empty theirs.
    auto comando = [this](QPushButton* b, std::function<void()> f) {
        // The lambda keeps its own copy of f, so the action outlives comando. After each action
        // the grids are redrawn. When no row is current, currentRow passes -1 to the remove calls.
        connect(b, &QPushButton::clicked, this, [this, f] {
            f();
            mostraElenchi();
        });
    };
    comando(ButtonEliminaPerc,
            [this] { composizione_->rimuoviPercentuale(GridPercentuali->currentRow()); });
    comando(ButtonEliminaValore, [this] { composizione_->rimuoviValore(GridValori->currentRow()); });
    comando(ButtonEliminaPers, [this] { composizione_->rimuoviCampoPers(GridPers->currentRow()); });
    comando(ButtonEliminaEscl,
            [this] { composizione_->rimuoviEsclusione(GridEsclusi->currentRow()); });
    comando(ButtonAggiungiTuttiEscl, [this] { composizione_->escludiTutti(); });
    comando(ButtonEliminaTuttiEscl, [this] { composizione_->escludiNessuno(); });
    connect(ButtonOk, &QPushButton::clicked, this, &TWImportCSVForm::Ok);
}

TWImportCSVForm::~TWImportCSVForm() = default;

// Page keys scroll by one viewport height, and arrow keys scroll by kPassoFrecce. All other keys,
// such as Escape, get the dialog's default handling.
void TWImportCSVForm::keyPressEvent(QKeyEvent* e) {
    QScrollBar* barra = ScrollBox->verticalScrollBar();
    switch (e->key()) {
        case Qt::Key_PageUp:
            // QScrollBar clamps the value to its range, so scrolling past either end needs no
            // check here.
            barra->setValue(barra->value() - ScrollBox->viewport()->height());
            return;
        case Qt::Key_PageDown:
            barra->setValue(barra->value() + ScrollBox->viewport()->height());
            return;
        case Qt::Key_Up:
            barra->setValue(barra->value() - kPassoFrecce);
            return;
        case Qt::Key_Down:
            barra->setValue(barra->value() + kPassoFrecce);
            return;
        default:
            QDialog::keyPressEvent(e);
    }
}

void TWImportCSVForm::TabellaChange() {
    if (!composizione_) return;
    // The combo's text becomes the table, even when it is the empty first entry. The field combos
    // are then rebuilt from its columns, which drops any fields picked earlier.
    composizione_->setTabella(ComboBoxTabella->currentText());
    riempiCampi();
}

void TWImportCSVForm::riempiCampi() {
    // The columns come from the composition's current table, not directly from the combo.
    const QStringList campi =
        composizione_ ? composizione_->colonne(composizione_->tabella()) : QStringList();
    for (QComboBox* c : {ComboBoxCampoRiferimento, ComboBoxCampoAutoinc, ComboBoxCampoPerc,
                         ComboBoxCampoValore, ComboBoxCampoPers, ComboBoxCampoEscl}) {
        // After the refill each combo is back on the empty entry at index 0.
        c->clear();
        c->addItem(QString());
        c->addItems(campi);
    }
    // The lists are redrawn from the composition.
    mostraElenchi();
}

void TWImportCSVForm::mostraElenchi() {
    if (!composizione_) return;
    std::vector<QStringList> r;
    for (const auto& [campo, p] : composizione_->percentuali())
        r.push_back({campo, ComposizioneScript::testoPercentuale(p)});
    righe(GridPercentuali, r);
    r.clear();
    for (const auto& [campo, v] : composizione_->valori()) r.push_back({campo, v});
    righe(GridValori, r);
    r.clear();
    for (const QString& c : composizione_->campiPers()) r.push_back({c});
    righe(GridPers, r);
    r.clear();
    for (const QString& c : composizione_->esclusi()) r.push_back({c});
    righe(GridEsclusi, r);
}

// An empty text means the change was accepted and the lists are redrawn. Otherwise the warning is
// shown and false tells the caller to keep its inputs.
bool TWImportCSVForm::esito(const QString& avviso) {
    if (!avviso.isEmpty()) {
        prompter_->warning(avviso);
        return false;
    }
    mostraElenchi();
    return true;
}

// Loads saved parameters into the form. The order matters: riempiCampi clears every field combo,
// so the saved field names can be selected only after it has run.
void TWImportCSVForm::Riempi(const TParametriScript& p) {
    if (!composizione_) return;
    {
        // Signals are blocked so that changing the table does not call TabellaChange. That call
        // would replace the table set by riempiDa.
        const QSignalBlocker blocco(ComboBoxTabella);
        // A name that is not found gives findText -1, which std::max turns into 0, the empty
        // entry.
        ComboBoxTabella->setCurrentIndex(std::max(0, ComboBoxTabella->findText(p.TabellaDestinazione)));
    }
    composizione_->riempiDa(p);
    riempiCampi();
    (p.EliminaRecord ? RadioEliminaSi : RadioEliminaNo)->setChecked(true);
    ComboBoxCampoRiferimento->setCurrentIndex(
        std::max(0, ComboBoxCampoRiferimento->findText(p.CampoRiferimento)));
    EditValoreRiferimento->setText(p.ValoreRiferimento);
    CheckBoxAggiorna->setChecked(p.Aggiorna);
    CheckBoxAggiungi->setChecked(p.Aggiungi);
    CheckBoxControlloDuplicati->setChecked(p.ControlloDuplicati);
    ComboBoxCampoAutoinc->setCurrentIndex(
        std::max(0, ComboBoxCampoAutoinc->findText(p.CampoAutoIncrementato)));
    ComboBoxGeneratore->setCurrentIndex(std::max(0, ComboBoxGeneratore->findText(p.NomeGeneratore)));
    EditTag->setText(p.TagCR);
    // The tag option is checked only when a tag text was saved.
    CheckBoxTag->setChecked(!p.TagCR.isEmpty());
}

void TWImportCSVForm::Ok() {
    if (!composizione_) return;
    ComposizioneScript& c = *composizione_;
    // These options live only in the widgets, so they are copied into the composition here, just
    // before writing.
    c.eliminaRecord = RadioEliminaSi->isChecked();
    c.campoRiferimento = ComboBoxCampoRiferimento->currentText();
    c.valoreRiferimento = EditValoreRiferimento->text();
    c.aggiorna = CheckBoxAggiorna->isChecked();
    c.aggiungi = CheckBoxAggiungi->isChecked();
    c.controlloDuplicati = CheckBoxControlloDuplicati->isChecked();
    c.campoAutoIncrementato = ComboBoxCampoAutoinc->currentText();
    c.generatore = ComboBoxGeneratore->currentText();
    c.tagAttivo = CheckBoxTag->isChecked();
    c.tag = EditTag->text();
    QString errore;
    // When scrivi fails, it fills errore, the warning is shown, and the dialog stays open.
    if (!c.scrivi(percorso_, errore)) {
        prompter_->warning(errore);
        return;
    }
    accept();
}

}  // namespace qg
