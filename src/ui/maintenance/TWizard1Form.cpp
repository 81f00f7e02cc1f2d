/*
 * First step of the maintenance-creation wizard: the user picks an instruction type, a date and a
 * comment, then OkClick opens that type's own dialog through ApriTipo. When the type dialog is
 * accepted, its table, type, SQL and check text are copied into the public fields together with
 * the date and comment. The window closes only if completo() then holds. The default ApriTipo, set
 * in the constructor, maps the combo row to a type dialog class, which esegui runs modally.
 */
#include "ui/maintenance/TWizard1Form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/maintenance/TipiIstruzione.h"
#include "ui/common/PulsantiDialogo.h"
#include "ui/maintenance/TWizardAltri.h"
#include "ui/maintenance/TWizardTipi.h"

#include <iterator>

namespace qg {

TWizard1Form::TWizard1Form(fb::Database& db, const QString& ditta, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), ditta_(ditta), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Procedura guidata  per la creazione di nuove manutenzioni - Ditta: ") +
                   ditta);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    ComboTipologia = new QComboBox(this);
    for (const auto& t : TipiIstruzione::tutti()) ComboTipologia->addItem(t.didascalia, t.valore);
    // Indices 10 and 11 are the rows that apri maps to TWTipoCamForm and TWTipoCamChForm; only
    // their captions change, and the item data stays as tutti() gave it.
    ComboTipologia->setItemText(10, QStringLiteral("11- Modifica tipo campo non chiave"));
    ComboTipologia->setItemText(11, QStringLiteral("12- Modifica tipo campo chiave"));
    ComboTipologia->setCurrentIndex(-1);
    EditData = new QDateEdit(QDate::currentDate(), this);
    EditData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EditCommento = new QLineEdit(QStringLiteral("-"), this);
    form->addRow(QStringLiteral("Tipologia Manutenzione"), ComboTipologia);
    form->addRow(QStringLiteral("Data"), EditData);
    form->addRow(QStringLiteral("Commento"), EditCommento);
    layout->addLayout(form);
    layout->addLayout(RigaOkAnnulla(this, ButtonOk, ButtonCancel));
    ButtonOk->setText(QStringLiteral("Ok"));
    ButtonCancel->setText(QStringLiteral("Cancel"));
    connect(ButtonOk, &QPushButton::clicked, this, &TWizard1Form::OkClick);
    // textEdited fires only on user edits, so the setText below does not re-enter this handler.
    // The text is replaced only when correggiCommento reported at least one message, and each
    // message is then shown.
    connect(EditCommento, &QLineEdit::textEdited, this, [this](const QString& t) {
        QStringList messaggi;
        const QString c = TipiIstruzione::correggiCommento(t, &messaggi);
        if (messaggi.isEmpty()) return;
        EditCommento->setText(c);
        for (const QString& m : messaggi) prompter_.info(m);
    });
    ApriTipo = [this](int tipo) { return apri(tipo); };
}

// Data must also be a valid date; an empty comment or an empty wizard value keeps the window open
// after OK.
bool TWizard1Form::completo() const {
    return !Tabella.isEmpty() && Data.isValid() && !Tipo.isEmpty() && !Sql.isEmpty() &&
           !Commento.isEmpty() && !Verifica.isEmpty();
}

namespace {

// Runs the wizard modally on the stack and returns its Risultato only when it ended with accept(),
// which TWizardBase::fine calls after storing the result.
template <class Finestra>
std::optional<TestiWizard::Risultato> esegui(fb::Database& db, const QString& ditta, Prompter& p,
                                             QWidget* w) {
    Finestra f(db, ditta, p, w);
    if (f.exec() == QDialog::Accepted) return f.Risultato;
    return std::nullopt;
}

}  // namespace

std::optional<TestiWizard::Risultato> TWizard1Form::apri(int tipo) {
    using Apri = std::optional<TestiWizard::Risultato> (*)(fb::Database&, const QString&, Prompter&,
                                                           QWidget*);
    // In the order of the type list.
    static const Apri aperture[] = {
        esegui<TWAggCampForm>,   esegui<TWCreaGenForm>,    esegui<TWAggIndForm>,
        esegui<TWAggTabForm>,    esegui<TWDelCampoForm>,   esegui<TWDelGenForm>,
        esegui<TWDelIndiceForm>, esegui<TWDelTabellaForm>, esegui<TWModChiaveForm>,
        esegui<TWNomCamForm>,    esegui<TWTipoCamForm>,    esegui<TWTipoCamChForm>,
        esegui<TWModNTabellaForm>, esegui<TWModPosCampoForm>};
    // An index of -1, or of 14 and above, opens nothing and returns empty, which OkClick treats
    // like a cancel.
    if (tipo < 0 || tipo >= int(std::size(aperture))) return std::nullopt;
    return aperture[tipo](db_, ditta_, prompter_, this);
}

void TWizard1Form::OkClick() {
    if (ComboTipologia->currentIndex() < 0 || !EditData->date().isValid() ||
        EditCommento->text().trimmed().isEmpty()) {
        prompter_.warning(QStringLiteral("Attenzione: dati incompleti. Si prega di scegliere una "
                                         "tipologia di manutenzione e di inserire data e commento"));
        return;
    }
    // The combo's row index, not the item data, selects the wizard: row 2 opens TWAggIndForm.
    const auto r = ApriTipo(ComboTipologia->currentIndex());
    if (!r) return;  // cancelled: the maintenance window keeps its fields
    Tabella = r->tabella;
    Tipo = r->tipo;
    Sql = r->sql;
    Verifica = r->verifica;
    Data = EditData->date();
    Commento = EditCommento->text();
    if (completo()) accept();
}

}  // namespace qg
