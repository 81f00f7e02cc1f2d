#pragma once
// The notes of a stored query in a window of their own ("Note Articolo"): a larger
// box than the one of the history panel, read-only and coloured like it while the
// record is not being edited.
#include <QDialog>

class QPlainTextEdit;

namespace qg {

class TMemoNoteForm : public QDialog {
    Q_OBJECT
public:
    // `modello` is the notes control of the owner: its text, read-only state and
    // colours are taken over.
    explicit TMemoNoteForm(const QPlainTextEdit& modello, QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return memo_; }
    QString testo() const;

    // Shows the window on `note`; the text goes back only on OK and when the notes
    // are editable. True when it went back.
    static bool Modifica(QPlainTextEdit& note, QWidget* parent);

private:
    QPlainTextEdit* memo_;
};

}  // namespace qg
