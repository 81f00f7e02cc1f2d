#pragma once
// The support table of an in-memory grid source: "Query" (F8) cannot query rows
// that only live in memory, so they are copied into a database table first.
namespace fb {
class Table;
}

namespace qg {

class MemTable;

// Empties `appoggio` and appends every row of `t`, each field into the support
// table's column of the same name, then commits (retaining, so that the table can
// stay open on its transaction). Values go over as text in forms the server reads
// whatever its locale: dates "yyyy-MM-dd", times "hh:mm:ss.zzz", numbers with ".".
// Throws fb::Error; nothing is committed then.
void CopiaInTabellaAppoggio(const MemTable& t, fb::Table& appoggio);

}  // namespace qg
