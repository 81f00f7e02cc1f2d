#pragma once
// Rows in memory with the columns of a table: what reading a document gives, and a
// source to write one from.
#include <vector>

#include "core/xml/SorgenteXml.h"

namespace qg {

class TabellaXml final : public SorgenteXml {
public:
    using Riga = std::vector<fb::Value>;

    TabellaXml() = default;
    explicit TabellaXml(std::vector<ColonnaXml> colonne) : colonne_(std::move(colonne)) {}

    const std::vector<ColonnaXml>& colonne() const override { return colonne_; }
    // -1 when there is no such column (names compared ignoring case).
    int indice(const QString& nome) const;

    const std::vector<Riga>& righe() const { return righe_; }
    // A row, its values in the order of the columns.
    void aggiungi(Riga riga) { righe_.push_back(std::move(riga)); }
    void svuota() { righe_.clear(); }

    bool primo() override {
        corrente_ = 0;
        return !righe_.empty();
    }
    bool prossimo() override { return ++corrente_ < righe_.size(); }
    fb::Value valore(int colonna) const override { return righe_[corrente_][size_t(colonna)]; }

private:
    std::vector<ColonnaXml> colonne_;
    std::vector<Riga> righe_;
    size_t corrente_ = 0;
};

}  // namespace qg
