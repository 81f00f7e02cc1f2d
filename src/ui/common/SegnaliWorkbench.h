#pragma once
// SIGINT, SIGTERM and SIGHUP ask the workbench to end. The handler only sets a flag and
// wakes the event loop through a pipe: every progress window then answers "stop" to the
// job that asks it, so a running export or import stops as if "Interrompi" had been
// pressed (its statement cancelled, its work rolled back, its temporary file removed,
// the old file kept), and the program leaves its event loops and ends with status 1
// and "Operazione interrotta" on standard error. The client library's own closing of
// every attachment on these signals is turned off, so that the job can still roll
// back. A second signal ends the program at once, as if no handler were there.
#include <QObject>
#include <functional>

#include "core/common/SegnaliArresto.h"

class QSocketNotifier;

namespace qg {

class SegnaliWorkbench : public QObject {
public:
    // `fine` runs in the event loop after the first signal; by default it leaves every
    // event loop with status 1.
    explicit SegnaliWorkbench(std::function<void()> fine = {}, QObject* parent = nullptr);
    ~SegnaliWorkbench() override;
    SegnaliWorkbench(const SegnaliWorkbench&) = delete;
    SegnaliWorkbench& operator=(const SegnaliWorkbench&) = delete;

    // A signal came: the progress windows ask this.
    static bool interruzione() noexcept;
    // Forgets a signal (for tests).
    static void azzera() noexcept;

private:
    void segnalato();

    std::function<void()> fine_;
    QSocketNotifier* notifica_ = nullptr;
    int pipe_[2] = {-1, -1};
    SegnaliArresto segnali_;
};

}  // namespace qg
