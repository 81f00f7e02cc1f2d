/*
 * Builds the date prompt: a label, a TEditData box and the shared OK / Annulla row. "OK" accepts
 * only when the text parses to a valid date; otherwise it warns and reselects the text. Data()
 * re-parses the box on every call rather than storing a value.
 */
#include "ui/common/TQimDataForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Formats.h"
#include "ui/common/TEditData.h"
#include "ui/common/PulsantiDialogo.h"

namespace qg {

TQimDataForm::TQimDataForm(QWidget* owner) : QDialog(owner) {
    Label1 = new QLabel(QStringLiteral("Inserisci la data:"), this);
    EditData1 = new TEditData(this);
    Label1->setBuddy(EditData1);
    QHBoxLayout* bottoni = RigaOkAnnulla(this, ButtonOK, ButtonAnnulla);
    // Return presses "OK", which goes through the same check as a click.
    ButtonOK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(EditData1);
    layout->addLayout(bottoni);

    connect(ButtonOK, &QPushButton::clicked, this, [this] { conferma(); });
    setMinimumWidth(250);
}

void TQimDataForm::setLabel(const QString& text) { Label1->setText(text); }

QDate TQimDataForm::Data() const { return Formats::parseDate(EditData1->text()); }

void TQimDataForm::setData(const QDate& date) {
    // An invalid date shows an empty box, and the text is selected so that typing replaces it.
    EditData1->setText(date.isValid() ? Formats::formatDate(date) : QString());
    EditData1->selectAll();
}

void TQimDataForm::conferma() {
    if (Data().isValid()) {
        accept();
        return;
    }
    // The dialog stays open after the warning, with the text selected for correction.
    QMessageBox::warning(this, windowTitle(), kDataNonValida);
    EditData1->setFocus();
    EditData1->selectAll();
}

}  // namespace qg
