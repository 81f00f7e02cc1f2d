/*
 * Builds the about dialog: a standard computer icon next to two text labels in a framed panel,
 * with a centred OK button below that accepts. ApriInformazioni creates the dialog on the stack
 * and passes it to the tool context's mostra; it is destroyed when that function returns.
 */
#include "ui/app/TInfoForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/common/ContestoStrumento.h"

namespace qg {

TInfoForm::TInfoForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("InfoForm"));
    setWindowTitle(QStringLiteral("Informazioni Programma"));

    auto* immagine = new QLabel(this);
    // No image of its own: the style's computer icon, scaled to 48x48 pixels, stands in the
    // picture slot.
    immagine->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    auto* prodotto = new QLabel(QStringLiteral("Progetto Fendra 32 bit"), this);
    QFont f = prodotto->font();
    f.setBold(true);
    prodotto->setFont(f);
    auto* versione = new QLabel(QStringLiteral("Versione 1.00"), this);

    auto* riquadro = new QFrame(this);
    riquadro->setFrameShape(QFrame::StyledPanel);
    auto* testi = new QVBoxLayout;
    testi->addWidget(prodotto);
    testi->addWidget(versione);
    testi->addStretch();
    auto* interno = new QHBoxLayout(riquadro);
    interno->addWidget(immagine, 0, Qt::AlignTop);
    interno->addLayout(testi, 1);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    // As the default button, OK also answers Enter pressed anywhere in the dialog.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(OKButton);
    bottoni->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(riquadro);
    layout->addLayout(bottoni);
    // The minimum width keeps the product line from wrapping when the labels are short.
    setMinimumWidth(300);
}

// The dialog lives on the stack, so it exists only for the time mostra takes.
void ApriInformazioni(ContestoStrumento& contesto) {
    TInfoForm f(contesto.proprietario);
    contesto.mostra(f);
}

}  // namespace qg
