#pragma once
// What the logic asks of the person at the screen. The logic never opens a window:
// it calls a Prompter, which the program implements with dialogs and the tests with a
// script of answers.
#include <QDate>
#include <QString>
#include <QStringList>

namespace qg {

class Prompter {
public:
    enum class Answer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };
    enum Buttons : unsigned {
        Ok = 0x01,
        Cancel = 0x02,
        Yes = 0x04,
        No = 0x08,
        Abort = 0x10,
        Retry = 0x20,
        Ignore = 0x40,
        OkCancel = Ok | Cancel,
        YesNo = Yes | No,
        YesNoCancel = Yes | No | Cancel,
        RetryCancel = Retry | Cancel,
        AbortRetryIgnore = Abort | Retry | Ignore,
    };

    virtual ~Prompter() = default;

    // Modal message boxes: information, warning, error.
    virtual void info(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // A question with the given buttons; the answer is the button pressed (closing
    // the box counts as Cancel, or No when there is no Cancel button).
    virtual Answer question(const QString& text, Buttons buttons) = 0;

    // The small input dialogs. `value` comes in as the proposed text and goes out as
    // the typed one; false when the person cancels (the value is then unchanged).
    virtual bool inputText(const QString& caption, const QString& label, QString& value) = 0;
    virtual bool inputTwo(const QString& caption, const QString& label, QString& first,
                          QString& second) = 0;
    virtual bool inputDate(const QString& caption, const QString& label, QDate& value) = 0;

    // File and folder choice; `path` is the starting point and the choice. `filter` is
    // in the form "Testo (*.txt);;Tutti (*.*)".
    virtual bool chooseOpenFile(const QString& caption, const QString& filter, QString& path) = 0;
    virtual bool chooseSaveFile(const QString& caption, const QString& filter, QString& path) = 0;
    virtual bool chooseFolder(const QString& caption, QString& path) = 0;

    // The table chooser over the list that core has read; false on cancel.
    virtual bool chooseTable(const QString& caption, const QStringList& tables,
                             QString& chosen) = 0;
};

constexpr Prompter::Buttons operator|(Prompter::Buttons a, Prompter::Buttons b) {
    return Prompter::Buttons(unsigned(a) | unsigned(b));
}

}  // namespace qg
