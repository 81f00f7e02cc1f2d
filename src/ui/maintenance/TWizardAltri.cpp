/*
 * Dialogs that each gather one structural change (a drop, rename, retype, reorder, key or index)
 * and turn it into a Risultato through TestiWizard. TWizardBase builds only the widgets whose
 * Parte bits are passed and loads the table or generator list from the database. On each table
 * change it reloads campi_ and the field and index lists. Each derived dialog wires its own list
 * buttons, validates in OkClick with prompter warnings, and finishes through fine(), which stores
 * the result and accepts. Derived classes narrow the offered fields through offerto and may extend
 * tabellaCambiata.
 */
#include "ui/maintenance/TWizardAltri.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "ui/common/PulsantiDialogo.h"

namespace qg {

namespace {

const QString kIncompleti = QStringLiteral("Attenzione: dati incompleti");

// Joins the caption and the company with one space.
QString titolo(const char* t, const QString& ditta) { return QString::fromUtf8(t) + u' ' + ditta; }

}  // namespace

TWizardBase::TWizardBase(fb::Database& db, const QString& titolo, unsigned parti, Prompter& prompter,
                         QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter) {
    setWindowTitle(titolo);
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    // Each Parte bit adds its widgets. TWAggIndForm passes 1+2+4+8+64+128 = 207, so it gets
    // everything except the type, size and position widgets. Widgets that are not requested stay
    // null, which presenti and tabellaCambiata test for.
    if (parti & Tabella) {
        ComboTabella = new QComboBox(this);
        ComboTabella->addItems(TestiWizard::tabelle(db));
        ComboTabella->setCurrentIndex(-1);
        f->addRow(QStringLiteral("Tabella"), ComboTabella);
        // The lambda calls the virtual tabellaCambiata, so a change made after construction
        // reaches the derived override.
        connect(ComboTabella, &QComboBox::currentIndexChanged, this, [this] { tabellaCambiata(); });
    }
    if (parti & Campo) {
        ComboCampo = new QComboBox(this);
        f->addRow(QStringLiteral("Campo"), ComboCampo);
    }
    if (parti & Secondo) {
        ComboSecondo = new QComboBox(this);
        // With a table, the second list holds that table's indexes and is refilled on each table
        // change; without one, it holds the generators, loaded once here.
        f->addRow(parti & Tabella ? QStringLiteral("Indice") : QStringLiteral("Generatore"), ComboSecondo);
        if (!(parti & Tabella)) ComboSecondo->addItems(TestiWizard::generatori(db));
        ComboSecondo->setCurrentIndex(-1);
    }
    if (parti & Nome) {
        EditNome = new QLineEdit(this);
        // Names are capped at 31 characters. Each user edit is upper-cased in place and the cursor
        // is restored, so typing mid-word does not jump to the end.
        EditNome->setMaxLength(31);
        connect(EditNome, &QLineEdit::textEdited, this, [this](const QString& t) {
            const int c = EditNome->cursorPosition();
            EditNome->setText(t.toUpper());
            EditNome->setCursorPosition(c);
        });
        f->addRow(QStringLiteral("Nuovo Nome"), EditNome);
    }
    if (parti & Tipo) {
        ComboTipo = new QComboBox(this);
        for (const auto& t : TestiWizard::tipiCampo()) ComboTipo->addItem(t.didascalia, t.tipo);
        ComboTipo->setCurrentIndex(-1);
        f->addRow(QStringLiteral("Tipo Campo"), ComboTipo);
    }
    // The size box exists for either Tipo or Posizione, but it is hidden, label included, when
    // Tipo is absent.
    if (parti & (Tipo | Posizione)) {
        EditEstensione = new QLineEdit(this);
        connect(EditEstensione, &QLineEdit::textEdited, this, [this](const QString& t) {
            bool numero = false;
            // An empty box is accepted; text such as "12a", which toInt cannot parse, clears the
            // whole box and shows an info message.
            t.toInt(&numero);
            if (t.isEmpty() || numero) return;
            EditEstensione->clear();
            prompter_.info(QStringLiteral("Specificare un valore numerico per l'estensione"));
        });
        f->addRow(QStringLiteral("Estens."), EditEstensione);
        if (ComboTipo)
            connect(ComboTipo, &QComboBox::currentIndexChanged, this, [this](int i) {
                // The size box is enabled only for a type whose tipiCampo entry sets estensione;
                // switching to any other type clears a size typed before.
                const bool con = i >= 0 && TestiWizard::tipiCampo()[size_t(i)].estensione;
                EditEstensione->setEnabled(con);
                if (!con) EditEstensione->clear();
            });
        if (!(parti & Tipo)) EditEstensione->hide(), f->labelForField(EditEstensione)->hide();
    }
    if (parti & Posizione) {
        SpinPosizione = new QSpinBox(this);
        // The range is 1–99 until a table is chosen; TWModPosCampoForm then narrows it to the
        // table's field count.
        SpinPosizione->setRange(1, 99);
        f->addRow(QStringLiteral("Posizione"), SpinPosizione);
    }
    l->addLayout(f);
    if (parti & Elenco) {
        ListaScelti = new QListWidget(this);
        l->addWidget(ListaScelti);
        auto* b = new QHBoxLayout;
        ButtonAggiungi = new QPushButton(QStringLiteral("Aggiungi"), this);
        ButtonElimina = new QPushButton(QStringLiteral("Elimina"), this);
        ButtonSu = new QPushButton(QStringLiteral("Su"), this);
        ButtonGiu = new QPushButton(QString::fromUtf8("Giù"), this);
        for (QPushButton* x : {ButtonAggiungi, ButtonElimina, ButtonSu, ButtonGiu}) b->addWidget(x);
        l->addLayout(b);
        connect(ButtonSu, &QPushButton::clicked, this, [this] {
            // Moves the current item up one row and keeps it selected; on row 0 or with no
            // selection, nothing happens.
            const int r = ListaScelti->currentRow();
            if (r > 0) ListaScelti->insertItem(r - 1, ListaScelti->takeItem(r)), ListaScelti->setCurrentRow(r - 1);
        });
        connect(ButtonGiu, &QPushButton::clicked, this, [this] {
            // Moves the item down unless it is already last or nothing is selected.
            const int r = ListaScelti->currentRow();
            if (r >= 0 && r + 1 < ListaScelti->count())
                ListaScelti->insertItem(r + 1, ListaScelti->takeItem(r)), ListaScelti->setCurrentRow(r + 1);
        });
    }
    if (parti & Discendente) {
        CheckDiscendente = new QCheckBox(QStringLiteral("Descending"), this);
        l->addWidget(CheckDiscendente);
    }
    l->addLayout(RigaOkAnnulla(this, ButtonOk, ButtonCancel));
    ButtonOk->setText(QStringLiteral("Ok"));
    ButtonCancel->setText(QStringLiteral("Cancel"));
    connect(ButtonOk, &QPushButton::clicked, this, [this] { OkClick(); });
}

void TWizardBase::tabellaCambiata() {
    // campi_ keeps every field of the table, while ComboCampo lists only those that offerto
    // accepts; the name and position checks use the full campi_.
    campi_ = TestiWizard::campi(db_, ComboTabella->currentText());
    if (ComboCampo) {
        ComboCampo->clear();
        for (const auto& c : campi_)
            if (offerto(c)) ComboCampo->addItem(c.nome);
        ComboCampo->setCurrentIndex(-1);
    }
    if (ComboSecondo) {
        ComboSecondo->clear();
        // Reached only when a table combo exists, so here ComboSecondo holds indexes, never
        // generators.
        ComboSecondo->addItems(TestiWizard::indici(db_, ComboTabella->currentText()));
        ComboSecondo->setCurrentIndex(-1);
    }
    // The chosen fields belong to the previous table, so the ordered list is emptied.
    if (ListaScelti) ListaScelti->clear();
}

const TestiWizard::CampoLetto* TWizardBase::campo() const {
    // Returns the campi_ entry named like the selected field, or null when there is no field combo
    // or no match; the next table change reassigns campi_ and invalidates the pointer.
    if (!ComboCampo) return nullptr;
    for (const auto& c : campi_)
        if (c.nome == ComboCampo->currentText()) return &c;
    return nullptr;
}

bool TWizardBase::presenti(std::initializer_list<QComboBox*> liste) {
    // Null entries are skipped, so a wizard can pass a combo it lacks; the check stops at the
    // first empty selection with one warning.
    for (QComboBox* c : liste)
        if (c && c->currentIndex() < 0) {
            prompter_.warning(kIncompleti);
            return false;
        }
    return true;
}

bool TWizardBase::nomeValido(const QString& nome) {
    // An empty message from controllaNome means the name is valid; any other message is shown as
    // the warning.
    const QString m = TestiWizard::controllaNome(nome);
    if (!m.isEmpty()) prompter_.warning(m);
    return m.isEmpty();
}

void TWizardBase::fine(TestiWizard::Risultato r) {
    // The result is stored before accept(), so esegui reads a filled Risultato once exec returns
    // Accepted.
    Risultato = std::move(r);
    accept();
}

// Each wizard: its frame, the fields it offers, what its list change does, and OK.
#define QG_NESSUN_FILTRO(Classe) \
    bool Classe::offerto(const TestiWizard::CampoLetto&) const { return true; }
// QG_WIZARD declares both overrides for every class, so each class must define them; these macros
// supply the base behaviour where a wizard changes neither.
#define QG_TABELLA_BASE(Classe) \
    void Classe::tabellaCambiata() { TWizardBase::tabellaCambiata(); }

// ---- index
TWAggIndForm::TWAggIndForm(fb::Database& db, const QString& ditta, Prompter& p, QWidget* parent)
    : TWizardBase(db, titolo("Procedura guidata per la creazione di indici - Ditta:", ditta),
                  Tabella | Campo | Secondo | Nome | Elenco | Discendente, p, parent) {
    // Adds the selected field only once; a repeated field or an empty selection is ignored without
    // a message. The list order becomes the index's field order.
    connect(ButtonAggiungi, &QPushButton::clicked, this, [this] {
        if (ComboCampo->currentIndex() >= 0 && ListaScelti->findItems(ComboCampo->currentText(), Qt::MatchExactly).isEmpty())
            ListaScelti->addItem(ComboCampo->currentText());
    });
    connect(ButtonElimina, &QPushButton::clicked, this, [this] { delete ListaScelti->currentItem(); });
}
QG_NESSUN_FILTRO(TWAggIndForm)
QG_TABELLA_BASE(TWAggIndForm)
void TWAggIndForm::OkClick() {
    // The table, the name and at least one chosen field are required before the name itself is
    // checked.
    if (!presenti({ComboTabella}) || EditNome->text().isEmpty() || ListaScelti->count() == 0) {
        prompter_.warning(kIncompleti);
        return;
    }
    if (!nomeValido(EditNome->text())) return;
    QStringList campi;
    for (int i = 0; i < ListaScelti->count(); ++i) campi << ListaScelti->item(i)->text();
    // CheckDiscendente is passed as a single flag for the whole index.
    fine(TestiWizard::aggiungiIndice(ComboTabella->currentText(), EditNome->text(), campi,
                                     CheckDiscendente->isChecked()));
}

// ---- removals
TWDelCampoForm::TWDelCampoForm(fb::Database& db, const QString& ditta, Prompter& p, QWidget* parent)
    : TWizardBase(db, titolo("Procedura guidata per l'eliminazione di un campo - Ditta:", ditta),
                  Tabella | Campo, p, parent) {}
QG_NESSUN_FILTRO(TWDelCampoForm)
QG_TABELLA_BASE(TWDelCampoForm)
void TWDelCampoForm::OkClick() {
    if (presenti({ComboTabella, ComboCampo}))
        fine(TestiWizard::eliminaCampo(ComboTabella->currentText(), ComboCampo->currentText()));
}

TWDelGenForm::TWDelGenForm(fb::Database& db, const QString& ditta, Prompter& p, QWidget* parent)
    : TWizardBase(db, titolo("Procedura guidata per l'eliminazione di un generatore - Ditta:", ditta),
                  Secondo, p, parent) {}
QG_NESSUN_FILTRO(TWDelGenForm)
QG_TABELLA_BASE(TWDelGenForm)
void TWDelGenForm::OkClick() {
    // Only ComboSecondo exists here, filled with generators at construction.
    if (presenti({ComboSecondo})) fine(TestiWizard::eliminaGeneratore(ComboSecondo->currentText()));
}

TWDelIndiceForm::TWDelIndiceForm(fb::Database& db, const QString& ditta, Prompter& p, QWidget* parent)
    : TWizardBase(db, titolo("Procedura guidata per l'eliminazione di un indice - Ditta:", ditta),
                  Tabella | Secondo, p, parent) {}
QG_NESSUN_FILTRO(TWDelIndiceForm)
QG_TABELLA_BASE(TWDelIndiceForm)
void TWDelIndiceForm::OkClick() {
    if (presenti({ComboTabella, ComboSecondo}))
        fine(TestiWizard::eliminaIndice(ComboTabella->currentText(), ComboSecondo->currentText()));
}

TWDelTabellaForm::TWDelTabellaForm(fb::Database& db, const QString& ditta, Prompter& p, QWidget* parent)
    : TWizardBase(db, titolo("Procedura guidata per l'eliminazione di una tabella - Ditta:", ditta),
                  Tabella, p, parent) {}
QG_NESSUN_FILTRO(TWDelTabellaForm)
QG_TABELLA_BASE(TWDelTabellaForm)
void TWDelTabellaForm::OkClick() {
    if (presenti({ComboTabella})) fine(TestiWizard::eliminaTabella(ComboTabella->currentText()));
}

// ---- key
TWModChiaveForm::TWModChiaveForm(fb::Database& db, const QString& ditta, Prompter& p, QWidget* parent)
    : TWizardBase(db, titolo("Procedura guidata per la modifica di una chiave - Ditta:", ditta),
                  Tabella | Campo | Elenco, p, parent) {
    // The key list has no reordering buttons, so fields enter the key in the order they were
    // added.
    ButtonSu->hide();
    ButtonGiu->hide();
    connect(ButtonAggiungi, &QPushButton::clicked, this, [this] {
        if (ComboCampo->currentIndex() < 0) return;
        const QString f = ComboCampo->currentText();
        // Unlike in the index wizard, a duplicate is reported instead of being silently ignored.
        if (!ListaScelti->findItems(f, Qt::MatchExactly).isEmpty()) {
            prompter_.warning(QStringLiteral("Il campo ") + f +
                              QStringLiteral(" è fa già parte della lista dei campi che faranno parte "
                                             "della chiave"));
            return;
        }
        ListaScelti->addItem(f);
    });
    connect(ButtonElimina, &QPushButton::clicked, this, [this] {
        if (!ListaScelti->currentItem()) return;
        // Removal needs a Yes answer; with no current item, nothing is asked.
        if (prompter_.question(QStringLiteral("Cancellare dalla lista il campo selezionato?"),
                               Prompter::YesNo) == Prompter::Answer::Yes)
            delete ListaScelti->currentItem();
    });
}
QG_NESSUN_FILTRO(TWModChiaveForm)
QG_TABELLA_BASE(TWModChiaveForm)
void TWModChiaveForm::OkClick() {
    if (!presenti({ComboTabella})) return;
    if (ListaScelti->count() == 0) {
        prompter_.warning(QStringLiteral("Si prega di aggiungere dei campi alla lista"));
        return;
    }
    QStringList campi;
    for (int i = 0; i < ListaScelti->count(); ++i) campi << ListaScelti->item(i)->text();
    fine(TestiWizard::modificaChiave(ComboTabella->currentText(), campi));
}

// ---- names
TWNomCamForm::TWNomCamForm(fb::Database& db, const QString& ditta, Prompter& p, QWidget* parent)
    : TWizardBase(db, titolo("Procedura guidata per modificare il nome di un campo - Ditta:", ditta),
                  Tabella | Campo | Nome, p, parent) {}
QG_NESSUN_FILTRO(TWNomCamForm)
QG_TABELLA_BASE(TWNomCamForm)
void TWNomCamForm::OkClick() {
    if (!presenti({ComboTabella, ComboCampo})) return;
    if (EditNome->text().isEmpty()) {
        prompter_.warning(kIncompleti);
        return;
    }
    if (!nomeValido(EditNome->text())) return;
    // The new name is compared by exact text with every entry in campi_, including the field being
    // renamed, so giving a field its own name is refused.
    for (const auto& c : campi_)
        if (c.nome == EditNome->text()) {
            prompter_.warning(QStringLiteral("Il nuovo nome scelto appartiene già ad una altro campo"));
            return;
        }
    fine(TestiWizard::modificaNomeCampo(ComboTabella->currentText(), ComboCampo->currentText(),
                                        EditNome->text()));
}

TWModNTabellaForm::TWModNTabellaForm(fb::Database& db, const QString& ditta, Prompter& p, QWidget* parent)
    : TWizardBase(db, titolo("Modifica nome tabella", ditta), Tabella | Nome, p, parent) {}
QG_NESSUN_FILTRO(TWModNTabellaForm)
QG_TABELLA_BASE(TWModNTabellaForm)
void TWModNTabellaForm::OkClick() {
    if (!presenti({ComboTabella})) return;
    const QString n = EditNome->text();
    if (n.isEmpty()) {
        prompter_.warning(QStringLiteral("Specificare il nuovo nome"));
        return;
    }
    if (!nomeValido(n)) return;
    // The new name is refused when it matches any entry of the table list, including the table
    // being renamed.
    if (ComboTabella->findText(n) >= 0) {
        prompter_.warning(QStringLiteral("Il nuovo nome inserito è già usato da un'altra tabella"));
        return;
    }
    fine(TestiWizard::modificaNomeTabella(ComboTabella->currentText(), n));
}

// ---- types
TWTipoCamForm::TWTipoCamForm(fb::Database& db, const QString& ditta, Prompter& p, QWidget* parent)
    : TWizardBase(db, titolo("Procedura guidata per modificare il tipo di un campo - Ditta:", ditta),
                  Tabella | Campo | Tipo, p, parent) {}
// Required and key fields are left out here; TWTipoCamChForm offers the required ones.
bool TWTipoCamForm::offerto(const TestiWizard::CampoLetto& c) const { return !c.obbligatorio && !c.chiave; }
QG_TABELLA_BASE(TWTipoCamForm)
void TWTipoCamForm::OkClick() {
    if (!presenti({ComboTabella, ComboCampo, ComboTipo})) return;
    const QString tipo = ComboTipo->currentData().toString();
    // The size is checked only when the chosen type takes one; otherwise the box is disabled and
    // empty, and its empty text is passed on.
    if (EditEstensione->isEnabled()) {
        const QString m = TestiWizard::controllaEstensione(tipo, EditEstensione->text());
        if (!m.isEmpty()) {
            prompter_.warning(m);
            return;
        }
    }
    // Non-null here, because ComboCampo has a selection and every one of its entries comes from
    // campi_.
    const TestiWizard::CampoLetto* f = campo();
    // The old type and size come from the field as read; the new type is ComboTipo's item data,
    // not its caption.
    fine(TestiWizard::modificaTipoCampo(ComboTabella->currentText(), f->nome, f->tipo.tipo,
                                        f->tipo.estensione, tipo, EditEstensione->text()));
}

TWTipoCamChForm::TWTipoCamChForm(fb::Database& db, const QString& ditta, Prompter& p, QWidget* parent)
    : TWizardBase(db, titolo("Procedura guidata per modificare il tipo di un campo - Ditta:", ditta),
                  Tabella | Campo | Tipo, p, parent) {
    // Only the size changes here: the type list is hidden, the size box is always enabled, and the
    // field keeps its own type.
    ComboTipo->hide();
    EditEstensione->setEnabled(true);
}
bool TWTipoCamChForm::offerto(const TestiWizard::CampoLetto& c) const {
    // Offers only required fields whose type text is exactly VARCHAR or DECIMAL.
    return c.obbligatorio && (c.tipo.tipo == QLatin1String("VARCHAR") || c.tipo.tipo == QLatin1String("DECIMAL"));
}
void TWTipoCamChForm::tabellaCambiata() {
    TWizardBase::tabellaCambiata();
    // A chosen table with none of these fields is reported at once.
    if (ComboTabella->currentIndex() >= 0 && ComboCampo->count() == 0)
        prompter_.warning(QStringLiteral("Per la tabella ") + ComboTabella->currentText() +
                          QStringLiteral(" non è possibile  modificare il tipo di un campo chiave"));
}
void TWTipoCamChForm::OkClick() {
    if (!presenti({ComboTabella, ComboCampo})) return;
    const TestiWizard::CampoLetto* f = campo();
    // The size is checked against the field's current type. An empty box gets the generic warning;
    // otherwise controllaEstensione's message is shown.
    const QString m = TestiWizard::controllaEstensione(f->tipo.tipo, EditEstensione->text());
    if (EditEstensione->text().isEmpty() || !m.isEmpty()) {
        prompter_.warning(m.isEmpty() ? kIncompleti : m);
        return;
    }
    fine(TestiWizard::modificaTipoCampo(ComboTabella->currentText(), f->nome, f->tipo.tipo,
                                        f->tipo.estensione, f->tipo.tipo, EditEstensione->text(), true));
}

// ---- position
TWModPosCampoForm::TWModPosCampoForm(fb::Database& db, const QString& ditta, Prompter& p, QWidget* parent)
    : TWizardBase(db, titolo("Modifica posizione campo", ditta), Tabella | Campo | Posizione, p, parent) {}
QG_NESSUN_FILTRO(TWModPosCampoForm)
void TWModPosCampoForm::tabellaCambiata() {
    TWizardBase::tabellaCambiata();
    // A table with 5 fields allows positions 1 to 5; a table with none still allows 1, so the
    // range is never empty.
    SpinPosizione->setRange(1, std::max(1, int(campi_.size())));
}
void TWModPosCampoForm::OkClick() {
    if (ComboTabella->currentIndex() < 0) {
        prompter_.warning(QStringLiteral("Attenzione: selezionare una tabella"));
        return;
    }
    if (ComboCampo->currentIndex() < 0) {
        prompter_.warning(QStringLiteral("Attenzione: selezionare un campo"));
        return;
    }
    int attuale = 0;
    // attuale is the field's 1-based position in campi_, or 0 if it is not found; the third field
    // gives 3.
    for (size_t i = 0; i < campi_.size(); ++i)
        if (campi_[i].nome == ComboCampo->currentText()) attuale = int(i) + 1;
    const int nuova = SpinPosizione->value();
    if (const QString m = TestiWizard::controllaPosizione(nuova, int(campi_.size())); !m.isEmpty()) {
        prompter_.warning(m);
        return;
    }
    // Choosing the position the field already holds, such as 3 for the third field, is refused.
    if (nuova == attuale) {
        prompter_.warning(QStringLiteral("Attenzione: il campo ") + ComboCampo->currentText() +
                          QStringLiteral(" è già nella posizione ") + QString::number(nuova));
        return;
    }
    fine(TestiWizard::modificaPosizioneCampo(ComboTabella->currentText(), ComboCampo->currentText(),
                                             attuale, nuova));
}

}  // namespace qg
