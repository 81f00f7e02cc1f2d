/*
 * Extends QLineEdit so that dates are typed as dd/mm/yyyy. After each key release the text goes
 * through RiformattaDataDigitata, which either changes it, leaves it, or marks a part to select. A
 * changed text calls the testoRiformattato hook, which subclasses use to store the value.
 */
#include "ui/common/TEditData.h"

#include <QKeyEvent>

#include "core/session/DataDigitata.h"

namespace qg {

TEditData::TEditData(QWidget* parent) : QLineEdit(parent) {}

void TEditData::keyPressEvent(QKeyEvent* event) {
    // The separator is already there: the box wrote it after the day or the month.
    const QString t = text();
    // Example: with "31/" and the cursor at the end, a typed "/" is dropped, so "31//" never
    // appears. A selection or a cursor elsewhere lets the slash through.
    if (event->text() == QLatin1StringView("/") && !isReadOnly() && !hasSelectedText() &&
        cursorPosition() == t.size() && (t.size() == 3 || t.size() == 6) && t.endsWith(u'/')) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEditData::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    switch (event->key()) {
        case Qt::Key_Cancel:
        case Qt::Key_Backspace:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Delete:
            // Erasing and moving keys skip the reformatting; otherwise a slash the user just
            // deleted would be written back.
            return;
        default:
            break;
    }
    if (isReadOnly()) return;
    Riformatta();
}

void TEditData::Riformatta() {
    const RiformattazioneData r = RiformattaDataDigitata(text());
    switch (r.esito) {
        case RiformattazioneData::Esito::Invariato:
            return;
        case RiformattazioneData::Esito::Errore:
            setSelection(r.inizioSelezione,
                         qMin(r.lunghezzaSelezione, int(text().size()) - r.inizioSelezione));
            return;
        case RiformattazioneData::Esito::Cambiato:
            setText(r.testo);
            setCursorPosition(int(r.testo.size()));
            // The hook runs only after the new text and cursor are set, so it sees the final text.
            testoRiformattato();
            return;
    }
}

}  // namespace qg
