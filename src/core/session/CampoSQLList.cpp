/*
 * Keeps TCampoSQL descriptors in insertion order, each owned through a unique_ptr so the
 * references that Add and Nuovo return stay valid when the vector grows.
 */
#include "core/session/CampoSQLList.h"

namespace qg {

TCampoSQL& TCampoSQLList::Add(std::unique_ptr<TCampoSQL> campo) {
    // A null pointer is replaced by a zeroed descriptor, so the returned reference is always
    // valid.
    if (!campo) campo = std::make_unique<TCampoSQL>();
    items_.push_back(std::move(campo));
    return *items_.back();
}

TCampoSQL& TCampoSQLList::Add(const TCampoSQL& campo) {
    return Add(std::make_unique<TCampoSQL>(campo));
}

TCampoSQL& TCampoSQLList::Add(const QString& nome, uint8_t tipo, bool chiave, uint8_t scala,
                              uint8_t precisione, int16_t dimensione) {
    auto c = std::make_unique<TCampoSQL>();
    // The name is only cut to 31 characters here, not trimmed.
    c->Nome = nome.left(TCampoSQL::kLunghezzaNome);
    c->Tipo = tipo;
    c->Chiave = chiave;
    c->Scala = scala;
    c->Precisione = precisione;
    c->Dimensione = dimensione;
    return Add(std::move(c));
}

TCampoSQL& TCampoSQLList::Nuovo() { return Add(std::make_unique<TCampoSQL>()); }

int TCampoSQLList::IndexOf(const QString& nome) const {
    // This is a linear scan, so with duplicate names the first match is returned.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->Nome.compare(nome, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

}  // namespace qg
