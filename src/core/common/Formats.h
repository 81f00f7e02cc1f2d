#pragma once
// The system's fixed formats. They never come from the process locale: the decimal
// separator is ",", the thousands separator ".", the short date "dd/MM/yyyy", and SQL
// literals are written with a decimal point, dates as 'mm/dd/yyyy' and times as
// 'hh:nn:ss'.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

#include "fb/Types.h"

namespace qg::Formats {

inline constexpr QChar kDecimalSeparator = u',';
inline constexpr QChar kThousandsSeparator = u'.';
inline constexpr QLatin1StringView kShortDateFormat{"dd/MM/yyyy"};

// Display numbers: "1.234,56". Rounds half away from zero on the value's 15
// significant digits, so 1.005 with two decimals gives "1,01". decimals < 0 writes as
// many decimals as the value needs (up to 15 significant digits). NaN and infinities
// give "NAN", "INF" and "-INF".
QString formatNumber(double value, int decimals, bool thousands = false);
// A whole count, "###,###,##0" in the system's notation: 1234567 -> "1.234.567".
QString formatCount(qint64 value);
// An exact scaled integer, written with exactly its scale in decimals.
QString formatDecimal(const fb::Decimal& value, bool thousands = false);
// Same, rounded half away from zero (or padded) to `decimals`.
QString formatDecimal(const fb::Decimal& value, int decimals, bool thousands = false);

// Reads "1.234,56", "-12,5", "1234", ",5", "1,5E3". Thousands separators are accepted
// only in whole groups of three ("1.234.567"); blanks around the number are ignored.
// Anything else ("12,3,4", "1.23,4", "abc", "") gives nothing.
std::optional<double> parseNumber(const QString& text);
// The same text read exactly, rounded half away from zero to `scale` decimals;
// nothing on malformed text or on overflow of 64 bits.
std::optional<fb::Decimal> parseDecimal(const QString& text, int scale);

// SQL numbers: a decimal point, no grouping ("1234.56", "-0.5").
QString sqlNumber(double value, int decimals = -1);
QString sqlDecimal(const fb::Decimal& value);

// "31/12/2023"; empty for an invalid date.
QString formatDate(const QDate& date);
// "31/12/2023" or "1/2/2024"; a two-digit year falls within 50 years of the current
// one. Impossible dates ("31/02/2024") and any other text give an invalid QDate.
QDate parseDate(const QString& text);
// "hh:nn:ss" (hours 00-23).
QString formatTime(const QTime& time);
// "10:20" or "10:20:30"; invalid QTime on anything else.
QTime parseTime(const QString& text);
// "31/12/2023 10:20:30".
QString formatTimestamp(const QDateTime& timestamp);
// A value of an in-memory table as the system shows it: numbers with "," and
// as many decimals as needed, dates dd/MM/yyyy, times, timestamps; "" for null.
QString formatValue(const QVariant& value);
// A date, optionally followed by a blank and a time.
QDateTime parseTimestamp(const QString& text);

// SQL literals, with their single quotes: "'12/31/2023'", "'10:20:30'",
// "'12/31/2023 10:20:30'".
QString sqlDate(const QDate& date);
QString sqlTime(const QTime& time);
QString sqlTimestamp(const QDateTime& timestamp);

}  // namespace qg::Formats
