/*
 * Converts a Value, a variant over the database value kinds, into each requested C++ type by
 * visiting its current alternative. Null always gives zero, empty text or a zero date. Text is
 * parsed, with numbers going through Decimal::parse or from_chars and dates and times through
 * sscanf. Kinds with no conversion throw fb::Error. Doubles become decimals through their shortest
 * round-trip text, so short decimal values stay exact.
 */
#include "fb/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "fb/Error.h"

namespace fb {

namespace {
// Merges several lambdas into one visitor, so that std::visit picks the overload matching the
// alternative's type.
template <class... Ts>
struct overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;

std::string formatDouble(double d) {
    char buf[32];
    // The shortest text that reads back as the same double.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

bool parseDateText(const std::string& s, Date& d) {
    // sscanf skips leading spaces and ignores text after the day; the date must also pass isValid,
    // so a 30 February fails.
    return std::sscanf(s.c_str(), "%d-%d-%d", &d.year, &d.month, &d.day) == 3 && d.isValid();
}
bool parseTimeText(const std::string& s, Time& t) {
    double sec = 0;
    // Seconds are optional: "12:30" fills two fields and leaves sec at 0.
    if (std::sscanf(s.c_str(), "%d:%d:%lf", &t.hour, &t.minute, &sec) < 2) return false;
    t.second = int(sec);
    // Fractional seconds become ten-thousandths, so "08:15:02.25" gives second 2 and fraction
    // 2500.
    t.fraction = int(std::lround((sec - t.second) * 10000));
    return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second < 60;
}
}  // namespace

int64_t Value::asInt64() const {
    // Decimal and text round half away from zero to an integer, so "12.5" gives 13; through the
    // catch-all, Blob, Date, Time and Timestamp throw.
    return std::visit(
        overloaded{[](std::monostate) -> int64_t { return 0; },
                   [](int64_t v) { return v; },
                   [](const fb::Decimal& v) { return v.rescaled(0).value; },
                   [](double v) { return int64_t(std::llround(v)); },
                   [](const std::string& s) { return fb::Decimal::parse(s, 0).value; },
                   [](bool b) -> int64_t { return b ? 1 : 0; },
                   [](const auto&) -> int64_t { throw Error("Conversione a intero non possibile"); }},
        v_);
}

double Value::asDouble() const {
    return std::visit(
        overloaded{[](std::monostate) { return 0.0; },
                   [](int64_t v) { return double(v); },
                   [](const fb::Decimal& v) { return v.toDouble(); },
                   [](double v) { return v; },
                   [](const std::string& s) {
                       double d = 0;
                       // from_chars must consume the whole text, and it accepts no leading space
                       // or '+'.
                       auto r = std::from_chars(s.data(), s.data() + s.size(), d);
                       if (r.ec != std::errc() || r.ptr != s.data() + s.size())
                           throw Error("Valore numerico non valido: " + s);
                       return d;
                   },
                   [](bool b) { return b ? 1.0 : 0.0; },
                   [](const auto&) -> double { throw Error("Conversione a numero non possibile"); }},
        v_);
}

fb::Decimal Value::asDecimal(int scale) const {
    // Integers and booleans start at scale 0 and are then rescaled. A double is first written as
    // its shortest text, so 0.1 at scale 2 gives value 10 rather than a value from its binary
    // expansion.
    return std::visit(
        overloaded{[&](std::monostate) { return fb::Decimal{0, scale}; },
                   [&](int64_t v) { return fb::Decimal{v, 0}.rescaled(scale); },
                   [&](const fb::Decimal& v) { return v.rescaled(scale); },
                   [&](double v) { return fb::Decimal::parse(formatDouble(v), scale); },
                   [&](const std::string& s) { return fb::Decimal::parse(s, scale); },
                   [&](bool b) { return fb::Decimal{b ? 1 : 0, 0}.rescaled(scale); },
                   [&](const auto&) -> fb::Decimal { throw Error("Conversione a numero non possibile"); }},
        v_);
}

std::string Value::asString() const {
    // Every alternative has an overload, so this conversion never throws; a Blob gives its raw
    // bytes.
    return std::visit(overloaded{[](std::monostate) { return std::string(); },
                                 [](int64_t v) { return std::to_string(v); },
                                 [](const fb::Decimal& v) { return v.toString(); },
                                 [](double v) { return formatDouble(v); },
                                 [](const std::string& s) { return s; },
                                 [](const fb::Blob& b) { return b.bytes; },
                                 [](const fb::Date& d) { return formatDate(d); },
                                 [](const fb::Time& t) { return formatTime(t); },
                                 [](const fb::Timestamp& t) { return formatTimestamp(t); },
                                 [](bool b) { return std::string(b ? "true" : "false"); }},
                      v_);
}

fb::Date Value::asDate() const {
    // A Timestamp gives its date part, and text must read as yyyy-mm-dd.
    if (auto* d = std::get_if<fb::Date>(&v_)) return *d;
    if (auto* t = std::get_if<fb::Timestamp>(&v_)) return t->date;
    if (isNull()) return {};
    if (auto* s = std::get_if<std::string>(&v_)) {
        Date d;
        if (parseDateText(*s, d)) return d;
    }
    // asString cannot throw, so the message always shows the value.
    throw Error("Conversione a data non possibile: " + asString());
}

fb::Time Value::asTime() const {
    if (auto* t = std::get_if<fb::Time>(&v_)) return *t;
    if (auto* t = std::get_if<fb::Timestamp>(&v_)) return t->time;
    if (isNull()) return {};
    if (auto* s = std::get_if<std::string>(&v_)) {
        Time t;
        if (parseTimeText(*s, t)) return t;
    }
    throw Error("Conversione a ora non possibile: " + asString());
}

fb::Timestamp Value::asTimestamp() const {
    if (auto* t = std::get_if<fb::Timestamp>(&v_)) return *t;
    // A date alone becomes that day at midnight.
    if (auto* d = std::get_if<fb::Date>(&v_)) return Timestamp{*d, {}};
    if (isNull()) return {};
    if (auto* s = std::get_if<std::string>(&v_)) {
        Timestamp ts;
        if (parseDateText(*s, ts.date)) {
            auto sp = s->find(' ');
            // Text with no space is read as a date alone; otherwise everything after the first
            // space must be a time.
            if (sp == std::string::npos || parseTimeText(s->substr(sp + 1), ts.time)) return ts;
        }
    }
    throw Error("Conversione a data e ora non possibile: " + asString());
}

bool Value::asBool() const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    if (isNull()) return false;
    if (auto* s = std::get_if<std::string>(&v_)) {
        // Only these exact spellings are accepted, and empty text counts as false.
        if (*s == "true" || *s == "TRUE" || *s == "1") return true;
        if (*s == "false" || *s == "FALSE" || *s == "0" || s->empty()) return false;
        throw Error("Conversione a booleano non possibile: " + *s);
    }
    // Other kinds go through asInt64, so Decimal 0.4 is false, 0.5 is true, and dates throw.
    return asInt64() != 0;
}

}  // namespace fb
