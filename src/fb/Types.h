#pragma once
// Plain value types of the client layer.
#include <cstdint>
#include <string>

namespace fb {

// A handle of the client library (attachment, transaction, statement, blob) as the
// headers of this layer hold it; the .cpp files check that it is the library's own type.
using ApiHandle = unsigned int;

// The id of a blob as a row carries it; its contents are read through the statement
// or dataset that fetched it.
struct BlobId {
    int32_t high = 0;
    uint32_t low = 0;
    bool operator==(const BlobId&) const = default;
};

struct Date {
    int year = 0, month = 0, day = 0;
    bool operator==(const Date&) const = default;
    // Days since 17 November 1858, Firebird's day zero.
    int32_t toFirebirdDays() const;
    static Date fromFirebirdDays(int32_t days);
    bool isValid() const;
};

struct Time {
    int hour = 0, minute = 0, second = 0;
    int fraction = 0;  // ten-thousandths of a second, 0..9999
    bool operator==(const Time&) const = default;
    uint32_t toFirebirdTime() const;
    static Time fromFirebirdTime(uint32_t t);
};

struct Timestamp {
    Date date;
    Time time;
    bool operator==(const Timestamp&) const = default;
};

// An exact NUMERIC/DECIMAL: value * 10^-scale, scale >= 0.
struct Decimal {
    int64_t value = 0;
    int scale = 0;
    bool operator==(const Decimal&) const = default;
    // "-1234.5600": a point, exactly `scale` digits after it.
    std::string toString() const;
    double toDouble() const;
    // Parses "123", "-12.5", "0.0001"; rounds half away from zero to `scale`
    // digits. Throws fb::Error on text that is not a number or overflows.
    static Decimal parse(const std::string& text, int scale);
    Decimal rescaled(int newScale) const;  // rounds half away from zero
};

std::string formatDate(const Date& d);            // yyyy-mm-dd
std::string formatTime(const Time& t);            // hh:mm:ss[.ffff]
std::string formatTimestamp(const Timestamp& t);  // yyyy-mm-dd hh:mm:ss[.ffff]

}  // namespace fb
