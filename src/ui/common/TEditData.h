#pragma once
// A date-entry box: after every key release (except Backspace, Delete, Left, Right and
// Cancel) the text is reformatted towards "dd/mm/yyyy" — the slash after the day and
// the month, a two-digit year made four-digit — or the wrong part is selected.
#include <QLineEdit>

namespace qg {

class TEditData : public QLineEdit {
public:
    explicit TEditData(QWidget* parent = nullptr);

    // Applies the reformatting to the current text, as a key release does.
    void Riformatta();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    // Called after the text changed through the reformatting.
    virtual void testoRiformattato() {}
};

}  // namespace qg
