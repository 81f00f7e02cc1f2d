/*
 * Turns SIGINT, SIGTERM and SIGHUP into a process-wide flag and a wake-up of the event loop. The
 * handler, segnale, does no more than store atomics and write one byte to the pipe. The
 * QSocketNotifier on the pipe's read end then calls segnalato in the event loop, which empties the
 * pipe and runs fine_. Progress windows poll the flag through interruzione().
 */
#include "ui/common/SegnaliWorkbench.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>

namespace qg {

namespace {

// Static, so the flag and the write end are shared by all instances. A second instance would
// redirect scrittura to its own pipe.
std::atomic<bool> richiesta{false};
std::atomic<int> scrittura{-1};  // the pipe's end the handler writes to
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler needs lock-free values");

// errno is saved and restored because write can change it under the interrupted code.
extern "C" void segnale(int) {
    const int errnoSalvato = errno;
    richiesta.store(true);
    const int fd = scrittura.load();
    if (fd >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &c, 1);
    }
    errno = errnoSalvato;
}

}  // namespace

SegnaliWorkbench::SegnaliWorkbench(std::function<void()> fine, QObject* parent)
    : QObject(parent), fine_(std::move(fine)), segnali_(segnale) {
    if (!fine_) fine_ = [] { QCoreApplication::exit(1); };
    // If pipe2 fails, there is no notifier. The flag is still set on a signal, but fine_ never
    // runs.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) == 0) {
        scrittura.store(pipe_[1]);
        notifica_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
        connect(notifica_, &QSocketNotifier::activated, this, &SegnaliWorkbench::segnalato);
    }
}

SegnaliWorkbench::~SegnaliWorkbench() {
    // The write end is cleared before the descriptors are closed, so a late signal cannot write to
    // a closed or reused descriptor.
    scrittura.store(-1);
    delete notifica_;
    for (const int fd : pipe_)
        if (fd >= 0) ::close(fd);
}

bool SegnaliWorkbench::interruzione() noexcept { return richiesta.load(); }

void SegnaliWorkbench::azzera() noexcept { richiesta.store(false); }

void SegnaliWorkbench::segnalato() {
    char buffer[16];
    // Several signals can leave several bytes; all of them are read so that the notifier does not
    // fire again.
    while (::read(pipe_[0], buffer, sizeof buffer) > 0) {
    }
    fine_();
}

}  // namespace qg
