/*
 * Writes every message to the error stream, remembers the last one, and counts each warning and
 * error as a failure. A question is answered from risposta_ by picking the first offered button in
 * a fixed order. With no answer set, the question's text is written and DomandaSenzaRisposta is
 * thrown. Every input or choice dialog goes through nonDisponibile, where only --no can cancel it.
 */
#include "core/batch/PrompterBatch.h"

namespace qg {

void PrompterBatch::scrivi(const QString& text) {
    ultimo_ = text;
    // The system's texts may hold "\r" line breaks of the message boxes.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // After CR LF has become LF, a lone CR becomes LF too, e.g. "A\rB" prints two lines.
    t.replace(u'\r', u'\n');
    *err_ << t.toUtf8().toStdString() << '\n';
    err_->flush();
}

void PrompterBatch::info(const QString& text) { scrivi(text); }

void PrompterBatch::warning(const QString& text) {
    ++errori_;
    scrivi(text);
}

void PrompterBatch::error(const QString& text) {
    ++errori_;
    scrivi(text);
}

Prompter::Answer PrompterBatch::question(const QString& text, Buttons buttons) {
    scrivi(text);
    // The text is written before the throw, so it appears on standard error.
    if (!risposta_) throw DomandaSenzaRisposta(text);
    if (*risposta_) {
        // With --si the order is Yes, then Ok, then Retry, else Ignore, e.g. an Ok|Cancel box
        // gives Ok.
        if (buttons & Yes) return Answer::Yes;
        if (buttons & Ok) return Answer::Ok;
        if (buttons & Retry) return Answer::Retry;
        return Answer::Ignore;
    }
    // With --no the order is No, then Cancel, then Abort, then Ok, else Cancel.
    if (buttons & No) return Answer::No;
    if (buttons & Cancel) return Answer::Cancel;
    if (buttons & Abort) return Answer::Abort;
    if (buttons & Ok) return Answer::Ok;  // a box with OK alone has nothing else to press
    return Answer::Cancel;
}

bool PrompterBatch::nonDisponibile(const QString& caption, const QString& label) {
    const QString testo = label.isEmpty() ? caption : caption + u'\n' + label;
    scrivi(testo);
    // --no cancels the input. --si cannot supply a value, so it stops the run just as a missing
    // answer does.
    if (risposta_ && !*risposta_) return false;
    throw DomandaSenzaRisposta(testo);
}

bool PrompterBatch::inputText(const QString& caption, const QString& label, QString&) {
    return nonDisponibile(caption, label);
}

bool PrompterBatch::inputTwo(const QString& caption, const QString& label, QString&, QString&) {
    return nonDisponibile(caption, label);
}

bool PrompterBatch::inputDate(const QString& caption, const QString& label, QDate&) {
    return nonDisponibile(caption, label);
}

bool PrompterBatch::chooseOpenFile(const QString& caption, const QString&, QString&) {
    return nonDisponibile(caption, {});
}

bool PrompterBatch::chooseSaveFile(const QString& caption, const QString&, QString&) {
    return nonDisponibile(caption, {});
}

bool PrompterBatch::chooseFolder(const QString& caption, QString&) {
    return nonDisponibile(caption, {});
}

bool PrompterBatch::chooseTable(const QString& caption, const QStringList&, QString&) {
    return nonDisponibile(caption, {});
}

}  // namespace qg
