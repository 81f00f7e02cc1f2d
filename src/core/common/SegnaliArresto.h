#pragma once
// The signals that ask a program to stop (Ctrl-C's SIGINT, SIGTERM, SIGHUP), handled by
// `gestore` for as long as the object lives: once each (a second one takes the signal's
// own action again), with the client library's closing of every attachment on these
// signals turned off, so that the running work can still roll back and say what
// happened. The actions found before come back at destruction. The handler may only do
// what a signal handler may (set a lock-free flag, write to a pipe).
#include <csignal>

namespace qg {

class SegnaliArresto {
public:
    explicit SegnaliArresto(void (*gestore)(int));
    ~SegnaliArresto();
    SegnaliArresto(const SegnaliArresto&) = delete;
    SegnaliArresto& operator=(const SegnaliArresto&) = delete;

private:
    struct sigaction precedenti_[3];
};

}  // namespace qg
