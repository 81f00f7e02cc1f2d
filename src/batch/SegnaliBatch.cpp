/*
 * A C-linkage handler only stores true in one process-wide lock-free flag; SegnaliArresto gets
 * that handler, and interruzione hands the flag to pollers.
 */
#include "SegnaliBatch.h"

#include <csignal>

namespace qg {

namespace {

std::atomic<bool> richiesta{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void segnale(int) { richiesta.store(true); }

}  // namespace

SegnaliBatch::SegnaliBatch() : segnali_(segnale) {}

SegnaliBatch::~SegnaliBatch() = default;

const std::atomic<bool>& SegnaliBatch::interruzione() const noexcept { return richiesta; }

}  // namespace qg
