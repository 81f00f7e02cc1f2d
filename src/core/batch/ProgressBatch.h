#pragma once
// Progress of the program without windows: on standard error when it is a terminal
// (the percentage redrawn on one line, log lines in full), nothing at all otherwise.
// A stop is requested once the program was told to stop (see AmbienteBatch).
#include <QString>
#include <atomic>
#include <ostream>

#include "core/common/Progress.h"

namespace qg {

class ProgressBatch final : public Progress {
public:
    ProgressBatch(std::ostream& err, bool terminale,
                  const std::atomic<bool>* interruzione = nullptr)
        : err_(&err), terminale_(terminale), interruzione_(interruzione) {}
    ~ProgressBatch() override { chiudiRiga(); }

    void setPercent(int percent) override {
        if (!terminale_ || percent == percento_) return;
        percento_ = percent;
        *err_ << "\r" << percent << "%" << std::flush;
        rigaAperta_ = true;
    }
    void log(const QString& line) override {
        if (!terminale_) return;
        chiudiRiga();
        *err_ << line.toUtf8().toStdString() << '\n' << std::flush;
    }
    void setStatus(const QString& text) override {
        if (!terminale_) return;
        *err_ << "\r" << text.toUtf8().toStdString() << "\x1b[K" << std::flush;
        rigaAperta_ = true;
    }
    bool stopRequested() override { return interruzione_ && interruzione_->load(); }
    bool showsPercent() const override { return terminale_; }

    // Ends a line left open by a percentage or a state.
    void chiudiRiga() {
        if (rigaAperta_) *err_ << "\r\x1b[K" << std::flush;
        rigaAperta_ = false;
    }

private:
    std::ostream* err_;
    bool terminale_;
    const std::atomic<bool>* interruzione_;
    bool rigaAperta_ = false;
    int percento_ = -1;
};

}  // namespace qg
