/*
 * Serves fixed lists of field descriptions and rows, where each row's values are indexed by field
 * number.
 */
#pragma once
#include <QList>
#include <QVariantList>
#include <utility>

#include "report/SorgenteStampa.h"

namespace qg {

// A source over rows held in memory (tests, copied results).
class SorgenteStampaMemoria : public SorgenteStampa {
public:
    SorgenteStampaMemoria(QList<CampoStampa> campi, QList<QVariantList> righe)
        : campi_(std::move(campi)), righe_(std::move(righe)) {}

    QList<CampoStampa> campi() const override { return campi_; }
    int numeroRecord() const override { return int(righe_.size()); }
    bool primo() override {
        corrente_ = 0;
        return !righe_.isEmpty();
    }
    // Moving past the last row leaves corrente_ out of range, so valore() then gives a null
    // QVariant, as it does before primo().
    bool prossimo() override { return ++corrente_ < righe_.size(); }
    QVariant valore(int campo) const override {
        if (corrente_ < 0 || corrente_ >= righe_.size()) return {};
        return righe_[corrente_].value(campo);
    }

private:
    QList<CampoStampa> campi_;
    QList<QVariantList> righe_;
    qsizetype corrente_ = -1;
};

}  // namespace qg
