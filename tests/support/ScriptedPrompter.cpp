/*
 * Implements the test Prompter. Each queueing method pushes one Reply onto queue_ and returns
 * *this, so a test can chain replies in the order the prompts will come. Each prompt method builds
 * a Call and hands it to take, together with the one reply kind it accepts; take records the call,
 * checks the front of the queue and pops it. info, warning and error only record the call and
 * consume nothing. When the prompter is destroyed, any reply still queued fails the test, unless
 * allowLeftovers was called.
 */
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace qg::test {

namespace {

// Indexed by int(ReplyKind), so the seven names must stay in the same order as the enum's seven
// kinds.
const char* kindName(int k) {
    static const char* names[] = {"answer", "text", "two", "date", "path", "table", "cancel"};
    return names[k];
}

}  // namespace

// ADD_FAILURE adds a non-fatal failure to the test that is running, so the prompter must be
// destroyed while its test is still running. The transcript is printed so that the failure shows
// which prompts actually came.
ScriptedPrompter::~ScriptedPrompter() {
    if (!allowLeftovers_ && !queue_.empty()) {
        ADD_FAILURE() << "ScriptedPrompter: " << queue_.size()
                      << " queued replies never used; calls were:\n"
                      << messages().join(u'\n').toStdString();
    }
}

// An Answer reply fits only question(); its text and date fields stay empty.
ScriptedPrompter& ScriptedPrompter::answer(Answer a) {
    queue_.push_back({ReplyKind::Answer, a, {}, {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::text(const QString& value) {
    queue_.push_back({ReplyKind::Text, Answer::Ok, value, {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::two(const QString& first, const QString& second) {
    queue_.push_back({ReplyKind::Two, Answer::Ok, first, second, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::date(const QDate& value) {
    queue_.push_back({ReplyKind::Date, Answer::Ok, {}, {}, value});
    return *this;
}

// One Path reply serves chooseOpenFile, chooseSaveFile and chooseFolder, because all three ask
// take for ReplyKind::Path.
ScriptedPrompter& ScriptedPrompter::path(const QString& value) {
    queue_.push_back({ReplyKind::Path, Answer::Ok, value, {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::table(const QString& name) {
    queue_.push_back({ReplyKind::Table, Answer::Ok, name, {}, {}});
    return *this;
}

// A queued cancel never reaches question(): take lets a Cancel fit every kind except Answer, so a
// question that meets a queued cancel fails the test.
ScriptedPrompter& ScriptedPrompter::cancel() {
    queue_.push_back({ReplyKind::Cancel, Answer::Cancel, {}, {}, {}});
    return *this;
}

// The detail is left out. For example, a call recorded as {"question", "Confermare?", "3"} gives
// "question: Confermare?".
QStringList ScriptedPrompter::messages() const {
    QStringList out;
    for (const Call& c : calls_) out << c.kind + QStringLiteral(": ") + c.text;
    return out;
}

// The call is recorded before any check, so a prompt that fails the test still shows in
// transcript() and messages().
bool ScriptedPrompter::take(ReplyKind wanted, const Call& call, Reply& out) {
    calls_.append(call);
    // The queue is left untouched and false is returned, so the caller answers as if the person
    // had cancelled.
    if (queue_.empty()) {
        ADD_FAILURE() << "ScriptedPrompter: unexpected " << call.kind.toStdString() << " \""
                      << call.text.toStdString() << "\" with nothing queued";
        return false;
    }
    const Reply next = queue_.front();
    // For example, inputText meeting a queued Cancel fits, while question meeting a queued Cancel
    // does not.
    const bool fits =
        next.kind == wanted || (next.kind == ReplyKind::Cancel && wanted != ReplyKind::Answer);
    // A reply that does not fit stays at the front of the queue. If no later call uses it, the
    // destructor reports it as well.
    if (!fits) {
        ADD_FAILURE() << "ScriptedPrompter: " << call.kind.toStdString() << " \""
                      << call.text.toStdString() << "\" found a queued " << kindName(int(next.kind))
                      << " reply";
        return false;
    }
    queue_.pop_front();
    out = next;
    // A consumed Cancel is still copied to out but returns false, so the callers leave their
    // output arguments unchanged.
    return next.kind != ReplyKind::Cancel;
}

void ScriptedPrompter::info(const QString& text) {
    calls_.append({QStringLiteral("info"), text, {}});
}

void ScriptedPrompter::warning(const QString& text) {
    calls_.append({QStringLiteral("warning"), text, {}});
}

void ScriptedPrompter::error(const QString& text) {
    calls_.append({QStringLiteral("error"), text, {}});
}

Prompter::Answer ScriptedPrompter::question(const QString& text, Buttons buttons) {
    Reply r{};
    if (!take(ReplyKind::Answer, {QStringLiteral("question"), text, QString::number(buttons)}, r))
        return (buttons & Cancel) ? Answer::Cancel : Answer::No;
    // Indexing by int(r.answer) ties this table to the order of Answer's values, Ok through
    // Ignore.
    static const unsigned bit[] = {Ok, Cancel, Yes, No, Abort, Retry, Ignore};
    // The queued answer is returned even when the question had no button for it, so the code under
    // test still receives it after the failure.
    if (!(buttons & bit[int(r.answer)])) {
        ADD_FAILURE() << "ScriptedPrompter: question \"" << text.toStdString()
                      << "\" has no button for the queued answer " << int(r.answer);
    }
    return r.answer;
}

bool ScriptedPrompter::inputText(const QString& caption, const QString& label, QString& value) {
    Reply r{};
    if (!take(ReplyKind::Text, {QStringLiteral("inputText"), caption, label}, r)) return false;
    value = r.first;
    return true;
}

bool ScriptedPrompter::inputTwo(const QString& caption, const QString& label, QString& first,
                                QString& second) {
    Reply r{};
    if (!take(ReplyKind::Two, {QStringLiteral("inputTwo"), caption, label}, r)) return false;
    first = r.first;
    second = r.second;
    return true;
}

bool ScriptedPrompter::inputDate(const QString& caption, const QString& label, QDate& value) {
    Reply r{};
    if (!take(ReplyKind::Date, {QStringLiteral("inputDate"), caption, label}, r)) return false;
    value = r.date;
    return true;
}

bool ScriptedPrompter::chooseOpenFile(const QString& caption, const QString& filter,
                                      QString& path) {
    Reply r{};
    if (!take(ReplyKind::Path, {QStringLiteral("chooseOpenFile"), caption, filter}, r))
        return false;
    path = r.first;
    return true;
}

bool ScriptedPrompter::chooseSaveFile(const QString& caption, const QString& filter,
                                      QString& path) {
    Reply r{};
    if (!take(ReplyKind::Path, {QStringLiteral("chooseSaveFile"), caption, filter}, r))
        return false;
    path = r.first;
    return true;
}

bool ScriptedPrompter::chooseFolder(const QString& caption, QString& path) {
    Reply r{};
    // A folder choice has no filter, so the recorded detail is empty.
    if (!take(ReplyKind::Path, {QStringLiteral("chooseFolder"), caption, {}}, r)) return false;
    path = r.first;
    return true;
}

bool ScriptedPrompter::chooseTable(const QString& caption, const QStringList& tables,
                                   QString& chosen) {
    Reply r{};
    // The offered tables go into the detail joined by commas, e.g. {"A","B"} gives "A,B". The
    // reply is not checked against this list.
    if (!take(ReplyKind::Table, {QStringLiteral("chooseTable"), caption, tables.join(u',')}, r))
        return false;
    chosen = r.first;
    return true;
}

}  // namespace qg::test
