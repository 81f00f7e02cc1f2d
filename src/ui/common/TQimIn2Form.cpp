#include "ui/common/TQimIn2Form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qg {

TQimIn2Form::TQimIn2Form(QWidget* owner) : QDialog(owner) {
    Label1 = new QLabel(QStringLiteral("Inserisci data e numero:"), this);
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Label1->setBuddy(Edit1);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    ButtonOK->setDefault(true);

    auto* valori = new QHBoxLayout;
    valori->addWidget(Edit1);
    valori->addWidget(Edit2);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonOK);
    bottoni->addWidget(ButtonAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(valori);
    layout->addLayout(bottoni);

    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(300);
}

void TQimIn2Form::setLabel(const QString& text) { Label1->setText(text); }
QString TQimIn2Form::Valore1() const { return Edit1->text(); }
QString TQimIn2Form::Valore2() const { return Edit2->text(); }
void TQimIn2Form::setValori(const QString& first, const QString& second) {
    Edit1->setText(first);
    Edit2->setText(second);
    Edit1->selectAll();
}

}  // namespace qg
