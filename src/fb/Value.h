#pragma once
// A self-contained value read from or written to the database.
#include <cstdint>
#include <string>
#include <variant>

#include "fb/Types.h"

namespace fb {

struct Blob {
    std::string bytes;  // text blobs: UTF-8; binary blobs: raw bytes
    bool text = false;
    bool operator==(const Blob&) const = default;
};

class Value {
public:
    enum class Kind { Null, Int, Decimal, Double, Text, Blob, Date, Time, Timestamp, Bool };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(int64_t(v)) {}
    Value(int64_t v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(fb::Decimal v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(fb::Blob v) : v_(std::move(v)) {}
    Value(fb::Date v) : v_(v) {}
    Value(fb::Time v) : v_(v) {}
    Value(fb::Timestamp v) : v_(v) {}
    Value(bool v) : v_(v) {}

    Kind kind() const noexcept { return Kind(v_.index()); }
    bool isNull() const noexcept { return v_.index() == 0; }

    // Conversions; a Null gives 0, "" or a zero date. Text converts to numbers
    // when it is a plain number with a point ("12.5"), else throws fb::Error.
    int64_t asInt64() const;
    double asDouble() const;
    fb::Decimal asDecimal(int scale) const;
    // Neutral text: numbers with a point, dates yyyy-mm-dd, booleans "true"/"false".
    std::string asString() const;
    fb::Date asDate() const;
    fb::Time asTime() const;
    fb::Timestamp asTimestamp() const;
    bool asBool() const;

    const std::string* textIf() const { return std::get_if<std::string>(&v_); }
    const fb::Blob* blobIf() const { return std::get_if<fb::Blob>(&v_); }
    const fb::Decimal* decimalIf() const { return std::get_if<fb::Decimal>(&v_); }

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, int64_t, fb::Decimal, double, std::string, fb::Blob, fb::Date,
                 fb::Time, fb::Timestamp, bool>
        v_;
};

}  // namespace fb
