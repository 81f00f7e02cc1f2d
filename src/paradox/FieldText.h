#pragma once
// The text forms of Paradox values, as the table layer gives and takes them.
//
//   numbers      a point as decimal separator, no thousands separator, no
//                exponent: "1234.5", "-0.25", "12"; Bcd keeps its declared
//                decimals ("12.50" in a field of 2 decimals)
//   date         "yyyy-mm-dd"
//   time         "hh:mm:ss", with ".zzz" only when the milliseconds are not 0
//   timestamp    "yyyy-mm-dd hh:mm:ss" (milliseconds as for time)
//   logical      "True" / "False"
//
// Parsing is more lenient: numbers take ',' or '.' as decimal separator;
// dates also take "dd/mm/yyyy"; logical values take True/False, T/F, S/N,
// Si/No, Y/N, Yes/No, 1/0 in any case.
#include <optional>
#include <string>
#include <string_view>

namespace px {

// Days as Paradox stores them: day 1 is 0001-01-01 of the Gregorian calendar.
std::string formatDate(long days);
std::optional<long> parseDate(std::string_view text);

// Milliseconds since midnight.
std::string formatTime(long milliseconds);
std::optional<long> parseTime(std::string_view text);

// Milliseconds since the start of day 0 (days * 86400000 + time).
std::string formatTimestamp(double milliseconds);
std::optional<double> parseTimestamp(std::string_view text);

std::string formatNumber(double value);
std::optional<double> parseNumber(std::string_view text);
// A whole number in the range of long long, also written "12.0" or "12,00".
std::optional<long long> parseInteger(std::string_view text);

// pxlib's BCD text ("+0012.50", "-.5") in the form above; and a number's text
// in the form pxlib stores ("-12.5"), or nothing when it is no number.
std::string normalizeBcd(std::string_view text);
std::optional<std::string> bcdFromText(std::string_view text);

std::optional<bool> parseLogical(std::string_view text);

std::string_view trimmed(std::string_view text) noexcept;

}  // namespace px
