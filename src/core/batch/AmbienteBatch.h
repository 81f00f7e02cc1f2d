#pragma once
// What a run of querygen-batch receives from the program entry.
#include <QString>
#include <atomic>
#include <ostream>

namespace qg {

struct AmbienteBatch {
    std::ostream* out = nullptr;  // rows and results
    std::ostream* err = nullptr;  // the system's messages, progress, usage
    bool terminale = false;       // standard error is a terminal: show progress
    QString fileImpostazioni;     // the settings file (credentials, path mapping)
    // Set when the run is to stop (a signal to the program): loops and long statements
    // end, the work is rolled back and the run ends with "Operazione interrotta".
    const std::atomic<bool>* interruzione = nullptr;
};

}  // namespace qg
