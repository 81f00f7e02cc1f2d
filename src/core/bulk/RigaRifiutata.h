#pragma once
// A row that the server refused during a load: the caller's tag (the line of the
// file, the number of the record), the server's text and the values of the key.
#include <QString>
#include <vector>

#include "fb/Value.h"

namespace qg {

struct RigaRifiutata {
    qint64 etichetta = 0;
    QString messaggio;  // the server's text, every line of it
    int sqlcode = 0;
    std::vector<fb::Value> chiave;  // the row's values of the key columns, in key order
};

}  // namespace qg
