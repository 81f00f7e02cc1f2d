/*
 * Converts between the calendar, clock and exact-decimal value types and the forms Firebird
 * stores. Dates are a day count from 1858-11-17, times are ten-thousandths of a second since
 * midnight, and decimals are a scaled 64-bit integer. Dates go through a count of days since 1970
 * and shift by a fixed offset. Decimal parsing and rescaling round half away from zero and throw
 * fb::Error when a result leaves the int64 range. The format functions write the text that Value's
 * date and time parsing reads back.
 */
#include "fb/Types.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "fb/Error.h"

namespace fb {

namespace {
// Days from 0000-03-01 (proleptic Gregorian) to the given date; the classic
// civil-from-days algorithm, exact for every date Firebird stores.
int64_t daysFromCivil(int y, int m, int d) {
    // January and February count as the last months of the previous year, so the leap day falls at
    // the end of the shifted year.
    y -= m <= 2;
    // An era is a 400-year cycle of 146097 days; the subtraction makes the division round down for
    // negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;  // days since 1970-01-01
}
constexpr int64_t kFirebirdEpochFromUnix = -40587;  // 1858-11-17 is 40587 days before 1970-01-01

// Powers of ten up to 10^18, the largest that fits in int64, indexed by a scale or a scale
// difference.
const int64_t kPow10[19] = {1LL,
                            10LL,
                            100LL,
                            1000LL,
                            10000LL,
                            100000LL,
                            1000000LL,
                            10000000LL,
                            100000000LL,
                            1000000000LL,
                            10000000000LL,
                            100000000000LL,
                            1000000000000LL,
                            10000000000000LL,
                            100000000000000LL,
                            1000000000000000LL,
                            10000000000000000LL,
                            100000000000000000LL,
                            1000000000000000000LL};
}  // namespace

int32_t Date::toFirebirdDays() const {
    // Example: 1858-11-17 is -40587 days from 1970, and subtracting the offset gives 0; 1970-01-01
    // gives 40587.
    return int32_t(daysFromCivil(year, month, day) - kFirebirdEpochFromUnix);
}

Date Date::fromFirebirdDays(int32_t days) {
    // Inverse of daysFromCivil, where z counts days from 0000-03-01. Example: days 0 gives z
    // 678881, era 4, day of era 94493, year of era 258 (so 1858), day of year 261 and shifted
    // month 8, which yields 11-17.
    int64_t z = int64_t(days) + kFirebirdEpochFromUnix + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    // Months are counted from March, so January and February belong to the next calendar year.
    return Date{int(y + (m <= 2)), m, d};
}

bool Date::isValid() const {
    // Years outside 1..9999 are rejected.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int max = mdays[month - 1];
    // Gregorian leap rule: year 2000 has a 29 February and year 1900 does not.
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) max = 29;
    return day <= max;
}

uint32_t Time::toFirebirdTime() const {
    // Example: 13:45:30 with fraction 5000 gives ((13*60+45)*60+30)*10000+5000 = 495305000.
    return uint32_t(((hour * 60 + minute) * 60 + second) * 10000 + fraction);
}

Time Time::fromFirebirdTime(uint32_t t) {
    Time r;
    r.fraction = int(t % 10000);
    t /= 10000;
    r.second = int(t % 60);
    t /= 60;
    r.minute = int(t % 60);
    // The hour is whatever remains and is not wrapped into 0..23.
    r.hour = int(t / 60);
    return r;
}

std::string Decimal::toString() const {
    // Work on the magnitude as unsigned so that INT64_MIN formats too.
    uint64_t mag = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    std::string digits = std::to_string(mag);
    if (scale > 0) {
        // Pads with zeros so that a digit stands before the point. Example: value -5 at scale 3
        // goes "5", then "0005", then "0.005", and the sign makes "-0.005".
        if (int(digits.size()) <= scale) digits.insert(0, size_t(scale + 1 - int(digits.size())), '0');
        digits.insert(digits.size() - size_t(scale), 1, '.');
    }
    if (value < 0) digits.insert(0, 1, '-');
    return digits;
}

double Decimal::toDouble() const {
    // The scale is clamped to 0..18 so the index stays inside kPow10.
    return double(value) / double(kPow10[scale < 0 ? 0 : (scale > 18 ? 18 : scale)]);
}

Decimal Decimal::parse(const std::string& text, int scale) {
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    bool neg = false;
    // Only spaces are trimmed, and at most one sign is taken.
    if (i < n && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
    unsigned __int128 mag = 0;
    int fracDigits = 0;
    bool seenPoint = false, any = false, roundUp = false;
    for (; i < n; ++i) {
        char c = text[i];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9') throw Error("Valore numerico non valido: " + text);
        any = true;
        // Digits past `scale` are dropped, and only the first dropped digit decides rounding.
        // Example: "12.345" at scale 2 accumulates 1234, then the 5 sets roundUp, giving 1235.
        if (seenPoint && fracDigits >= scale) {
            if (fracDigits == scale) roundUp = c >= '5';
            ++fracDigits;
            continue;
        }
        mag = mag * 10 + unsigned(c - '0');
        if (seenPoint) ++fracDigits;
        // Checked after every digit so that the 128-bit accumulator itself cannot overflow.
        if (mag > (unsigned __int128)1 << 64) throw Error("Valore numerico fuori limite: " + text);
    }
    if (!any) throw Error("Valore numerico non valido: " + text);
    int have = fracDigits > scale ? scale : fracDigits;
    // Pads missing fraction digits: "1.5" at scale 3 becomes 1500.
    for (int k = have; k < scale; ++k) {
        mag *= 10;
        if (mag > (unsigned __int128)1 << 64) throw Error("Valore numerico fuori limite: " + text);
    }
    if (roundUp) ++mag;
    // The negative limit is one larger so that INT64_MIN parses.
    unsigned __int128 limit = neg ? (unsigned __int128)1 << 63 : ((unsigned __int128)1 << 63) - 1;
    if (mag > limit) throw Error("Valore numerico fuori limite: " + text);
    // Negates through uint64 so that 2^63 maps to INT64_MIN without signed overflow.
    int64_t v = neg ? int64_t(uint64_t(0) - uint64_t(mag)) : int64_t(mag);
    return Decimal{v, scale};
}

Decimal Decimal::rescaled(int newScale) const {
    if (newScale == scale) return *this;
    if (newScale > scale) {
        // Scales up in 128 bits, then checks the result against the int64 range.
        __int128 v = value;
        for (int k = scale; k < newScale; ++k) v *= 10;
        if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
            throw Error("Valore numerico fuori limite: " + toString());
        return Decimal{int64_t(v), newScale};
    }
    int64_t div = kPow10[scale - newScale];
    // Division truncates toward zero, so the remainder carries the sign and rounding goes away
    // from zero either way. Example: 12345 from scale 3 to 2 gives 1234 remainder 5, so 1235;
    // -1235 gives -123 remainder -5, so -124.
    int64_t q = value / div, r = value % div;
    if (r * 2 >= div) ++q;
    else if (r * 2 <= -div) --q;
    return Decimal{q, newScale};
}

std::string formatDate(const Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

std::string formatTime(const Time& t) {
    char buf[24];
    // The fraction is printed only when non-zero, padded to four digits.
    if (t.fraction)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%04d", t.hour, t.minute, t.second, t.fraction);
    else
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

std::string formatTimestamp(const Timestamp& t) {
    // Joined by a single space, which is where asTimestamp splits the text.
    return formatDate(t.date) + ' ' + formatTime(t.time);
}

}  // namespace fb
