#pragma once
// The rename of a table, which Firebird cannot do in place. The new table is written
// by the one type-to-DDL mapper from the old one's catalogue (types, domains, defaults,
// NOT NULL, computed fields, the primary key and unique constraints) and committed;
// the rows are copied by the server with one INSERT ... SELECT and counted against the
// count taken first; then its indexes, foreign keys and checks are added and
// committed. Only then is the old table dropped, alone; when that fails (a view or
// another table's foreign key still uses it) the new table goes again. Any failure
// leaves the database with the old table as it was, the failing statement in
// Errore.sql. Triggers of the old table are not carried over.
//
// Names: the primary key is called as the old one with the old table's name replaced
// by the new one, or "<new>_PK"; an index whose name holds the old table's name gets
// the new one in its place, any other "<old>_IDX_<nn>" (its place among the indexes
// of no constraint in the order of their names, two digits); other constraints keep a name only when it holds the old table's name.
#include <QString>

namespace qg {

class ContestoRicostruzione;
struct TabellaCatalogo;

class RinominaTabella {
public:
    static bool esegui(ContestoRicostruzione& contesto, const QString& vecchia,
                       const QString& nuova);

    // The new table's catalogue record (names as above), from the old one's.
    static TabellaCatalogo rinominata(const TabellaCatalogo& vecchia, const QString& nuova);
};

}  // namespace qg
