#pragma once
// The date-entry box bound to a field value: it shows the field's text, and writes
// the edited text back when editing finishes and after every reformatting.
#include <functional>

#include "ui/common/TEditData.h"

namespace qg {

class TDBEditData : public TEditData {
public:
    using Lettore = std::function<QString()>;
    using Scrittore = std::function<void(const QString&)>;

    explicit TDBEditData(QWidget* parent = nullptr);

    // Binds the box to a field; an empty setter makes it read-only.
    void Collega(Lettore leggi, Scrittore scrivi);
    void Scollega();
    bool Collegato() const { return bool(leggi_); }
    // Shows the field's current value.
    void Aggiorna();
    // Writes the text to the field.
    void Registra();

protected:
    void testoRiformattato() override { Registra(); }

private:
    Lettore leggi_;
    Scrittore scrivi_;
};

}  // namespace qg
