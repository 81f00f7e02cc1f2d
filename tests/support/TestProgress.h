#pragma once
// Progress for tests: records what a loop reports and, optionally, asks it to stop.
#include <QList>
#include <QStringList>

#include "core/common/Progress.h"

namespace qg::test {

class TestProgress : public qg::Progress {
public:
    void setPercent(int percent) override { percents_.append(percent); }
    void log(const QString& line) override { lines_.append(line); }
    void setStatus(const QString& text) override { statuses_.append(text); }
    bool stopRequested() override {
        ++stopChecks_;
        return stopAfter_ >= 0 && stopChecks_ > stopAfter_;
    }

    const QList<int>& percents() const { return percents_; }
    const QStringList& lines() const { return lines_; }
    const QStringList& statuses() const { return statuses_; }
    int stopChecks() const { return stopChecks_; }

protected:
    int stopAfter_ = -1;  // never

private:
    QList<int> percents_;
    QStringList lines_;
    QStringList statuses_;
    int stopChecks_ = 0;
};

// Answers false to the first n stopRequested() calls and true from then on.
class StopAfterProgress : public TestProgress {
public:
    explicit StopAfterProgress(int n) { stopAfter_ = n; }
};

}  // namespace qg::test
