/*
 * Feeds clamped percentages to the bar and reports a stop when either the window's flag or the
 * workbench interruption is set. Event processing is throttled to once per interval.
 */
#include "ui/impexp/BarraAvanzamento.h"
#include "ui/common/SegnaliWorkbench.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace qg {

void BarraAvanzamento::setPercent(int percent) {
    barra_->setValue(qBound(0, percent, 100));
    elaboraEventi();
}

bool BarraAvanzamento::stopRequested() {
    elaboraEventi();
    return *interrotto_ || SegnaliWorkbench::interruzione();
}

void BarraAvanzamento::elaboraEventi() {
    if (ultimiEventi_.isValid() && ultimiEventi_.elapsed() < kIntervalloEventiMs) return;
    QCoreApplication::processEvents();
    ultimiEventi_.start();
}

}  // namespace qg
