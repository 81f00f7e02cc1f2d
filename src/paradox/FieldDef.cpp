/*
 * Gives each FieldType a name for messages and sorts the types into numeric and memo-file kinds.
 * Each is a stateless switch over the enumerators, so a new enumerator must be added to each
 * switch that should know it.
 */
#include "paradox/FieldDef.h"

namespace px {

std::string_view fieldTypeName(FieldType type) noexcept {
    switch (type) {
        case FieldType::Alpha: return "alpha";
        case FieldType::Date: return "date";
        case FieldType::Short: return "short";
        case FieldType::Long: return "long";
        case FieldType::Currency: return "currency";
        case FieldType::Number: return "number";
        case FieldType::Logical: return "logical";
        case FieldType::Memo: return "memo";
        case FieldType::Blob: return "blob";
        case FieldType::FmtMemo: return "fmtmemo";
        case FieldType::Ole: return "ole";
        case FieldType::Graphic: return "graphic";
        case FieldType::Time: return "time";
        case FieldType::Timestamp: return "timestamp";
        case FieldType::AutoInc: return "autoinc";
        case FieldType::Bcd: return "bcd";
        case FieldType::Bytes: return "bytes";
    }
    // Every enumerator returns inside the switch, so this is reached only for a value outside the
    // enumeration.
    return "unknown";
}

// Date, Time, Timestamp, Logical, Alpha, Bytes and the blob kinds fall to the default and count as
// not numeric.
bool isNumeric(FieldType type) noexcept {
    switch (type) {
        case FieldType::Short:
        case FieldType::Long:
        case FieldType::AutoInc:
        case FieldType::Number:
        case FieldType::Currency:
        case FieldType::Bcd: return true;
        default: return false;
    }
}

// Alpha and Bytes are not in this set, nor are any of the numeric or date and time kinds.
bool isBlobKind(FieldType type) noexcept {
    switch (type) {
        case FieldType::Memo:
        case FieldType::Blob:
        case FieldType::FmtMemo:
        case FieldType::Ole:
        case FieldType::Graphic: return true;
        default: return false;
    }
}

}  // namespace px
