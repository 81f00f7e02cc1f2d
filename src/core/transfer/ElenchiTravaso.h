#pragma once
// The lists of the transfer windows: a database's tables (with their row counts when
// asked) and its generators (with their values when asked). A count or a value that
// cannot be read marks its row, which is then shown red and cannot be selected.
#include <QString>
#include <vector>

namespace fb {
class Database;
}

namespace qg {

struct VoceTravaso {
    QString nome;
    qint64 valore = 0;      // rows of a table, value of a generator
    bool letto = false;     // valore was asked for and read
    bool errore = false;    // valore was asked for and could not be read ("S" = "1")
};

namespace ElenchiTravaso {

// Names in name order, every name without "$" (views included, as the system lists them).
std::vector<VoceTravaso> tabelle(fb::Database& db, bool conteggi);
// The user generators in name order.
std::vector<VoceTravaso> generatori(fb::Database& db, bool valori);

}  // namespace ElenchiTravaso
}  // namespace qg
