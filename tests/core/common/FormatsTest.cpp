/*
 * Pins down the formatting helpers, which use ',' for decimals and '.' for thousands whatever the
 * process locale. Dates are day/month/year for display and quoted month/day/year for SQL, and SQL
 * numbers use '.' as the decimal point. Parsing is checked against tables of accepted and refused
 * text, and exact decimals are checked at the edges of int64. The last test switches the C library
 * locale to show that the output stays the same.
 */
#include "core/common/Formats.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <clocale>
#include <functional>

using namespace qg;

namespace {

// One row of the formatNumber table; decimals -1 drops trailing zeros and the comma itself when
// nothing follows, as the rows 0.1 + 0.2 -> "0,3" and 100.0 -> "100" show.
struct NumberCase {
    double value;
    int decimals;
    bool thousands;
    const char* expected;
};

// The rows cover both signs and rounding carries: 999.995 becomes "1.000,00", gaining a thousands
// group. A negative value that rounds to zero must print without a sign.
TEST(Formats, FormatNumberTable) {
    const NumberCase cases[] = {
        {1234.56, 2, false, "1234,56"},
        {1234.56, 2, true, "1.234,56"},
        {1234567.891, 2, true, "1.234.567,89"},
        {-1234567.891, 0, true, "-1.234.568"},
        {0.5, 0, false, "1"},  // half away from zero
        {-0.5, 0, false, "-1"},
        {1.005, 2, false, "1,01"},  // rounded on 15 digits, as displayed
        {2.675, 2, false, "2,68"},
        {999.995, 2, true, "1.000,00"},
        {-0.001, 2, false, "0,00"},  // no "-0,00"
        {0.0, 3, false, "0,000"},
        {123.0, 0, true, "123"},
        {0.1 + 0.2, -1, false, "0,3"},
        {1.5, -1, false, "1,5"},
        {100.0, -1, false, "100"},
        {1e20, 0, true, "100.000.000.000.000.000.000"},
        {0.000123, -1, false, "0,000123"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Formats::formatNumber(c.value, c.decimals, c.thousands), QString(c.expected))
            << c.value << " decimals " << c.decimals;
    }
    // NaN prints as "NAN". formatCount groups an integer by thousands with no decimals and keeps
    // the sign in front.
    EXPECT_EQ(Formats::formatNumber(std::nan(""), 2), "NAN");
    EXPECT_EQ(Formats::formatCount(1234567), "1.234.567");
    EXPECT_EQ(Formats::formatCount(-999), "-999");
}

// fb::Decimal holds an integer and a scale, so {123456, 2} is 1234,56. Formatting works on the
// integer's digits, which is why INT64_MAX keeps its final 7 where a double could not.
TEST(Formats, FormatDecimalIsExact) {
    EXPECT_EQ(Formats::formatDecimal({123456, 2}), "1234,56");
    EXPECT_EQ(Formats::formatDecimal({123456, 2}, true), "1.234,56");
    EXPECT_EQ(Formats::formatDecimal({-5, 4}), "-0,0005");
    EXPECT_EQ(Formats::formatDecimal({42, 0}), "42");
    // A numeric second argument sets the decimals shown. -1,25 to one decimal rounds half away
    // from zero to -1,3, while 0,5 shown with three decimals gains zeros.
    EXPECT_EQ(Formats::formatDecimal({-125, 2}, 1), "-1,3");
    EXPECT_EQ(Formats::formatDecimal({5, 1}, 3), "0,500");
    // Beyond a double's precision.
    EXPECT_EQ(Formats::formatDecimal({INT64_MAX, 4}, true), "922.337.203.685.477,5807");
    EXPECT_EQ(Formats::formatDecimal({INT64_MIN, 0}), "-9223372036854775808");
    // The sql variants use '.' for decimals and no grouping. sqlNumber with a decimals count
    // rounds the same way: -0.25 to one place gives -0.3.
    EXPECT_EQ(Formats::sqlDecimal({-123456, 3}), "-123.456");
    EXPECT_EQ(Formats::sqlNumber(1234.5), "1234.5");
    EXPECT_EQ(Formats::sqlNumber(-0.25, 1), "-0.3");
}

// A '.' is accepted only as a separator between groups of exactly three digits with a digit before
// it. So "1234.56", ".123" and "1.23,4" are refused rather than read in another convention. An
// exponent needs digits, and a result beyond double range ("1e999") is refused.
TEST(Formats, ParseNumberTable) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"1.234,56", 1234.56},
        {"1234,56", 1234.56},
        {"-12,5", -12.5},
        {" 42 ", 42.0},
        {"+3", 3.0},
        {",5", 0.5},
        {"5,", 5.0},
        {"1.234.567", 1234567.0},
        {"1,5E3", 1500.0},
        {"2e-2", 0.02},
        {"0", 0.0},
        {"12,3,4", std::nullopt},
        {"1.23,4", std::nullopt},
        {"1234.56", std::nullopt},
        {".123", std::nullopt},
        {"1..234", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {",", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"1 234", std::nullopt},
        {"1E", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = Formats::parseNumber(QString::fromUtf8(c.text));
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        // Values are compared only when both sides have one; otherwise the has_value check above
        // has already decided the row.
        if (got && c.expected) {
            EXPECT_DOUBLE_EQ(*got, *c.expected) << c.text;
        }
    }
}

// parseDecimal scales to the requested decimals, rounding half away from zero: 0,125 at two
// decimals is 13 hundredths and -0,125 is -13. It refuses any value whose scaled integer does not
// fit in int64, as the inputs one past INT64_MAX show.
TEST(Formats, ParseDecimalIsExactAndRounds) {
    EXPECT_EQ(Formats::parseDecimal("1.234,56", 2), (fb::Decimal{123456, 2}));
    EXPECT_EQ(Formats::parseDecimal("0,125", 2), (fb::Decimal{13, 2}));
    EXPECT_EQ(Formats::parseDecimal("-0,125", 2), (fb::Decimal{-13, 2}));
    EXPECT_EQ(Formats::parseDecimal("7", 3), (fb::Decimal{7000, 3}));
    EXPECT_EQ(Formats::parseDecimal("1,5E2", 0), (fb::Decimal{150, 0}));
    EXPECT_EQ(Formats::parseDecimal("92233720368547758,07", 2), (fb::Decimal{INT64_MAX, 2}));
    EXPECT_EQ(Formats::parseDecimal("-9223372036854775808", 0), (fb::Decimal{INT64_MIN, 0}));
    EXPECT_FALSE(Formats::parseDecimal("9223372036854775808", 0));
    EXPECT_FALSE(Formats::parseDecimal("92233720368547758,08", 2));
    EXPECT_FALSE(Formats::parseDecimal("12,3,4", 2));
}

// formatDate pads the year to four digits and gives an empty string for an invalid date.
// parseTimestamp accepts a date alone and sets midnight.
TEST(Formats, DatesAndTimes) {
    EXPECT_EQ(Formats::formatDate(QDate(2023, 12, 31)), "31/12/2023");
    EXPECT_EQ(Formats::formatDate(QDate(5, 1, 2)), "02/01/0005");
    EXPECT_EQ(Formats::formatDate(QDate()), "");
    EXPECT_EQ(Formats::sqlDate(QDate(2023, 12, 31)), "'12/31/2023'");
    EXPECT_EQ(Formats::sqlTime(QTime(9, 5, 7)), "'09:05:07'");
    EXPECT_EQ(Formats::formatTime(QTime(23, 59, 0)), "23:59:00");
    const QDateTime ts(QDate(2024, 2, 29), QTime(10, 20, 30));
    EXPECT_EQ(Formats::formatTimestamp(ts), "29/02/2024 10:20:30");
    EXPECT_EQ(Formats::sqlTimestamp(ts), "'02/29/2024 10:20:30'");
    EXPECT_EQ(Formats::parseTimestamp("29/02/2024 10:20:30"), ts);
    EXPECT_EQ(Formats::parseTimestamp("29/02/2024"), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));

    struct Case {
        const char* text;
        QDate expected;
    };
    // Each row is day/month/year. A two-digit year of 99 lands in 1999 and 05 in 2005. Dates that
    // do not exist, ISO order, missing parts and trailing text give an invalid QDate.
    const Case cases[] = {
        {"31/12/2023", QDate(2023, 12, 31)},
        {"1/2/2024", QDate(2024, 2, 1)},
        {" 29/02/2024 ", QDate(2024, 2, 29)},
        {"31/12/99", QDate(1999, 12, 31)},
        {"01/01/05", QDate(2005, 1, 1)},
        {"31/02/2024", QDate()},
        {"29/02/2023", QDate()},
        {"32/01/2024", QDate()},
        {"12/13/2024", QDate()},
        {"2024-01-31", QDate()},
        {"31/12", QDate()},
        {"31/12/2023x", QDate()},
        {"", QDate()},
        {"aa/bb/cccc", QDate()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Formats::parseDate(QString::fromUtf8(c.text)), c.expected) << c.text;

    // parseTime accepts a one-digit hour and missing seconds, and refuses 24:00:00 and minute 61.
    EXPECT_EQ(Formats::parseTime("7:05"), QTime(7, 5));
    EXPECT_FALSE(Formats::parseTime("24:00:00").isValid());
    EXPECT_FALSE(Formats::parseTime("10:61").isValid());
}

// The C library's locale (Italian here, with its own separators) changes nothing.
TEST(Formats, IndependentOfProcessLocale) {
    // The sample runs each formatter and parser once and turns every result into text, so one list
    // comparison covers them all under both locales.
    const std::function<QStringList()> sample = [] {
        return QStringList{
            Formats::formatNumber(1234567.891, 2, true),
            Formats::formatNumber(0.1, -1),
            Formats::sqlNumber(1234.5),
            QString::number(Formats::parseNumber("1.234,56").value_or(-1), 'g', 17),
            Formats::formatDecimal({123456, 2}, true),
            Formats::formatDate(QDate(2023, 12, 31)),
            Formats::sqlDate(QDate(2023, 12, 31)),
            Formats::parseDate("31/12/2023").toString(Qt::ISODate),
        };
    };
    const QStringList inC = sample();
    // The locale name is copied into a std::string because the next setlocale call may overwrite
    // the returned text. It is restored before the checks so that later tests run in the original
    // locale.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "it_IT.UTF-8"), nullptr) << "locale it_IT.UTF-8 missing";
    const QStringList inItalian = sample();
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(inItalian, inC);
    // Checking two entries against literals keeps the test from passing when both locales give the
    // same wrong output.
    EXPECT_EQ(inC[0], "1.234.567,89");
    EXPECT_EQ(inC[2], "1234.5");
}

}  // namespace
