#include "core/bulk/ChiamataInterrompibile.h"

#include <chrono>
#include <future>
#include <thread>

#include "core/common/Progress.h"
#include "fb/Database.h"
#include "fb/Error.h"

namespace qg {

bool ChiamataInterrompibile::esegui(const std::function<void()>& chiamata) {
    if (progress_->stopRequested()) return false;
    std::promise<void> esito;
    std::future<void> fine = esito.get_future();
    std::thread lavoro([&] {
        try {
            chiamata();
            esito.set_value();
        } catch (...) {
            esito.set_exception(std::current_exception());
        }
    });
    bool fermata = false;
    try {
        while (fine.wait_for(std::chrono::milliseconds(kIntervalloMs)) !=
               std::future_status::ready) {
            if (!fermata) fermata = progress_->stopRequested();
            // Again at every turn: a cancel that came before the statement reached the
            // engine found nothing to stop.
            if (fermata) db_->cancelOperation();
        }
    } catch (...) {
        // The progress failed: the call must not outlive this frame.
        db_->cancelOperation();
        lavoro.join();
        db_->clearPendingCancel();
        throw;
    }
    lavoro.join();
    if (fermata) db_->clearPendingCancel();
    try {
        fine.get();
    } catch (const fb::Error& e) {
        if (e.isCancelled()) return false;
        throw;
    }
    return !fermata;
}

}  // namespace qg
