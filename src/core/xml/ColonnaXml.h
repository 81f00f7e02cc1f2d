#pragma once
// A column of a table written to or read from an XML document: its name and type.
#include <QString>

#include "fb/Kind.h"

namespace qg {

struct ColonnaXml {
    QString nome;
    fb::ColumnType tipo;
    bool calcolata = false;  // a computed field: written, never loaded into a table
};

}  // namespace qg
