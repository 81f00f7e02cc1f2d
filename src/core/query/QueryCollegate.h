#pragma once
// Linked queries: a join row whose table is "XXXXXXXX.XXX" joins the result of
// another stored query, kept in a table named by the first four characters of the
// row's condition (the other query's code with leading zeros, e.g. "0012"). Before a
// run, every such table that does not exist yet is made: the other query is run
// through its whole chain of successive steps and its final result copied into it.
#include <QString>

#include "core/query/RigaDefinizione.h"

namespace fb {
class Database;
}

namespace qg {

class Prompter;

inline const QString kErroreQueryCollegata =
    QStringLiteral("Errore in esecuzione della query collegata");
inline const QString kErroreQueryCollegate = QStringLiteral("Errore di esecuzione query collegate");
// The user number under which linked queries build their own chain tables, so that
// they never drop those of the query being edited; a linked query inside a linked
// query uses the number below, and so on.
inline constexpr int kUtenteQueryCollegate = 9999;

// TestQueryCollegate: false, after "Errore in esecuzione della query collegata" and
// "Errore di esecuzione query collegate", when a linked query cannot be prepared
// (unknown code, a missing database of a query kept in another one, a failing run).
bool TestQueryCollegate(fb::Database& db, Prompter& prompter, const Definizione& def);

}  // namespace qg
