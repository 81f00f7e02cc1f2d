#pragma once
// Paradox columns as the company database holds them: the column type a Paradox field
// becomes, a Paradox value as a typed value to bind, the default an empty key value
// takes, and whether an existing Firebird column can hold a Paradox field ("Acq. Dati").
//
//   Alpha(n) VARCHAR(n); Short SMALLINT; Long, AutoInc INTEGER; Number, Money DOUBLE
//   PRECISION; BCD(s) NUMERIC(18,min(s,18)); Date, Time, Timestamp as themselves; Memo,
//   FmtMemo BLOB SUB_TYPE TEXT; Blob, Graphic, OLE, Bytes BLOB SUB_TYPE BINARY; Logical
//   SMALLINT holding 0 or 1.
//
// Values are bound unchanged: quotes, double quotes and brackets arrive as they are.
#include <QString>
#include <optional>

#include "fb/Kind.h"
#include "fb/Value.h"
#include "paradox/FieldDef.h"

namespace px {
class ParadoxTable;
}

namespace qg::TipiParadox {

// The column type of a Paradox field in a table created from it (nullable).
fb::ColumnType colonna(const px::FieldDef& campo);

// The value of field `i` of the table's current record, for a column of type `destinazione`
// (a Logical into a BOOLEAN column is a boolean, elsewhere 0 or 1). An empty value is
// NULL. A value that does not fit its column throws fb::Error with the reason (a BCD
// number beyond NUMERIC(18,s)).
fb::Value valore(const px::ParadoxTable& tabella, int i, const px::FieldDef& campo,
                 const fb::ColumnType& destinazione);

// What an empty key field of that type receives: a blank, 0, 1899-01-01, 00:00:00, or
// 1899-01-01 00:00:00; NULL for the blob kinds, which are never keys.
fb::Value predefinito(const px::FieldDef& campo, const fb::ColumnType& destinazione);

// Nothing when the Firebird column `destinazione` can hold the Paradox field; otherwise
// the message of "Acq. Dati" that names the field.
std::optional<QString> incompatibilita(const px::FieldDef& campo,
                                       const fb::ColumnType& destinazione);

}  // namespace qg::TipiParadox
