/*
 * Lists the fields that SommaRisultato::campiSommabili returns for the engine; the button or a
 * double click sums the current one through SommaRisultato::Calcola, which reports through the
 * Prompter. OK only accepts, so the dialog itself returns no value.
 */
#include "ui/query/TSommaForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/query/SommaRisultato.h"

namespace qg {

TSommaForm::TSommaForm(MotoreQuery& motore, Prompter& prompter, QWidget* parent)
    : QDialog(parent), motore_(&motore), prompter_(&prompter) {
    setWindowTitle(kCaptionSomma);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(kTestoSomma, this));
    ListaCampi = new QListWidget(this);
    ListaCampi->addItems(SommaRisultato::campiSommabili(motore));
    // Preselecting the first row lets Calcola run at once; an empty list has no current item.
    if (ListaCampi->count() > 0) ListaCampi->setCurrentRow(0);
    layout->addWidget(ListaCampi);
    auto* bottoni = new QHBoxLayout;
    ButtonCalcola = new QPushButton(QStringLiteral("&Calcola somma"), this);
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    bottoni->addWidget(ButtonCalcola);
    bottoni->addStretch();
    bottoni->addWidget(ButtonOk);
    layout->addLayout(bottoni);
    connect(ButtonCalcola, &QPushButton::clicked, this, &TSommaForm::Calcola);
    connect(ListaCampi, &QListWidget::itemDoubleClicked, this, &TSommaForm::Calcola);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    resize(320, 360);
}

void TSommaForm::Calcola() {
    // With no current item, as when no field can be summed, nothing happens.
    if (!ListaCampi->currentItem()) return;
    SommaRisultato::Calcola(*motore_, ListaCampi->currentItem()->text(), *prompter_);
}

}  // namespace qg
