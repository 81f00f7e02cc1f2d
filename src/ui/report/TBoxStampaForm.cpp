/*
 * Implements the print progress box as a Progress sink. setPercent and stopRequested both let the
 * GUI event loop run, throttled by the timer started in the constructor. That is how a click on
 * Interrompi sets interrotto_, which the running print then reads through stopRequested together
 * with SegnaliWorkbench::interruzione().
 */
#include "ui/report/TBoxStampaForm.h"
#include "ui/common/SegnaliWorkbench.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qg {

TBoxStampaForm::TBoxStampaForm(const QString& titolo, QWidget* owner) : QDialog(owner) {
    setWindowTitle(titolo);
    setModal(true);
    LabelTesto = new QLabel(titolo, this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ButtonInterrompi = new QPushButton(QStringLiteral("Interrompi"), this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(LabelTesto);
    l->addWidget(ProgressBar1);
    l->addWidget(ButtonInterrompi, 0, Qt::AlignHCenter);
    resize(360, 120);
    connect(ButtonInterrompi, &QPushButton::clicked, this, [this] { interrotto_ = true; });
    ultimiEventi_.start();
}

void TBoxStampaForm::setPercent(int percent) {
    ProgressBar1->setValue(std::clamp(percent, 0, 100));
    elaboraEventi();
}

void TBoxStampaForm::log(const QString& line) { setStatus(line); }

void TBoxStampaForm::setStatus(const QString& text) {
    if (LabelTesto->text() != text) LabelTesto->setText(text);
}

bool TBoxStampaForm::stopRequested() {
    elaboraEventi();
    return interrotto_ || SegnaliWorkbench::interruzione();
}

void TBoxStampaForm::elaboraEventi(bool subito) {
    // Without subito, pending events are processed only when at least 50 ms have passed since the
    // last time, and the timer restarts on each pass. Calls from a tight print loop therefore cost
    // little.
    if (!subito && ultimiEventi_.elapsed() < 50) return;
    ultimiEventi_.restart();
    QApplication::processEvents();
}

}  // namespace qg
