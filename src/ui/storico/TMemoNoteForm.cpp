/*
 * Shows a copy of a notes control in a modal dialog with OK and Cancel. Modifica builds the dialog
 * from the control, runs it, and copies testo() back to the control only when the user accepts and
 * the notes can be edited.
 */
#include "ui/storico/TMemoNoteForm.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qg {

TMemoNoteForm::TMemoNoteForm(const QPlainTextEdit& modello, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Note Articolo"));
    auto* layout = new QVBoxLayout(this);
    memo_ = new QPlainTextEdit(this);
    memo_->setPlainText(modello.toPlainText());
    memo_->setReadOnly(modello.isReadOnly());
    memo_->setPalette(modello.palette());
    memo_->setFont(modello.font());
    layout->addWidget(memo_);
    auto* bottoni = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(bottoni);
    resize(520, 320);
}

QString TMemoNoteForm::testo() const { return memo_->toPlainText(); }

bool TMemoNoteForm::Modifica(QPlainTextEdit& note, QWidget* parent) {
    TMemoNoteForm f(note, parent);
    // The read-only check comes after exec(). Read-only notes give a read-only copy, so the result
    // is true only for OK on editable notes.
    if (f.exec() != QDialog::Accepted || note.isReadOnly()) return false;
    note.setPlainText(f.testo());
    return true;
}

}  // namespace qg
