/*
 * Converts numbers, dates and times to and from the system's fixed text forms. Doubles and scaled
 * integers both become a Digits value, a digit string plus the point position. roundDigits rounds
 * that in decimal, so no binary rounding slips in, and render writes it with the chosen
 * separators. For parsing, lex splits text into sign, whole part, fraction and exponent.
 * parseNumber then rebuilds a C-notation string for from_chars, while parseDecimal rounds the
 * digits to the scale itself. Dates and times are split on '/' and ':' and checked through QDate
 * and QTime.
 */
#include "core/common/Formats.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace qg::Formats {

namespace {

// A decimal number as a string of digits and the count of them before the point
// (negative or past the end when zeros stand between the point and the digits).
struct Digits {
    bool negative = false;
    std::string digits;
    // Digits "123" with point 1 is 1.23, with point -2 is 0.00123, with point 5 is 12300.
    int point = 0;
};

struct Split {
    std::string whole;     // no leading zeros, "0" at least
    std::string fraction;  // exactly the decimals asked for
};

bool allZero(const std::string& s) { return s.find_first_not_of('0') == std::string::npos; }

// Rounds half away from zero (or pads) to `decimals`; decimals < 0 keeps every
// significant decimal.
Split roundDigits(const Digits& d, int decimals) {
    const int len = int(d.digits.size());
    std::string whole;
    if (d.point > 0) {
        whole = d.digits.substr(0, std::min(d.point, len));
        if (d.point > len) whole.append(size_t(d.point - len), '0');
    }
    std::string fraction;
    if (d.point < 0) {
        fraction.assign(size_t(-d.point), '0');
        fraction += d.digits;
    } else if (d.point < len) {
        fraction = d.digits.substr(size_t(d.point));
    }
    // Trailing zeros go and decimals becomes what remains: 1.50000 keeps "5", and 2.0 keeps
    // nothing, so render writes no separator.
    if (decimals < 0) {
        const auto last = fraction.find_last_not_of('0');
        fraction.resize(last == std::string::npos ? 0 : last + 1);
        decimals = int(fraction.size());
    }
    // Trace of 1.005 to two decimals: digits "100500000000000", point 1, so whole is "1" and
    // fraction is "00500000000000". The third decimal '5' rounds up, "100" becomes "101", and the
    // result splits back into "1" and "01".
    if (int(fraction.size()) > decimals) {
        const bool up = fraction[size_t(decimals)] >= '5';
        fraction.resize(size_t(decimals));
        if (up) {
            std::string all = whole + fraction;
            int i = int(all.size()) - 1;
            for (; i >= 0; --i) {
                if (all[size_t(i)] == '9') {
                    all[size_t(i)] = '0';
                } else {
                    ++all[size_t(i)];
                    break;
                }
            }
            // A carry through every digit adds a leading 1: 9.99 to one decimal gives "99", then
            // "00", then "100", which splits into whole "10" and fraction "0".
            if (i < 0) all.insert(all.begin(), '1');
            whole = all.substr(0, all.size() - size_t(decimals));
            fraction = all.substr(all.size() - size_t(decimals));
        }
    } else {
        fraction.append(size_t(decimals) - fraction.size(), '0');
    }
    const auto first = whole.find_first_not_of('0');
    // Leading zeros go; an empty whole part, when the point is at or before the first digit,
    // becomes "0".
    whole = first == std::string::npos ? std::string("0") : whole.substr(first);
    return {whole, fraction};
}

QString render(const Digits& d, int decimals, bool thousands, QChar decimalSep, QChar groupSep) {
    const Split s = roundDigits(d, decimals);
    QString out;
    out.reserve(int(s.whole.size() + s.fraction.size()) + 8);
    // No minus sign on a result that rounds to zero, so -0.001 with two decimals and -0.0, whose
    // sign bit is set, both give "0,00".
    if (d.negative && !(allZero(s.whole) && allZero(s.fraction))) out += u'-';
    const int n = int(s.whole.size());
    for (int i = 0; i < n; ++i) {
        // A separator precedes each digit that has a multiple of three digits after it: for
        // "1234567" (n=7) that is at i=1 and i=4, giving 1.234.567.
        if (thousands && i > 0 && (n - i) % 3 == 0) out += groupSep;
        out += QChar(s.whole[size_t(i)]);
    }
    if (!s.fraction.empty()) {
        out += decimalSep;
        out += QLatin1StringView(s.fraction.data(), qsizetype(s.fraction.size()));
    }
    return out;
}

// A double as its first 15 significant digits, the precision the system's display of
// floating values always had.
std::optional<Digits> doubleDigits(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    char buf[64];
    // Scientific notation with 14 digits after the point is exactly 15 significant digits, rounded
    // by to_chars. fabs keeps the sign out of the text; signbit records it instead.
    const auto r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string text(buf, r.ptr);  // "d.dddddddddddddde+XX"
    const auto e = text.find('e');
    Digits d;
    d.negative = std::signbit(value);
    // The point after the first digit is dropped, and exponent e puts the decimal point after e+1
    // digits: 1234.5 gives "1.23450000000000e+03", so point 4.
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    d.point = std::atoi(text.c_str() + e + 1) + 1;
    return d;
}

QString nonFinite(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

Digits decimalDigits(const fb::Decimal& value) {
    Digits d;
    d.negative = value.value < 0;
    // The magnitude is taken in unsigned arithmetic, so INT64_MIN, whose negation does not fit in
    // int64, still yields its digits.
    const uint64_t magnitude =
        d.negative ? uint64_t(0) - uint64_t(value.value) : uint64_t(value.value);
    d.digits = std::to_string(magnitude);
    // value 12345 with scale 2 gives point 3 (123.45); 5 with scale 3 gives point -2 (0.005); a
    // negative scale puts the point past the end, later padded with zeros.
    d.point = int(d.digits.size()) - value.scale;
    return d;
}

// The parts of a number typed in the system's notation.
struct Lexed {
    bool negative = false;
    std::string whole;
    std::string fraction;
    int exponent = 0;
};

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

std::optional<Lexed> lex(const QString& input) {
    const QString text = input.trimmed();
    Lexed out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        out.negative = text[i] == u'-';
        ++i;
    }
    // Whole part, with optional thousands separators between groups of three.
    int group = 0;
    bool grouped = false;
    while (i < n) {
        const QChar c = text[i];
        if (isDigit(c)) {
            out.whole += char(c.unicode());
            ++group;
            ++i;
        } else if (c == kThousandsSeparator) {
            // Refuses a separator at the start, after more than three digits, or after a middle
            // group that is not exactly three: "1234.567" fails here.
            if (group == 0 || group > 3 || (grouped && group != 3)) return std::nullopt;
            grouped = true;
            group = 0;
            ++i;
        } else {
            break;
        }
    }
    // The last group must also have three digits, so "12.34" and "1.5" fail.
    if (grouped && group != 3) return std::nullopt;
    if (i < n && text[i] == kDecimalSeparator) {
        ++i;
        while (i < n && isDigit(text[i])) out.fraction += char(text[i++].unicode());
    }
    // At least one digit is needed before or after the separator: ",5" passes, while "," and "-"
    // fail.
    if (out.whole.empty() && out.fraction.empty()) return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExp = false;
        if (i < n && (text[i] == u'-' || text[i] == u'+')) negativeExp = text[i++] == u'-';
        if (i >= n || !isDigit(text[i])) return std::nullopt;
        int exp = 0;
        while (i < n && isDigit(text[i])) {
            // The clamp keeps an overlong exponent from overflowing int.
            exp = std::min(exp * 10 + text[i++].digitValue(), 100000);
        }
        out.exponent = negativeExp ? -exp : exp;
    }
    // Any leftover character rejects the whole text, as in "12,3,4" or "12abc".
    if (i != n) return std::nullopt;
    return out;
}

bool digitsOnly(const QString& s, int minLen, int maxLen) {
    if (s.size() < minLen || s.size() > maxLen) return false;
    for (QChar c : s)
        if (!isDigit(c)) return false;
    return true;
}

QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

QString fourDigits(int v) { return QString::number(v).rightJustified(4, u'0'); }

}  // namespace

QString formatNumber(double value, int decimals, bool thousands) {
    const auto d = doubleDigits(value);
    if (!d) return nonFinite(value);
    return render(*d, decimals, thousands, kDecimalSeparator, kThousandsSeparator);
}

QString formatCount(qint64 value) { return formatDecimal(fb::Decimal{value, 0}, true); }

QString formatDecimal(const fb::Decimal& value, bool thousands) {
    return formatDecimal(value, std::max(value.scale, 0), thousands);
}

QString formatDecimal(const fb::Decimal& value, int decimals, bool thousands) {
    return render(decimalDigits(value), std::max(decimals, 0), thousands, kDecimalSeparator,
                  kThousandsSeparator);
}

std::optional<double> parseNumber(const QString& text) {
    const auto lexed = lex(text);
    if (!lexed) return std::nullopt;
    // Rebuilt in C notation, which from_chars reads regardless of locale: "1.234,5E2" becomes
    // "1234.5e2", and ",5" becomes "0.5".
    std::string plain = lexed->negative ? "-" : "";
    plain += lexed->whole.empty() ? std::string("0") : lexed->whole;
    if (!lexed->fraction.empty()) plain += '.' + lexed->fraction;
    if (lexed->exponent != 0) plain += 'e' + std::to_string(lexed->exponent);
    double value = 0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // Out-of-range results and any text from_chars does not consume entirely give nothing.
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size()) return std::nullopt;
    return value;
}

std::optional<fb::Decimal> parseDecimal(const QString& text, int scale) {
    const auto lexed = lex(text);
    if (!lexed || scale < 0 || scale > 18) return std::nullopt;
    Digits d;
    d.negative = lexed->negative;
    d.digits = lexed->whole + lexed->fraction;
    // The exponent shifts the point: "1,5E3" gives digits "15" and point 4, which is 1500.
    d.point = int(lexed->whole.size()) + lexed->exponent;
    // Zero is accepted whatever its exponent, ahead of the size bound below.
    if (allZero(d.digits)) return fb::Decimal{0, scale};
    if (d.point > 40) return std::nullopt;  // far beyond 64 bits
    const Split s = roundDigits(d, scale);
    std::string all = s.whole + s.fraction;
    const auto first = all.find_first_not_of('0');
    all = first == std::string::npos ? std::string("0") : all.substr(first);
    // More than 19 digits cannot fit in 64 bits; a 19-digit value may still be too large, and the
    // limit check below catches it.
    if (all.size() > 19) return std::nullopt;
    uint64_t magnitude = 0;
    for (char c : all) magnitude = magnitude * 10 + uint64_t(c - '0');
    // Negatives get one more unit so that INT64_MIN, -9223372036854775808, still parses.
    const uint64_t limit = uint64_t(INT64_MAX) + (d.negative ? 1 : 0);
    if (magnitude > limit) return std::nullopt;
    // Negation happens in unsigned arithmetic, where the magnitude INT64_MAX+1 does not overflow
    // before the conversion.
    const int64_t value = d.negative ? int64_t(uint64_t(0) - magnitude) : int64_t(magnitude);
    return fb::Decimal{value, scale};
}

QString sqlNumber(double value, int decimals) {
    const auto d = doubleDigits(value);
    if (!d) return nonFinite(value);
    // Always a decimal point and never grouping, whatever the display separators are.
    return render(*d, decimals, false, u'.', u',');
}

QString sqlDecimal(const fb::Decimal& value) {
    return render(decimalDigits(value), std::max(value.scale, 0), false, u'.', u',');
}

QString formatDate(const QDate& date) {
    if (!date.isValid()) return {};
    return twoDigits(date.day()) + u'/' + twoDigits(date.month()) + u'/' + fourDigits(date.year());
}

QDate parseDate(const QString& text) {
    const QStringList parts = text.trimmed().split(u'/');
    // Day and month take one or two digits each; their ranges are left to QDate.
    if (parts.size() != 3 || !digitsOnly(parts[0], 1, 2) || !digitsOnly(parts[1], 1, 2)) return {};
    const QString& y = parts[2];
    int year = 0;
    if (digitsOnly(y, 4, 4)) {
        year = y.toInt();
    } else if (digitsOnly(y, 1, 2)) {
        // The century that puts the year within 50 years of today.
        const int threshold = QDate::currentDate().year() - 50;
        // With a threshold of 1974, "80" gives 1980, while "05" first gives 1905, which is below
        // the threshold, so it becomes 2005.
        year = y.toInt() + threshold / 100 * 100;
        if (year < threshold) year += 100;
    } else {
        return {};
    }
    if (year < 1) return {};
    // QDate takes year, month, day, the reverse of the text, and an impossible day such as 31/02
    // makes it invalid.
    const QDate date(year, parts[1].toInt(), parts[0].toInt());
    return date.isValid() ? date : QDate();
}

QString formatTime(const QTime& time) {
    if (!time.isValid()) return {};
    return twoDigits(time.hour()) + u':' + twoDigits(time.minute()) + u':' +
           twoDigits(time.second());
}

QTime parseTime(const QString& text) {
    const QStringList parts = text.trimmed().split(u':');
    // Seconds are optional and default to 0; each part needs one or two digits, and ranges such as
    // "25:00" are left to QTime.
    if (parts.size() < 2 || parts.size() > 3) return {};
    for (const QString& p : parts)
        if (!digitsOnly(p, 1, 2)) return {};
    const QTime time(parts[0].toInt(), parts[1].toInt(), parts.size() == 3 ? parts[2].toInt() : 0);
    return time.isValid() ? time : QTime();
}

QString formatTimestamp(const QDateTime& timestamp) {
    if (!timestamp.isValid()) return {};
    return formatDate(timestamp.date()) + u' ' + formatTime(timestamp.time());
}

QDateTime parseTimestamp(const QString& text) {
    const QString t = text.trimmed();
    // Only the first blank splits; any extra blank stays at the start of the time text, where
    // digitsOnly rejects it.
    const qsizetype blank = t.indexOf(u' ');
    const QDate date = parseDate(blank < 0 ? t : t.left(blank));
    if (!date.isValid()) return {};
    // A date without a time means midnight.
    if (blank < 0) return QDateTime(date, QTime(0, 0));
    const QTime time = parseTime(t.mid(blank + 1));
    if (!time.isValid()) return {};
    return QDateTime(date, time);
}

QString sqlDate(const QDate& date) {
    if (!date.isValid()) return {};
    // SQL literals put the month first, the reverse of the display order.
    return u'\'' + twoDigits(date.month()) + u'/' + twoDigits(date.day()) + u'/' +
           fourDigits(date.year()) + u'\'';
}

QString sqlTime(const QTime& time) {
    if (!time.isValid()) return {};
    return u'\'' + formatTime(time) + u'\'';
}

QString sqlTimestamp(const QDateTime& timestamp) {
    if (!timestamp.isValid()) return {};
    const QDate d = timestamp.date();
    return u'\'' + twoDigits(d.month()) + u'/' + twoDigits(d.day()) + u'/' + fourDigits(d.year()) +
           u' ' + formatTime(timestamp.time()) + u'\'';
}

QString formatValue(const QVariant& v) {
    // Both an invalid variant and a typed null give the empty string.
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            // decimals -1 writes as many decimals as needed, with no grouping.
            return formatNumber(v.toDouble(), -1);
        case QMetaType::QDate:
            return formatDate(v.toDate());
        case QMetaType::QTime:
            return formatTime(v.toTime());
        case QMetaType::QDateTime:
            return formatTimestamp(v.toDateTime());
        default:
            // Integers, strings and other types use QVariant::toString, so integers appear without
            // thousands separators.
            return v.toString();
    }
}

}  // namespace qg::Formats
