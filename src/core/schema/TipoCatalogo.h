#pragma once
// The one reading of a catalogue type: RDB$FIELDS' type, sub-type, scale, precision,
// lengths and character set as an fb::ColumnType.
#include <QString>

#include "fb/Kind.h"

namespace qg::TipoCatalogo {

// A field's type as RDB$FIELDS describes it (NULL columns read as 0).
struct Descrizione {
    int tipo = 0;                // RDB$FIELD_TYPE
    int sottotipo = 0;           // RDB$FIELD_SUB_TYPE
    int scala = 0;               // RDB$FIELD_SCALE, 0 or negative
    int precisione = 0;          // RDB$FIELD_PRECISION
    int lunghezza = 0;           // RDB$FIELD_LENGTH, in bytes
    int lunghezzaCaratteri = 0;  // RDB$CHARACTER_LENGTH, 0 where older servers kept none
    int insieme = 0;             // RDB$CHARACTER_SET_ID
    int byteCarattere = 1;       // the set's RDB$BYTES_PER_CHARACTER
};

// Kind::Null for a type the program does not handle (CSTRING, DECFLOAT, INT128, times
// with time zone).
fb::ColumnType colonna(const Descrizione& d, bool nullable = true);

// The name of one of the server's own character sets by its id ("WIN1252" for 53),
// empty for an id it does not know.
QString nomeInsieme(int id);

}  // namespace qg::TipoCatalogo
