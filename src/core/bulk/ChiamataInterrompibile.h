#pragma once
// A blocking database call that "Interrompi" can stop. The call runs on a worker
// thread while the calling thread (the one GUI thread, or the batch program's main
// thread) keeps asking the progress, every ~50 ms, whether to stop; the window's
// progress lets the window process its events there, so the button can be pressed.
// On a stop request the engine is told to cancel the statement running on the
// attachment, which then fails at once instead of running to its end.
//
// The call must not touch the progress or the prompter: they belong to the calling
// thread. Nothing else may use the attachment while the call runs.
#include <QString>
#include <functional>

namespace fb {
class Database;
}

namespace qg {

class Progress;

// What a job says after a stop, where its own messages have nothing for it.
inline const QString kOperazioneInterrotta = QStringLiteral("Operazione interrotta");

class ChiamataInterrompibile {
public:
    static constexpr int kIntervalloMs = 50;

    ChiamataInterrompibile(fb::Database& db, Progress& progress) : db_(&db), progress_(&progress) {}

    // True when the call ran to its end; false when a stop was requested before or
    // while it ran, or the engine cancelled it: its work is then to be rolled back by
    // the caller. Any other error of the call is thrown again here.
    bool esegui(const std::function<void()>& chiamata);

private:
    fb::Database* db_;
    Progress* progress_;
};

}  // namespace qg
