/*
 * Converts between Paradox values and their text forms. The parsers take the text apart with two
 * small helpers, readInt and readChar, which consume from the front of a string_view. Each public
 * parse function trims spaces and tabs, then accepts the text only if it is consumed entirely.
 * Dates go through pxlib's serial day numbers, shifted by kSdnOffset so that 0001-01-01 is day 1.
 * Timestamps are days times kMsPerDay plus the time of day.
 */
#include "paradox/FieldText.h"

extern "C" {
#include <paradox.h>
}

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace px {
namespace {

// PX_GregorianToSdn counts from the start of the Julian period; Paradox from
// the day before 0001-01-01.
constexpr long kSdnOffset = 1721425;
// Splits a timestamp's milliseconds into day and time of day.
constexpr long kMsPerDay = 86400000;

// Reads digitsMin..digitsMax digits and stops early at a non-digit. On failure s is left as it
// was, though value may hold the digits seen. For example, "123x" with a maximum of 2 gives 12 and
// leaves "3x".
bool readInt(std::string_view& s, int digitsMin, int digitsMax, int& value) {
    int n = 0;
    value = 0;
    while (n < digitsMax && n < static_cast<int>(s.size()) && s[n] >= '0' && s[n] <= '9') {
        value = value * 10 + (s[n] - '0');
        ++n;
    }
    if (n < digitsMin) return false;
    s.remove_prefix(n);
    return true;
}

bool readChar(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

// The caller gets days counted the Paradox way, so 0001-01-01 returns 1.
std::optional<long> daysOf(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    long sdn = PX_GregorianToSdn(y, m, d);
    int yy = 0, mm = 0, dd = 0;
    PX_SdnToGregorian(sdn, &yy, &mm, &dd);
    if (yy != y || mm != m || dd != d) return std::nullopt;  // 31/02 and friends
    return sdn - kSdnOffset;
}

// Date at the start of s, leaving the rest in s.
std::optional<long> readDate(std::string_view& s) {
    // Each layout is tried on the copy t, so a failed ISO attempt leaves s untouched for the
    // dd/mm/yyyy attempt.
    int a = 0, b = 0, c = 0;
    std::string_view t = s;
    if (readInt(t, 4, 4, a) && readChar(t, '-') && readInt(t, 1, 2, b) && readChar(t, '-') &&
        readInt(t, 1, 2, c)) {
        // s is advanced even when daysOf then rejects the day. The result is nullopt in that case
        // anyway.
        s = t;
        return daysOf(a, b, c);
    }
    t = s;
    if (readInt(t, 1, 2, a) && readChar(t, '/') && readInt(t, 1, 2, b) && readChar(t, '/') &&
        readInt(t, 4, 4, c)) {
        s = t;
        return daysOf(c, b, a);
    }
    return std::nullopt;
}

// The hour takes one or two digits, while minutes and seconds take exactly two. Seconds and the
// fraction are optional, and the fraction may follow '.' or ','.
std::optional<long> readTime(std::string_view& s) {
    int h = 0, m = 0, sec = 0, ms = 0;
    if (!readInt(s, 1, 2, h) || !readChar(s, ':') || !readInt(s, 2, 2, m)) return std::nullopt;
    if (readChar(s, ':')) {
        if (!readInt(s, 2, 2, sec)) return std::nullopt;
        if (readChar(s, '.') || readChar(s, ',')) {
            std::string_view before = s;
            if (!readInt(s, 1, 3, ms)) return std::nullopt;
            // The fraction is scaled to three digits: ".5" becomes 500 and ".05" becomes 50.
            for (size_t n = before.size() - s.size(); n < 3; ++n) ms *= 10;
        }
    }
    // The range check comes after parsing, so "24:00" and "12:60" are rejected here rather than by
    // readInt.
    if (h > 23 || m > 59 || sec > 59) return std::nullopt;
    return ((h * 60L + m) * 60L + sec) * 1000L + ms;
}

}  // namespace

// Only spaces and tabs are trimmed, not other whitespace.
std::string_view trimmed(std::string_view text) noexcept {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string formatDate(long days) {
    int y = 0, m = 0, d = 0;
    PX_SdnToGregorian(days + kSdnOffset, &y, &m, &d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

std::optional<long> parseDate(std::string_view text) {
    std::string_view s = trimmed(text);
    auto days = readDate(s);
    return days && s.empty() ? days : std::nullopt;
}

std::string formatTime(long milliseconds) {
    // For example, 3723004 ms gives 3723 s and 4 ms, formatted as "01:02:03.004". The hours are
    // not taken modulo 24.
    long ms = milliseconds % 1000;
    long secs = milliseconds / 1000;
    char buf[64];
    if (ms != 0) {
        std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld.%03ld", secs / 3600, secs / 60 % 60,
                      secs % 60, ms);
    } else {
        std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", secs / 3600, secs / 60 % 60,
                      secs % 60);
    }
    return buf;
}

std::optional<long> parseTime(std::string_view text) {
    std::string_view s = trimmed(text);
    auto ms = readTime(s);
    return ms && s.empty() ? ms : std::nullopt;
}

std::string formatTimestamp(double milliseconds) {
    // Rounds to whole milliseconds before splitting. For example, 2 * 86400000 + 3600000 gives day
    // 2 and "01:00:00".
    auto total = static_cast<long long>(std::llround(milliseconds));
    return formatDate(static_cast<long>(total / kMsPerDay)) + " " +
           formatTime(static_cast<long>(total % kMsPerDay));
}

std::optional<double> parseTimestamp(std::string_view text) {
    std::string_view s = trimmed(text);
    auto days = readDate(s);
    if (!days) return std::nullopt;
    long ms = 0;
    if (!s.empty()) {
        // Date and time may be separated by 'T' or by one or more spaces. A date alone means
        // midnight.
        if (!readChar(s, ' ') && !readChar(s, 'T')) return std::nullopt;
        while (readChar(s, ' ')) {
        }
        auto t = readTime(s);
        if (!t || !s.empty()) return std::nullopt;
        ms = *t;
    }
    return static_cast<double>(*days) * kMsPerDay + ms;
}

std::string formatNumber(double value) {
    // Without this check, to_chars would write "-0" for negative zero.
    if (value == 0) return "0";  // also -0
    std::array<char, 400> buf{};
    // chars_format::fixed never uses an exponent. The shortest form that reads back to the same
    // double is chosen, for example "0.1" or "1234.5".
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    return std::string(buf.data(), res.ptr);
}

std::optional<double> parseNumber(std::string_view text) {
    std::string_view s = trimmed(text);
    std::string t;
    t.reserve(s.size());
    bool point = false;
    // Builds a normalized copy: a leading '+' is dropped and ',' becomes '.'. A '-' is allowed
    // only at position 0, and at most one separator. For example, "+1,5" becomes "1.5". "+-5"
    // fails, because after the skipped '+' the '-' is at index 1.
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '+' && i == 0) continue;
        if (c == ',' || c == '.') {
            if (point) return std::nullopt;
            point = true;
            c = '.';
        } else if (!(c >= '0' && c <= '9') && !(c == '-' && i == 0)) {
            return std::nullopt;
        }
        t += c;
    }
    // These are the forms that contain no digit at all.
    if (t.empty() || t == "-" || t == "." || t == "-.") return std::nullopt;
    double value = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), value);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
    return value;
}

// The fast path is a plain integer. Otherwise parseNumber must give a whole value, so "12,00"
// yields 12. The 9.2e18 bound keeps the cast within long long.
std::optional<long long> parseInteger(std::string_view text) {
    std::string_view s = trimmed(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long value = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    if (res.ec == std::errc() && res.ptr == s.data() + s.size() && !s.empty()) return value;
    auto number = parseNumber(text);
    if (!number || std::trunc(*number) != *number || std::fabs(*number) > 9.2e18) {
        return std::nullopt;
    }
    return static_cast<long long>(*number);
}

// Strips a sign and the leading zeros but keeps one zero before the point. For example, "+0012.50"
// becomes "12.50" and "-.5" becomes "-0.5". A zero drops its minus, so "-000" becomes "0" and
// "-0.00" becomes "0.00".
std::string normalizeBcd(std::string_view text) {
    std::string_view s = trimmed(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    while (s.size() > 1 && s.front() == '0' && s[1] != '.') s.remove_prefix(1);
    std::string out;
    if (!s.empty() && s.front() == '.') out = "0";
    out += s;
    if (out.empty()) out = "0";
    bool zero = out.find_first_not_of("0.") == std::string::npos;
    return negative && !zero ? "-" + out : out;
}

std::optional<std::string> bcdFromText(std::string_view text) {
    if (!parseNumber(text)) return std::nullopt;
    // The digits are kept as typed, not regenerated from the double, so trailing decimals survive.
    // For example, "+1,50" becomes "1.50".
    std::string out(trimmed(text));
    for (char& c : out) {
        if (c == ',') c = '.';
    }
    if (!out.empty() && out.front() == '+') out.erase(0, 1);
    return out;
}

std::optional<bool> parseLogical(std::string_view text) {
    std::string t(trimmed(text));
    // The comparison ignores ASCII case, so "si", "Si" and "SI" all match.
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (t == "TRUE" || t == "T" || t == "S" || t == "SI" || t == "Y" || t == "YES" || t == "1") {
        return true;
    }
    if (t == "FALSE" || t == "F" || t == "N" || t == "NO" || t == "0") return false;
    return std::nullopt;
}

}  // namespace px
