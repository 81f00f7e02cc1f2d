#pragma once
// An ordered list of field descriptors that owns them.
#include <memory>
#include <vector>

#include "core/session/CampoSQL.h"

namespace qg {

class TCampoSQLList {
public:
    TCampoSQLList() = default;
    TCampoSQLList(const TCampoSQLList&) = delete;
    TCampoSQLList& operator=(const TCampoSQLList&) = delete;
    TCampoSQLList(TCampoSQLList&&) noexcept = default;
    TCampoSQLList& operator=(TCampoSQLList&&) noexcept = default;

    int Count() const noexcept { return int(items_.size()); }
    bool isEmpty() const noexcept { return items_.empty(); }
    // Throws std::out_of_range on a bad index.
    TCampoSQL& Items(int index) { return *items_.at(size_t(index)); }
    const TCampoSQL& Items(int index) const { return *items_.at(size_t(index)); }
    TCampoSQL& operator[](int index) { return Items(index); }
    const TCampoSQL& operator[](int index) const { return Items(index); }

    // Appends a descriptor and takes it over.
    TCampoSQL& Add(std::unique_ptr<TCampoSQL> campo);
    // Appends a copy of the descriptor.
    TCampoSQL& Add(const TCampoSQL& campo);
    // Appends a descriptor built from its parts; the name is cut to 31 characters.
    TCampoSQL& Add(const QString& nome, uint8_t tipo, bool chiave, uint8_t scala,
                   uint8_t precisione, int16_t dimensione);
    // Appends a zeroed descriptor and returns it.
    TCampoSQL& Nuovo();
    // Index of the field with that name (case-insensitive), -1 when absent.
    int IndexOf(const QString& nome) const;
    void Clear() noexcept { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<TCampoSQL>> items_;
};

}  // namespace qg
