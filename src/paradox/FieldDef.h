#pragma once
// A column of a Paradox table.
#include <string>
#include <string_view>

namespace px {

enum class FieldType {
    Alpha,      // text, size = characters (1..255)
    Date,
    Short,      // 16-bit integer
    Long,       // 32-bit integer
    Currency,   // money, a double
    Number,     // a double
    Logical,
    Memo,       // text in the memo file, size = characters kept in the record
    Blob,       // bytes in the memo file, size as Memo
    FmtMemo,    // formatted memo, size as Memo
    Ole,        // size as Memo
    Graphic,    // size as Memo
    Time,       // milliseconds since midnight
    Timestamp,
    AutoInc,    // 32-bit integer numbered by the table
    Bcd,        // fixed-point number, size = decimal digits (0..32)
    Bytes,      // raw bytes, size = length (1..255)
};

struct FieldDef {
    std::string name;  // UTF-8
    FieldType type = FieldType::Alpha;
    // Size as the table's field list gives it: characters for Alpha, decimal
    // digits for Bcd, the bytes kept in the record for the memo and blob kinds,
    // the length for Bytes, 0 for the fixed-size types.
    int size = 0;
};

// "alpha", "date", "short", ... as used in messages and logs.
std::string_view fieldTypeName(FieldType type) noexcept;
// Numeric kinds: Short, Long, AutoInc, Number, Currency, Bcd.
bool isNumeric(FieldType type) noexcept;
// Kinds whose value lives (at least partly) in the memo file.
bool isBlobKind(FieldType type) noexcept;

}  // namespace px
