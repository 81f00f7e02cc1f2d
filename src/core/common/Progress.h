#pragma once
// How a long loop reports: a percentage from 0 to 100, log lines, and a question,
// asked before each row, whether the person pressed the stop button.
#include <QString>

namespace qg {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void setPercent(int percent) = 0;
    virtual void log(const QString& line) = 0;
    virtual bool stopRequested() = 0;
    // A one-line state such as "Elaborazione record n° 5 di 20"; optional.
    virtual void setStatus(const QString& text) {}
    // False when nothing shows the percentage: work may then skip counting its rows
    // first (a count of a large result costs as much as a good part of reading it).
    virtual bool showsPercent() const { return true; }
};

// Reports nowhere and never stops.
class NullProgress final : public Progress {
public:
    void setPercent(int) override {}
    void log(const QString&) override {}
    bool stopRequested() override { return false; }
    bool showsPercent() const override { return false; }
};

}  // namespace qg
