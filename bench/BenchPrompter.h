#pragma once
// The prompter of the benchmarks: nobody answers. Warnings and errors are printed
// with the benchmark's name, so that a benchmark that goes wrong says why; every
// question gets the same answer and every input or choice is cancelled.
#include <cstdio>

#include "core/common/PrompterSenzaScelte.h"

namespace qgbench {

class BenchPrompter final : public qg::PrompterSenzaScelte {
public:
    explicit BenchPrompter(const char* nome, Answer risposta = Answer::Cancel)
        : nome_(nome), risposta_(risposta) {}

    void info(const QString&) override {}
    void warning(const QString& t) override { stampa(t); }
    void error(const QString& t) override { stampa(t); }
    Answer question(const QString&, Buttons) override { return risposta_; }

private:
    void stampa(const QString& t) const { std::fprintf(stderr, "%s: %s\n", nome_, t.toUtf8().constData()); }

    const char* nome_;
    Answer risposta_;
};

}  // namespace qgbench
