#include "ui/common/TQimIn1Form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qg {

TQimIn1Form::TQimIn1Form(QWidget* owner) : QDialog(owner) {
    Label1 = new QLabel(QStringLiteral("Inserisci il valore:"), this);
    Edit1 = new QLineEdit(this);
    Label1->setBuddy(Edit1);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    ButtonOK->setDefault(true);

    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonOK);
    bottoni->addWidget(ButtonAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(bottoni);

    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(300);
}

void TQimIn1Form::setLabel(const QString& text) { Label1->setText(text); }
QString TQimIn1Form::Valore() const { return Edit1->text(); }
void TQimIn1Form::setValore(const QString& value) {
    Edit1->setText(value);
    Edit1->selectAll();
}

}  // namespace qg
