/*
 * Implements the progress window as a Progress for jobs that run on the GUI thread. Each Progress
 * call may process pending events, but at most once per kIntervalloEventiMs, so the "Interrompi"
 * click and a repaint can get through without slowing a tight loop. A stop is requested by the
 * button or by a signal recorded in SegnaliWorkbench.
 */
#include "ui/common/TAvanzamentoForm.h"
#include "ui/common/SegnaliWorkbench.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qg {

TAvanzamentoForm::TAvanzamentoForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Avanzamento"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    LabelStato = new QLabel(this);
    LabelStato->setVisible(false);
    ButtonInterrompi = new QPushButton(QStringLiteral("Interrompi"), this);
    // With autoDefault off, pressing Return while the button has focus does not press it.
    ButtonInterrompi->setAutoDefault(false);

    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonInterrompi);
    bottoni->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
    layout->addWidget(LabelStato);
    layout->addLayout(bottoni);
    setMinimumWidth(320);

    connect(ButtonInterrompi, &QPushButton::clicked, this, [this] { interrotto_ = true; });
    // The throttle counts from construction, so calls in the first 50 ms process no events.
    ultimiEventi_.start();
}

void TAvanzamentoForm::setPercent(int percent) {
    // Out-of-range values are clamped, so 130 shows as 100 and -5 as 0.
    ProgressBar1->setValue(qBound(0, percent, 100));
    elaboraEventi();
}

void TAvanzamentoForm::log(const QString& line) { setStatus(line); }

void TAvanzamentoForm::setStatus(const QString& text) {
    LabelStato->setText(text);
    LabelStato->setVisible(!text.isEmpty());
    elaboraEventi();
}

bool TAvanzamentoForm::stopRequested() {
    elaboraEventi();
    // Events are processed first, so a click queued during the job is seen by this call, within
    // the throttle.
    return interrotto_ || SegnaliWorkbench::interruzione();
}

void TAvanzamentoForm::Azzera() {
    // Only the button's request is cleared; a recorded signal still makes stopRequested return
    // true.
    interrotto_ = false;
    ProgressBar1->setValue(0);
    LabelStato->clear();
    LabelStato->setVisible(false);
}

void TAvanzamentoForm::elaboraEventi() {
    // Example: a job that reports every 10 ms processes events on about every fifth call.
    if (ultimiEventi_.elapsed() < kIntervalloEventiMs) return;
    QCoreApplication::processEvents();
    ultimiEventi_.restart();
}

}  // namespace qg
