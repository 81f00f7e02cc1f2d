/*
 * Reads the two ends of a range on one field and has ModificaDefinizione::condizioneRange build
 * the condition. When no condition comes back, the dialog warns and stays open; otherwise it
 * stores the text and accepts. For a date field, both boxes rewrite a typed date in the short
 * format.
 */
#include "ui/query/TRangeForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/common/Formats.h"
#include "core/common/Prompter.h"
#include "ui/common/TEditData.h"
#include "ui/common/PulsantiDialogo.h"

namespace qg {

namespace {

// A date box that writes a typed date in the short format when it is left.
QLineEdit* boxData(QWidget* parent) {
    auto* e = new TEditData(parent);
    // When the box is left, a date that parses is rewritten by formatDate; text that does not
    // parse stays as typed, for condizioneRange to judge.
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        const QDate d = Formats::parseDate(e->text());
        if (d.isValid()) e->setText(Formats::formatDate(d));
    });
    return e;
}

}  // namespace

TRangeForm::TRangeForm(QWidget* owner, const QString& nome, GenereCampo genere, Prompter& prompter)
    : QDialog(owner), nome_(nome), genere_(genere), prompter_(&prompter) {
    setWindowTitle(QStringLiteral("Range Valori"));
    auto* l = new QFormLayout(this);
    l->addRow(new QLabel(QStringLiteral("Inserisci i valori dell' intervallo"), this));
    // Only GenereCampo::Data gets date boxes; every other kind gets plain line edits.
    const bool data = genere == GenereCampo::Data;
    EditIniziale = data ? boxData(this) : new QLineEdit(this);
    EditFinale = data ? boxData(this) : new QLineEdit(this);
    l->addRow(QStringLiteral("iniziale:"), EditIniziale);
    l->addRow(QStringLiteral("finale  :"), EditFinale);
    l->addRow(RigaOkAnnulla(this, ButtonOK, ButtonAnnulla));
    connect(ButtonOK, &QPushButton::clicked, this, &TRangeForm::conferma);
}

void TRangeForm::conferma() {
    const auto c = ModificaDefinizione::condizioneRange(nome_, genere_, EditIniziale->text(),
                                                        EditFinale->text());
    // With no result, condizione_ keeps its previous value and the dialog is not accepted.
    if (!c) {
        prompter_->warning(kRangeErrato);
        return;
    }
    condizione_ = *c;
    accept();
}

}  // namespace qg
