/*
 * Builds the progress group of the import/export window: two labelled bars on a 0–100 scale, a
 * stop button, and two BarraAvanzamento objects that drive those bars and share the interrotto_
 * flag. avvia resets and shows the group, and termina hides it again.
 */
#include "ui/impexp/GruppoElaborazione.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace qg {

namespace {
// Each bar gets the given object name and starts at 0 on a 0–100 scale.
QProgressBar* barra(QWidget* parent, const char* nome) {
    auto* b = new QProgressBar(parent);
    b->setObjectName(QLatin1String(nome));
    b->setRange(0, 100);
    b->setValue(0);
    return b;
}
}  // namespace

// tabelle_ and dati_ are built from ProgressTabelle and ProgressDati. The public pointers are
// declared ahead of the private members, so member order creates the bars first.
GruppoElaborazione::GruppoElaborazione(const QString& tabelle, const QString& dati,
                                       QWidget* parent)
    : QGroupBox(QStringLiteral("Elaborazione in corso..."), parent),
      LabelTabelle(new QLabel(tabelle, this)),
      ProgressTabelle(barra(this, "ProgressTabelle")),
      LabelDati(new QLabel(dati, this)),
      ProgressDati(barra(this, "ProgressDati")),
      ButtonInterrompi(new QPushButton(QStringLiteral("Interrompi"), this)),
      tabelle_(ProgressTabelle, &interrotto_),
      dati_(ProgressDati, &interrotto_) {
    setObjectName(QStringLiteral("GroupElaborazione"));
    ButtonInterrompi->setObjectName(QStringLiteral("ButtonInterrompi"));
    // Kept from being an auto-default button, so Enter in the dialog does not press it.
    ButtonInterrompi->setAutoDefault(false);
    auto* layout = new QGridLayout(this);
    layout->addWidget(LabelTabelle, 0, 0);
    layout->addWidget(ProgressTabelle, 0, 1);
    layout->addWidget(LabelDati, 1, 0);
    layout->addWidget(ProgressDati, 1, 1);
    layout->addWidget(ButtonInterrompi, 2, 1, Qt::AlignRight);
    // The click only sets the flag. The work sees it through the two Progress objects, which hold
    // its address.
    connect(ButtonInterrompi, &QPushButton::clicked, this, [this] { interrotto_ = true; });
    setVisible(false);
}

void GruppoElaborazione::avvia() {
    // Without this reset, a stop from the previous run would still be set when the next run
    // starts.
    interrotto_ = false;
    ProgressTabelle->setValue(0);
    ProgressDati->setValue(0);
    setVisible(true);
}

}  // namespace qg
