/*
 * Builds the "OK" / "Annulla" row shared by the small dialogs.
 */
#include "ui/common/PulsantiDialogo.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace qg {

// Both buttons are children of the dialog. The returned layout has no parent, so the caller must
// add it to the dialog's layout.
QHBoxLayout* RigaOkAnnulla(QDialog* dialogo, QPushButton*& ok, QPushButton*& annulla) {
    auto* riga = new QHBoxLayout;
    ok = new QPushButton(QStringLiteral("OK"), dialogo);
    annulla = new QPushButton(QStringLiteral("Annulla"), dialogo);
    riga->addStretch();
    riga->addWidget(ok);
    riga->addWidget(annulla);
    QObject::connect(annulla, &QPushButton::clicked, dialogo, &QDialog::reject);
    return riga;
}

}  // namespace qg
