#pragma once
// A Prompter for tests: it records every call (kind and exact text) and answers from a
// queue filled by the test, in order. A call with nothing suitable queued fails the
// running test and answers as if the person had cancelled.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

#include "core/common/Prompter.h"

namespace qg::test {

class ScriptedPrompter : public qg::Prompter {
public:
    struct Call {
        QString kind;    // "info", "warning", "error", "question", "inputText", ...
        QString text;    // the message, or the caption of an input or a choice
        QString detail;  // the label of an input, the filter, the tables joined by ","
    };

    ScriptedPrompter() = default;
    // Fails the test when queued replies were never used (see allowLeftovers).
    ~ScriptedPrompter() override;

    // Queue the replies, in the order the calls will come.
    ScriptedPrompter& answer(Answer a);
    ScriptedPrompter& text(const QString& value);
    ScriptedPrompter& two(const QString& first, const QString& second);
    ScriptedPrompter& date(const QDate& value);
    ScriptedPrompter& path(const QString& value);  // open, save or folder choice
    ScriptedPrompter& table(const QString& name);
    // The next input or choice is cancelled.
    ScriptedPrompter& cancel();
    void allowLeftovers() { allowLeftovers_ = true; }
    int pending() const { return int(queue_.size()); }

    const QList<Call>& transcript() const { return calls_; }
    // "kind: text" per call, e.g. "info: Operazione terminata".
    QStringList messages() const;
    void clearTranscript() { calls_.clear(); }

    void info(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    Answer question(const QString& text, Buttons buttons) override;
    bool inputText(const QString& caption, const QString& label, QString& value) override;
    bool inputTwo(const QString& caption, const QString& label, QString& first,
                  QString& second) override;
    bool inputDate(const QString& caption, const QString& label, QDate& value) override;
    bool chooseOpenFile(const QString& caption, const QString& filter, QString& path) override;
    bool chooseSaveFile(const QString& caption, const QString& filter, QString& path) override;
    bool chooseFolder(const QString& caption, QString& path) override;
    bool chooseTable(const QString& caption, const QStringList& tables, QString& chosen) override;

private:
    enum class ReplyKind { Answer, Text, Two, Date, Path, Table, Cancel };
    struct Reply {
        ReplyKind kind;
        Answer answer = Answer::Cancel;
        QString first, second;
        QDate date;
    };
    // The next reply when it has the wanted kind (or is a cancel, for inputs); fails
    // the test otherwise.
    bool take(ReplyKind wanted, const Call& call, Reply& out);

    std::deque<Reply> queue_;
    QList<Call> calls_;
    bool allowLeftovers_ = false;
};

}  // namespace qg::test
