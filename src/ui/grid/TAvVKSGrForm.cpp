/*
 * Builds the modal warning shown before the grid's look is reset. It puts a bold red message above
 * an OK and a Cancel button, and their clicks end exec() with Accepted or Rejected.
 * TPVKSGridForm::AspettoBase resets only on Accepted.
 */
#include "ui/grid/TAvVKSGrForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qg {

TAvVKSGrForm::TAvVKSGrForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Avviso"));
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(
        QStringLiteral("ATTENZIONE CON QUESTA OPERAZIONE SI PERDONO TUTTE LE PERSONALIZZAZIONI "
                       "DELL'ASPETTO DELLA "
                       "GRIGLIA.\r\nPREMERE CANCEL SE NON SI STA CAPENDO COSA SI STA FACENDO"),
        this);
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lay->addWidget(Label1);
    auto* bottoni = new QHBoxLayout;
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bottoni->addStretch();
    bottoni->addWidget(ButtonOK);
    bottoni->addWidget(ButtonCancel);
    lay->addLayout(bottoni);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel is the default button, so a bare Enter rejects and the reset needs an explicit OK.
    ButtonCancel->setDefault(true);
}

}  // namespace qg
