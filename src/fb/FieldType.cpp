/*
 * Maps a FieldInfo built from a server description onto a ColumnType. The switch picks the Kind
 * from the client type code, and then only the fields that matter for that kind are filled in.
 */
#include "fb/FieldType.h"

#include "fb/ClientApi.h"

#include "fb/Statement.h"

namespace fb {

ColumnType columnType(const FieldInfo& info) {
    ColumnType t;
    t.nullable = info.nullable;
    switch (info.sqltype) {
        case SQL_SHORT: t.kind = Kind::SmallInt; break;
        case SQL_LONG: t.kind = Kind::Integer; break;
        case SQL_INT64: t.kind = Kind::BigInt; break;
        case SQL_FLOAT: t.kind = Kind::Float; break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: t.kind = Kind::Double; break;
        case SQL_TEXT: t.kind = Kind::Char; break;
        case SQL_VARYING: t.kind = Kind::Varchar; break;
        case SQL_TYPE_DATE: t.kind = Kind::Date; break;
        case SQL_TYPE_TIME: t.kind = Kind::Time; break;
        case SQL_TIMESTAMP: t.kind = Kind::Timestamp; break;
        case SQL_BOOLEAN: t.kind = Kind::Boolean; break;
        // Sub-type 1 is the text blob; every other sub-type, user-defined ones included, counts as
        // binary.
        case SQL_BLOB: t.kind = info.subtype == 1 ? Kind::TextBlob : Kind::BinaryBlob; break;
        case SQL_ARRAY: t.kind = Kind::Array; break;
        default: return t;
    }
    // The server reports decimal places as a negative scale, so NUMERIC(15,2) held in a BIGINT
    // arrives as -2 and is kept here as 2.
    if (t.kind == Kind::SmallInt || t.kind == Kind::Integer || t.kind == Kind::BigInt)
        t.scale = -info.scale;
    if (t.isText()) {
        t.length = info.length;
        t.charLength = info.charLength();
        t.charset = info.subtype & 0xFF;
    }
    if (t.isBlob()) t.blobSubType = info.subtype;
    return t;
}

}  // namespace fb
