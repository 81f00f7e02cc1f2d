/*
 * Binds a date box to a field through two callbacks: leggi_ fills the box and scrivi_ receives the
 * text. Writes happen when editing finishes and after each reformatting.
 */
#include "ui/common/TDBEditData.h"

namespace qg {

TDBEditData::TDBEditData(QWidget* parent) : TEditData(parent) {
    connect(this, &QLineEdit::editingFinished, this, [this] { Registra(); });
}

void TDBEditData::Collega(Lettore leggi, Scrittore scrivi) {
    leggi_ = std::move(leggi);
    scrivi_ = std::move(scrivi);
    // Without a writer the box is read-only, and Registra then writes nothing.
    setReadOnly(!scrivi_);
    Aggiorna();
}

void TDBEditData::Scollega() {
    leggi_ = nullptr;
    scrivi_ = nullptr;
    // Unbinding makes the box editable and empty again.
    setReadOnly(false);
    clear();
}

void TDBEditData::Aggiorna() {
    // Without a reader the text is left as it is.
    if (leggi_) setText(leggi_());
}

void TDBEditData::Registra() {
    if (scrivi_ && !isReadOnly()) scrivi_(text());
}

}  // namespace qg
