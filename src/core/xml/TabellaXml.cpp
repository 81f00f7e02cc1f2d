/*
 * Finds the position of the first column whose name matches, scanning in order and ignoring case.
 */
#include "core/xml/TabellaXml.h"

namespace qg {

int TabellaXml::indice(const QString& nome) const {
    for (size_t i = 0; i < colonne_.size(); ++i)
        if (colonne_[i].nome.compare(nome, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

}  // namespace qg
