/*
 * Wraps another export source and forwards every call to it, except campi. There, each visible
 * field past the first massimo is hidden, so a spreadsheet writer sees no more columns than it can
 * hold.
 */
#pragma once
// A source that shows only the first visible fields of another, up to a number: the
// columns a spreadsheet format holds.
#include "core/export/SorgenteEsportazione.h"

namespace qg {

class SorgenteColonneLimitate final : public SorgenteEsportazione {
public:
    SorgenteColonneLimitate(SorgenteEsportazione& base, int massimo)
        : base_(&base), massimo_(massimo) {}

    QList<CampoEsportazione> campi() const override {
        QList<CampoEsportazione> c = base_->campi();
        int visibili = 0;
        for (CampoEsportazione& f : c)
            if (f.visibile && ++visibili > massimo_) f.visibile = false;
        return c;
    }
    qint64 conta() override { return base_->conta(); }
    bool primo() override { return base_->primo(); }
    bool prossimo() override { return base_->prossimo(); }
    QVariant valore(int campo) const override { return base_->valore(campo); }
    bool valoriGrezzi() const override { return base_->valoriGrezzi(); }
    void leggi(int campo, ValoreGrezzo& v) const override { base_->leggi(campo, v); }
    void chiudi() override { base_->chiudi(); }
    QString sql() const override { return base_->sql(); }
    fb::Database* database() const override { return base_->database(); }

private:
    // Not owned: the wrapped source must outlive this one.
    SorgenteEsportazione* base_;
    int massimo_;
};

}  // namespace qg
