/*
 * Builds the two-value input dialog: a label, then two edit boxes side by side, then the button
 * row from RigaOkAnnulla. OK accepts, and the caller reads Valore1 and Valore2 afterwards.
 */
#include "ui/common/TQimIn2Form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/PulsantiDialogo.h"

namespace qg {

TQimIn2Form::TQimIn2Form(QWidget* owner) : QDialog(owner) {
    Label1 = new QLabel(QStringLiteral("Inserisci data e numero:"), this);
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Label1->setBuddy(Edit1);
    QHBoxLayout* bottoni = RigaOkAnnulla(this, ButtonOK, ButtonAnnulla);
    // As the default button, OK is pressed by Enter typed in either box.
    ButtonOK->setDefault(true);

    auto* valori = new QHBoxLayout;
    valori->addWidget(Edit1);
    valori->addWidget(Edit2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(valori);
    layout->addLayout(bottoni);

    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(300);
}

void TQimIn2Form::setLabel(const QString& text) { Label1->setText(text); }
QString TQimIn2Form::Valore1() const { return Edit1->text(); }
QString TQimIn2Form::Valore2() const { return Edit2->text(); }
void TQimIn2Form::setValori(const QString& first, const QString& second) {
    Edit1->setText(first);
    Edit2->setText(second);
    // Only the first box has its text selected, so typing replaces the first value while the
    // second keeps its text.
    Edit1->selectAll();
}

}  // namespace qg
