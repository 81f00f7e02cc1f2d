#pragma once
// The prompter of the benchmarks: nobody answers. Warnings and errors are printed
// with the benchmark's name, so that a benchmark that goes wrong says why; every
// question gets the same answer and every input or choice is cancelled.
#include <cstdio>

#include "core/common/Prompter.h"

namespace qgbench {

class BenchPrompter final : public qg::Prompter {
public:
    explicit BenchPrompter(const char* nome, Answer risposta = Answer::Cancel)
        : nome_(nome), risposta_(risposta) {}

    void info(const QString&) override {}
    void warning(const QString& t) override { stampa(t); }
    void error(const QString& t) override { stampa(t); }
    Answer question(const QString&, Buttons) override { return risposta_; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool inputTwo(const QString&, const QString&, QString&, QString&) override { return false; }
    bool inputDate(const QString&, const QString&, QDate&) override { return false; }
    bool chooseOpenFile(const QString&, const QString&, QString&) override { return false; }
    bool chooseSaveFile(const QString&, const QString&, QString&) override { return false; }
    bool chooseFolder(const QString&, QString&) override { return false; }
    bool chooseTable(const QString&, const QStringList&, QString&) override { return false; }

private:
    void stampa(const QString& t) const { std::fprintf(stderr, "%s: %s\n", nome_, t.toUtf8().constData()); }

    const char* nome_;
    Answer risposta_;
};

}  // namespace qgbench
