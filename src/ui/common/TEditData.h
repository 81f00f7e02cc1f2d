#pragma once
// A date-entry box: after every key release (except Backspace, Delete, Left, Right and
// Cancel) the text is reformatted towards "dd/mm/yyyy" — the slash after the day and
// the month, a two-digit year made four-digit — or the wrong part is selected.
// A "/" typed right after the one the box wrote itself is not doubled, so that
// "31/12/2023" typed with its own slashes stays 31/12/2023.
#include <QLineEdit>

namespace qg {

class TEditData : public QLineEdit {
public:
    explicit TEditData(QWidget* parent = nullptr);

    // Applies the reformatting to the current text, as a key release does.
    void Riformatta();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Called after the text changed through the reformatting.
    virtual void testoRiformattato() {}
};

}  // namespace qg
