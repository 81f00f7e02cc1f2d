#pragma once
// The user tables of a connection, as the table chooser lists them: no views, no
// system tables, names trimmed, in the order the server sorts them.
#include <QStringList>

namespace fb {
class Database;
}

namespace qg {

// Connects the database when it is not connected and reads on its default
// transaction; a transaction started here is committed before returning, one that was
// already active stays so.
QStringList LeggiTabelleUtente(fb::Database& db);

}  // namespace qg
