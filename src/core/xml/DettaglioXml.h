#pragma once
// The detail group of each record of an XML document: the values of one column of a
// second table whose key column equals the record's master key.
#include <QString>
#include <vector>

#include "core/xml/ColonnaXml.h"

namespace fb {
class Database;
}

namespace qg {

struct DettaglioXml {
    std::vector<ColonnaXml> colonne;  // the detail table's columns (they shape the reading)
    QString chiaveMaster;             // the master's key column
    fb::Database* db = nullptr;       // where the detail query runs
    QString tabellaDettaglio;
    QString tabellaMaster;
    QString gruppo;           // the group element, used unchanged
    QString valore;           // the detail's value column (its element in upper case)
    QString chiaveDettaglio;  // the detail's column that holds the master key
};

}  // namespace qg
