/*
 * Builds the one-value input dialog: a label tied to an edit box, above the button row that
 * RigaOkAnnulla creates into ButtonOK and ButtonAnnulla. The caller fills the box with setValore
 * and reads Valore after an accepted run.
 */
#include "ui/common/TQimIn1Form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/PulsantiDialogo.h"

namespace qg {

TQimIn1Form::TQimIn1Form(QWidget* owner) : QDialog(owner) {
    Label1 = new QLabel(QStringLiteral("Inserisci il valore:"), this);
    Edit1 = new QLineEdit(this);
    Label1->setBuddy(Edit1);
    QHBoxLayout* bottoni = RigaOkAnnulla(this, ButtonOK, ButtonAnnulla);
    // As the default button, OK is pressed by Enter typed in the edit box.
    ButtonOK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(bottoni);

    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(300);
}

void TQimIn1Form::setLabel(const QString& text) { Label1->setText(text); }
QString TQimIn1Form::Valore() const { return Edit1->text(); }
void TQimIn1Form::setValore(const QString& value) {
    Edit1->setText(value);
    // The value starts selected, so typing replaces it instead of appending to it.
    Edit1->selectAll();
}

}  // namespace qg
