#include "SegnaliBatch.h"

#include <csignal>

#include "fb/Database.h"

namespace qg {

namespace {

std::atomic<bool> richiesta{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

constexpr int kSegnali[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction precedenti[sizeof kSegnali / sizeof *kSegnali];

extern "C" void segnale(int) { richiesta.store(true); }

}  // namespace

SegnaliBatch::SegnaliBatch() {
    // The client library would otherwise close the attachments under the running
    // command, which could then neither roll back nor say what happened.
    fb::Database::keepAttachmentsOnSignals();
    struct sigaction sa {};
    sa.sa_handler = segnale;
    sigemptyset(&sa.sa_mask);
    // SA_RESETHAND: the signal's own action is back for a second one.
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    for (size_t i = 0; i < sizeof kSegnali / sizeof *kSegnali; ++i)
        sigaction(kSegnali[i], &sa, &precedenti[i]);
}

SegnaliBatch::~SegnaliBatch() {
    for (size_t i = 0; i < sizeof kSegnali / sizeof *kSegnali; ++i)
        sigaction(kSegnali[i], &precedenti[i], nullptr);
}

const std::atomic<bool>& SegnaliBatch::interruzione() const noexcept { return richiesta; }

}  // namespace qg
