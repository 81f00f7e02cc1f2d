#pragma once
// What a column or a parameter is, as the client layer tells the rest of the program.
// Nothing above src/fb sees the client library's own type codes: it asks for a Kind and
// reads the cell with the typed read that goes with it.
#include <cstdint>
#include <string_view>

namespace fb {

enum class Kind : uint8_t {
    Null,        // no type at all (the column of a bare NULL)
    SmallInt,    // 16-bit integer; with scale > 0 an exact NUMERIC/DECIMAL held in 16 bits
    Integer,     // 32-bit integer; with scale > 0 an exact NUMERIC/DECIMAL held in 32 bits
    BigInt,      // 64-bit integer; with scale > 0 an exact NUMERIC/DECIMAL held in 64 bits
    Float,       // single precision
    Double,      // double precision
    Char,        // fixed length text, blank padded
    Varchar,     // variable length text
    Date,
    Time,
    Timestamp,
    Boolean,
    TextBlob,    // BLOB SUB_TYPE TEXT (1)
    BinaryBlob,  // any other blob sub-type
    Array,
};

// A column's or a parameter's full type.
struct ColumnType {
    Kind kind = Kind::Null;
    int scale = 0;        // digits after the point of an exact number (NUMERIC(15,2): 2), >= 0
    int precision = 0;    // declared digits of a NUMERIC/DECIMAL when known, else 0
    int length = 0;       // CHAR/VARCHAR: bytes in the connection character set
    int charLength = 0;   // CHAR/VARCHAR: characters
    int charset = 0;      // Firebird character set id of text and text blobs (1 = OCTETS)
    int blobSubType = 0;  // blobs: the sub-type (1 text, 0 binary, others as declared)
    bool nullable = true;

    bool isInteger() const noexcept {
        return (kind == Kind::SmallInt || kind == Kind::Integer || kind == Kind::BigInt) && scale == 0;
    }
    // An exact NUMERIC/DECIMAL with digits after the point.
    bool isScaled() const noexcept {
        return (kind == Kind::SmallInt || kind == Kind::Integer || kind == Kind::BigInt) && scale > 0;
    }
    bool isNumeric() const noexcept {
        return kind == Kind::SmallInt || kind == Kind::Integer || kind == Kind::BigInt ||
               kind == Kind::Float || kind == Kind::Double;
    }
    bool isText() const noexcept { return kind == Kind::Char || kind == Kind::Varchar; }
    bool isBlob() const noexcept { return kind == Kind::TextBlob || kind == Kind::BinaryBlob; }
    bool isTemporal() const noexcept {
        return kind == Kind::Date || kind == Kind::Time || kind == Kind::Timestamp;
    }
    // Text whose bytes are not characters (CHARACTER SET OCTETS).
    bool isOctets() const noexcept { return isText() && charset == 1; }
    bool operator==(const ColumnType&) const = default;
};

// "SMALLINT", "NUMERIC", "VARCHAR", "BLOB SUB_TYPE TEXT", ...: for messages and logs.
std::string_view kindName(Kind k) noexcept;

}  // namespace fb
