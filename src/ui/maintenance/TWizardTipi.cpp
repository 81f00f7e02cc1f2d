/*
 * Builds three modal dialogs: one collects a new table with its fields, one a new field for an
 * existing table at a chosen position, and one a new generator name. Each dialog checks what was
 * typed through TestiWizard, stores TestiWizard's result in Risultato and accepts; any failed
 * check shows a warning through the Prompter and leaves the dialog open. The helpers in the
 * anonymous namespace build the upper-casing name editor, the type combo and the numeric extension
 * editor, and the combo switches the extension editor on only for types that need one. The table
 * dialog builds its field list in campi_ through Aggiungi and Elimina and redraws its grid from
 * that vector. The field dialog reloads campi_ from the database each time the selected table
 * changes.
 */
#include "ui/maintenance/TWizardTipi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "ui/common/PulsantiDialogo.h"

namespace qg {

namespace {

// Shown by all three dialogs whenever a required input is empty or unchosen.
const QString kIncompleti = QStringLiteral("Attenzione: dati incompleti");

QLineEdit* nome(QWidget* w) {
    auto* e = new QLineEdit(w);
    e->setMaxLength(31);
    // textEdited fires only on user edits, so the setText inside the slot does not fire it again;
    // the cursor is saved and restored because setText moves it to the end, e.g. inserting at
    // position 2 of "ABC" keeps the cursor at 3 instead of jumping to the end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int cursore = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(cursore);
    });
    return e;
}

// Each item carries the type code as its data. The combo starts with no selection (-1), so
// currentData() is empty until the user picks a type, and the Aggiungi and Ok checks treat that as
// incomplete.
QComboBox* tipi(QWidget* w, QLineEdit* estensione) {
    auto* c = new QComboBox(w);
    for (const auto& t : TestiWizard::tipiCampo()) c->addItem(t.didascalia, t.tipo);
    c->setCurrentIndex(-1);
    estensione->setEnabled(false);
    QObject::connect(c, &QComboBox::currentIndexChanged, estensione, [c, estensione](int i) {
        // The combo index is used to index tipiCampo(), which holds only because the items were
        // added in that same order. The i >= 0 guard covers the cleared selection.
        const bool con = i >= 0 && TestiWizard::tipiCampo()[size_t(i)].estensione;
        estensione->setEnabled(con);
        // Clearing the extension when the new type takes none keeps an earlier extension from
        // being stored with it.
        if (!con) estensione->clear();
    });
    return c;
}

QLineEdit* estensione(QWidget* w, Prompter& p) {
    auto* e = new QLineEdit(w);
    // Any edit that leaves non-empty text that toInt cannot parse clears the whole field, e.g.
    // "12a" becomes empty; "-5" parses and stays. The lambda holds the Prompter by reference, so
    // the Prompter must outlive the editor.
    QObject::connect(e, &QLineEdit::textEdited, e, [e, &p](const QString& t) {
        bool numero = false;
        t.toInt(&numero);
        if (t.isEmpty() || numero) return;
        e->clear();
        p.info(QStringLiteral("Specificare un valore numerico per l'estensione"));
    });
    return e;
}

void okCancel(QDialog* d, QVBoxLayout* l, QPushButton*& ok, QPushButton*& cancel) {
    // RigaOkAnnulla fills ok and cancel through the reference parameters; their texts are set
    // afterwards.
    l->addLayout(RigaOkAnnulla(d, ok, cancel));
    ok->setText(QStringLiteral("Ok"));
    cancel->setText(QStringLiteral("Cancel"));
}

}  // namespace

// ------------------------------------------------------------------ new table
TWAggTabForm::TWAggTabForm(fb::Database& db, const QString& ditta, Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Procedura guidata  per l'aggiunta di una nuova tabella - Ditta: ") + ditta);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Tabelle Presenti Nel Database:"), this));
    ListaTabelle = new QListWidget(this);
    // The names loaded here serve both as the list shown and as the duplicate check in OkClick.
    ListaTabelle->addItems(TestiWizard::tabelle(db));
    l->addWidget(ListaTabelle);
    auto* f = new QFormLayout;
    EditNomeTabella = nome(this);
    EditNomeCampo = nome(this);
    // The extension editor must exist before tipi(), which disables it and keeps it in step with
    // the combo.
    EditEstensione = estensione(this, prompter);
    ComboTipo = tipi(this, EditEstensione);
    CheckChiave = new QCheckBox(QStringLiteral("Chiave Primaria"), this);
    // Starts checked for the first field. AggiungiClick unchecks it after each field is added.
    CheckChiave->setChecked(true);
    f->addRow(QStringLiteral("Nome Tabella"), EditNomeTabella);
    f->addRow(QStringLiteral("Nome Campo"), EditNomeCampo);
    f->addRow(QStringLiteral("Tipo Campo"), ComboTipo);
    f->addRow(QStringLiteral("Estens."), EditEstensione);
    f->addRow(QString(), CheckChiave);
    l->addLayout(f);
    auto* b = new QHBoxLayout;
    ButtonAggiungi = new QPushButton(QStringLiteral("Aggiungi"), this);
    ButtonElimina = new QPushButton(QStringLiteral("Elimina"), this);
    b->addWidget(ButtonAggiungi);
    b->addWidget(ButtonElimina);
    l->addLayout(b);
    // The grid is read-only; mostraCampi rebuilds every row from campi_.
    GridCampi = new QTableWidget(0, 5, this);
    GridCampi->setHorizontalHeaderLabels({"N", "NOME", "TIPO", "ESTENSIONE", "CHIAVE"});
    GridCampi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridCampi->verticalHeader()->hide();
    l->addWidget(GridCampi);
    okCancel(this, l, ButtonOk, ButtonCancel);
    connect(ButtonAggiungi, &QPushButton::clicked, this, &TWAggTabForm::AggiungiClick);
    connect(ButtonElimina, &QPushButton::clicked, this, &TWAggTabForm::EliminaClick);
    connect(ButtonOk, &QPushButton::clicked, this, &TWAggTabForm::OkClick);
    // Highlights and selects an existing table whose name matches exactly. Because the editor
    // upper-cases input, this previews the duplicate that OkClick refuses.
    connect(EditNomeTabella, &QLineEdit::textChanged, this, [this](const QString& t) {
        for (int i = 0; i < ListaTabelle->count(); ++i) {
            const bool uguale = ListaTabelle->item(i)->text() == t;
            ListaTabelle->item(i)->setBackground(uguale ? QBrush(Qt::yellow) : QBrush());
            if (uguale) ListaTabelle->setCurrentRow(i);
        }
    });
    // Keeps key fields at the start: with fields A (key) and B (non-key) already added, ticking is
    // undone and explained. With no fields, or when the last field is a key, ticking stays.
    // clicked fires only on user clicks, so the setChecked calls do not re-enter this slot.
    connect(CheckChiave, &QCheckBox::clicked, this, [this](bool on) {
        if (on && !campi_.empty() && !campi_.back().chiave) {
            CheckChiave->setChecked(false);
            prompter_.info(QStringLiteral("I campi appartenenti alla chiave primaria devono essere "
                                          "inseriti all'inizio della lista"));
        }
    });
}

void TWAggTabForm::mostraCampi() {
    // The N column is zero-based (the first field shows 0), and the key column shows S or N.
    // setItem takes ownership of each new item and replaces the old one.
    GridCampi->setRowCount(int(campi_.size()));
    for (size_t r = 0; r < campi_.size(); ++r) {
        const auto& c = campi_[r];
        const QString v[5] = {QString::number(r), c.nome, c.tipo, c.estensione,
                              c.chiave ? QStringLiteral("S") : QStringLiteral("N")};
        for (int k = 0; k < 5; ++k) GridCampi->setItem(int(r), k, new QTableWidgetItem(v[k]));
    }
}

// The checks run in order: completeness, then name and extension validity (an empty message means
// valid), then a duplicate name in the list. Only then is the field appended.
void TWAggTabForm::AggiungiClick() {
    const QString tipo = ComboTipo->currentData().toString();
    if (EditNomeCampo->text().isEmpty() || tipo.isEmpty() ||
        (EditEstensione->isEnabled() && EditEstensione->text().isEmpty())) {
        prompter_.warning(kIncompleti);
        return;
    }
    // Both messages are computed before the loop; the first non-empty one is shown.
    for (const QString& m : {TestiWizard::controllaNome(EditNomeCampo->text()),
                             TestiWizard::controllaEstensione(tipo, EditEstensione->text())})
        if (!m.isEmpty()) {
            prompter_.warning(m);
            return;
        }
    for (const auto& c : campi_)
        if (c.nome == EditNomeCampo->text()) {
            prompter_.warning(QStringLiteral("Il campo che si desidera inserire è già presente"));
            return;
        }
    // The type and extension keep their values for the next field; only the name is cleared and
    // the key box unchecked.
    campi_.push_back({EditNomeCampo->text(), tipo, EditEstensione->text(), CheckChiave->isChecked()});
    CheckChiave->setChecked(false);
    EditNomeCampo->clear();
    mostraCampi();
}

void TWAggTabForm::EliminaClick() {
    // With no row selected, currentRow() is -1 and nothing is removed.
    const int r = GridCampi->currentRow();
    if (r < 0 || size_t(r) >= campi_.size()) return;
    campi_.erase(campi_.begin() + r);
    mostraCampi();
}

// The table needs a name and at least one field. Its name must pass controllaNome and must not be
// among the tables listed at construction, and the field list must pass controllaCampi. Only then
// does creaTabella build Risultato.
void TWAggTabForm::OkClick() {
    const QString t = EditNomeTabella->text();
    if (t.isEmpty() || campi_.empty()) {
        prompter_.warning(kIncompleti);
        return;
    }
    if (const QString m = TestiWizard::controllaNome(t); !m.isEmpty()) {
        prompter_.warning(m);
        return;
    }
    if (!ListaTabelle->findItems(t, Qt::MatchExactly).isEmpty()) {
        prompter_.warning(QStringLiteral("La tabella che si desidera creare è già esistente"));
        return;
    }
    if (const QString m = TestiWizard::controllaCampi(campi_); !m.isEmpty()) {
        prompter_.warning(m);
        return;
    }
    Risultato = TestiWizard::creaTabella(t, campi_);
    accept();
}

// ------------------------------------------------------------------ new field
TWAggCampForm::TWAggCampForm(fb::Database& db, const QString& ditta, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Procedura guidata  per l'aggiunta di un nuovo campo - Ditta: ") + ditta);
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    ComboTabella = new QComboBox(this);
    ComboTabella->addItems(TestiWizard::tabelle(db));
    // No table is selected at first, so the grid stays empty and OkClick refuses until one is
    // chosen.
    ComboTabella->setCurrentIndex(-1);
    EditNomeCampo = nome(this);
    EditEstensione = estensione(this, prompter);
    ComboTipo = tipi(this, EditEstensione);
    SpinPosizione = new QSpinBox(this);
    // This range holds only until a table is picked; TabellaCambiata narrows it to the table's
    // field count.
    SpinPosizione->setRange(1, 99);
    f->addRow(QStringLiteral("Tabella"), ComboTabella);
    l->addLayout(f);
    GridCampi = new QTableWidget(0, 4, this);
    GridCampi->setHorizontalHeaderLabels({"POS.", "NOME", "TIPO", "ESTENSIONE"});
    GridCampi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridCampi->verticalHeader()->hide();
    l->addWidget(GridCampi);
    auto* g = new QFormLayout;
    g->addRow(QStringLiteral("Nome Campo"), EditNomeCampo);
    g->addRow(QStringLiteral("Tipo Campo"), ComboTipo);
    g->addRow(QStringLiteral("Estens."), EditEstensione);
    g->addRow(QStringLiteral("Posizione"), SpinPosizione);
    l->addLayout(g);
    okCancel(this, l, ButtonOk, ButtonCancel);
    connect(ComboTabella, &QComboBox::currentIndexChanged, this, &TWAggCampForm::TabellaCambiata);
    connect(ButtonOk, &QPushButton::clicked, this, &TWAggCampForm::OkClick);
}

// Reloads the selected table's fields. An empty result with a real selection is reported as
// unusable. The position range becomes 1 to n+1 with n+1 (append) as the default, e.g. 3 fields
// give 1..4 set to 4.
void TWAggCampForm::TabellaCambiata() {
    campi_ = TestiWizard::campi(db_, ComboTabella->currentText());
    if (campi_.empty() && ComboTabella->currentIndex() >= 0)
        prompter_.warning(QStringLiteral("Impossibile operare con la tabella selezionata"));
    GridCampi->setRowCount(int(campi_.size()));
    for (size_t r = 0; r < campi_.size(); ++r) {
        // Positions are shown one-based to match the spin box.
        const QString v[4] = {QString::number(r + 1), campi_[r].nome, campi_[r].tipo.tipo,
                              campi_[r].tipo.estensione};
        for (int k = 0; k < 4; ++k) GridCampi->setItem(int(r), k, new QTableWidgetItem(v[k]));
    }
    SpinPosizione->setRange(1, int(campi_.size()) + 1);
    SpinPosizione->setValue(int(campi_.size()) + 1);
}

// Checks table, name, type and extension for completeness, then name, extension and position
// validity, then a duplicate name. aggiungiCampo then receives the chosen position and the current
// field count.
void TWAggCampForm::OkClick() {
    const QString tipo = ComboTipo->currentData().toString();
    if (ComboTabella->currentIndex() < 0 || EditNomeCampo->text().isEmpty() || tipo.isEmpty() ||
        (EditEstensione->isEnabled() && EditEstensione->text().isEmpty())) {
        prompter_.warning(kIncompleti);
        return;
    }
    for (const QString& m : {TestiWizard::controllaNome(EditNomeCampo->text()),
                             TestiWizard::controllaEstensione(tipo, EditEstensione->text()),
                             TestiWizard::controllaPosizione(SpinPosizione->value(), int(campi_.size()) + 1)})
        if (!m.isEmpty()) {
            prompter_.warning(m);
            return;
        }
    for (const auto& c : campi_)
        if (c.nome == EditNomeCampo->text()) {
            prompter_.warning(QStringLiteral("Il campo che si desidera aggiungere è già presente"));
            return;
        }
    Risultato = TestiWizard::aggiungiCampo(ComboTabella->currentText(),
                                           {EditNomeCampo->text(), tipo, EditEstensione->text()},
                                           SpinPosizione->value(), int(campi_.size()));
    accept();
}

// ------------------------------------------------------------------ new generator
TWCreaGenForm::TWCreaGenForm(fb::Database& db, const QString& ditta, Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    // The generator dialog lists the existing generators and refuses a name already among them.
    setWindowTitle(QStringLiteral("Procedura guidata per la creazione di un nuovo generatore - Ditta: ") +
                   ditta);
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    EditNome = nome(this);
    f->addRow(QStringLiteral("Nome Generatore"), EditNome);
    l->addLayout(f);
    l->addWidget(new QLabel(QStringLiteral("Elenco Generatori Presenti"), this));
    ListaGeneratori = new QListWidget(this);
    ListaGeneratori->addItems(TestiWizard::generatori(db));
    l->addWidget(ListaGeneratori);
    okCancel(this, l, ButtonOk, ButtonCancel);
    connect(ButtonOk, &QPushButton::clicked, this, &TWCreaGenForm::OkClick);
}

// An empty name is refused first, then an invalid one, then one that exactly matches a listed
// generator; only then does creaGeneratore build Risultato.
void TWCreaGenForm::OkClick() {
    const QString g = EditNome->text();
    if (g.isEmpty()) {
        prompter_.warning(kIncompleti);
        return;
    }
    if (const QString m = TestiWizard::controllaNome(g); !m.isEmpty()) {
        prompter_.warning(m);
        return;
    }
    if (!ListaGeneratori->findItems(g, Qt::MatchExactly).isEmpty()) {
        prompter_.warning(QStringLiteral("Il generatore che si desidera aggiungere è già presente"));
        return;
    }
    Risultato = TestiWizard::creaGeneratore(g);
    accept();
}

}  // namespace qg
