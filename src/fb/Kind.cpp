/*
 * Gives the SQL spelling of each Kind for messages and logs; the switch covers every enumerator.
 */
#include "fb/Kind.h"

namespace fb {

std::string_view kindName(Kind k) noexcept {
    switch (k) {
        case Kind::Null: return "NULL";
        case Kind::SmallInt: return "SMALLINT";
        case Kind::Integer: return "INTEGER";
        case Kind::BigInt: return "BIGINT";
        case Kind::Float: return "FLOAT";
        case Kind::Double: return "DOUBLE PRECISION";
        case Kind::Char: return "CHAR";
        case Kind::Varchar: return "VARCHAR";
        case Kind::Date: return "DATE";
        case Kind::Time: return "TIME";
        case Kind::Timestamp: return "TIMESTAMP";
        case Kind::Boolean: return "BOOLEAN";
        case Kind::TextBlob: return "BLOB SUB_TYPE TEXT";
        case Kind::BinaryBlob: return "BLOB";
        case Kind::Array: return "ARRAY";
    }
    // Reached only for a value outside the enumerators, such as a Kind cast from an unchecked
    // byte.
    return "?";
}

}  // namespace fb
