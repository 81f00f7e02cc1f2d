/*
 * Installs one handler for the three stop signals, keeps each signal's previous action in the same
 * slot order, and puts those actions back at destruction.
 */
#include "core/common/SegnaliArresto.h"

#include "fb/Database.h"

namespace qg {

namespace {

constexpr int kSegnali[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

SegnaliArresto::SegnaliArresto(void (*gestore)(int)) {
    // The saved actions pair up with kSegnali by index, so adding a signal also needs a larger
    // precedenti_.
    static_assert(sizeof kSegnali / sizeof *kSegnali == sizeof precedenti_ / sizeof *precedenti_);
    fb::Database::keepAttachmentsOnSignals();
    struct sigaction sa {};
    sa.sa_handler = gestore;
    sigemptyset(&sa.sa_mask);
    // SA_RESETHAND: the signal's own action is back for a second one.
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    for (size_t i = 0; i < sizeof kSegnali / sizeof *kSegnali; ++i)
        sigaction(kSegnali[i], &sa, &precedenti_[i]);
}

SegnaliArresto::~SegnaliArresto() {
    for (size_t i = 0; i < sizeof kSegnali / sizeof *kSegnali; ++i)
        sigaction(kSegnali[i], &precedenti_[i], nullptr);
}

}  // namespace qg
