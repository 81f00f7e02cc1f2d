#pragma once
// Ctrl-C (SIGINT), SIGTERM and SIGHUP ask querygen-batch to stop: the handler only
// sets a flag, which the running command reads between rows and while it waits on a
// long statement (which it then has the engine cancel), so that the work is rolled
// back and the program ends with status 1 and "Operazione interrotta". The handler
// never calls the client library, whose own closing of every attachment on these
// signals is turned off. A second signal ends the program at once, as if no handler
// were there.
#include <atomic>

#include "core/common/SegnaliArresto.h"

namespace qg {

class SegnaliBatch {
public:
    SegnaliBatch();
    ~SegnaliBatch();
    SegnaliBatch(const SegnaliBatch&) = delete;
    SegnaliBatch& operator=(const SegnaliBatch&) = delete;

    // Set by the first signal.
    const std::atomic<bool>& interruzione() const noexcept;

private:
    SegnaliArresto segnali_;
};

}  // namespace qg
