#pragma once
// A progress bar of a tool window as the core's Progress: the percentage goes to the
// bar, and while the loop runs on the one GUI thread the window processes its pending
// events (at once the first time, then at most every ~50 ms) so that its "Interrompi"
// button can be pressed; a stop is requested once it was.
#include <QElapsedTimer>

#include "core/common/Progress.h"

class QProgressBar;

namespace qg {

class BarraAvanzamento final : public Progress {
public:
    static constexpr int kIntervalloEventiMs = 50;

    // `interrotto` is the window's flag that its "Interrompi" button sets.
    BarraAvanzamento(QProgressBar* barra, const bool* interrotto)
        : barra_(barra), interrotto_(interrotto) {}

    void setPercent(int percent) override;
    void log(const QString&) override {}
    bool stopRequested() override;

private:
    void elaboraEventi();

    QProgressBar* barra_;
    const bool* interrotto_;
    QElapsedTimer ultimiEventi_;
};

}  // namespace qg
