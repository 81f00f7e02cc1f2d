// Text forms of Paradox values and the code page conversion.
#include <gtest/gtest.h>

#include "paradox/Cp1252.h"
#include "paradox/FieldText.h"

using namespace px;

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // Bytes 1 to 255; byte 0 is left out.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
    EXPECT_EQ(cp1252ToUtf8("\x80 \xE0\xE8\xEC\xF2\xF9 \x92"), "€ àèìòù ’");
    // Outside the code page, and broken UTF-8.
    EXPECT_EQ(utf8ToCp1252("a€b✓c"), "a\x80" "b?c");
    // A lead byte with no continuation at the end becomes '?'.
    EXPECT_EQ(utf8ToCp1252("x\xC3"), "x?");
    // 0xE0 followed by '(' is an invalid sequence, so it becomes '?' and '(' is kept; the stray
    // continuation 0xA1 becomes another '?'.
    EXPECT_EQ(utf8ToCp1252("\xE0\x28\xA1y"), "?(?y");
}

TEST(FieldText, NumbersAndDatesBothWays) {
    EXPECT_EQ(formatNumber(1234.5), "1234.5");
    EXPECT_EQ(formatNumber(0.1), "0.1");
    EXPECT_EQ(formatNumber(-0.0), "0");
    EXPECT_EQ(formatNumber(1e20), "100000000000000000000");
    EXPECT_EQ(formatNumber(12), "12");

    // Spaces are trimmed and a comma is accepted as the decimal point; exponents, a second
    // separator, trailing letters and inner spaces are rejected.
    EXPECT_EQ(parseNumber(" 12,50 "), 12.5);
    EXPECT_EQ(parseNumber("-.5"), -0.5);
    for (const char* bad : {"", "-", "1.2.3", "1,2,3", "1e5", "12a", "1 000"}) {
        EXPECT_FALSE(parseNumber(bad).has_value()) << bad;
    }
    // An integer may carry a zero fraction but not a non-zero one.
    EXPECT_EQ(parseInteger("12,00"), 12);
    EXPECT_FALSE(parseInteger("12,5").has_value());

    EXPECT_EQ(normalizeBcd("+0012.50"), "12.50");
    EXPECT_EQ(normalizeBcd("-.5"), "-0.5");
    EXPECT_EQ(normalizeBcd("-000.00"), "0.00");

    auto day = parseDate("01/01/1899");
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(formatDate(*day), "1899-01-01");
    EXPECT_EQ(parseDate("1899-01-01"), day);
    EXPECT_EQ(*parseDate("0001-01-01"), 1);
    // 2023 is not a leap year, so 29 February is rejected.
    for (const char* bad : {"2023-02-29", "32/01/2024", "2024-1-1x", "24/1/24", ""}) {
        EXPECT_FALSE(parseDate(bad).has_value()) << bad;
    }
    EXPECT_EQ(formatTime(*parseTime("7:05")), "07:05:00");
    EXPECT_EQ(formatTime(*parseTime("23:59:59.5")), "23:59:59.500");
    EXPECT_EQ(formatTimestamp(*parseTimestamp("31/12/2024 23:59:59")), "2024-12-31 23:59:59");
    EXPECT_EQ(formatTimestamp(*parseTimestamp("2024-12-31")), "2024-12-31 00:00:00");
    EXPECT_EQ(parseLogical("si"), true);
    EXPECT_EQ(parseLogical("No"), false);
    EXPECT_FALSE(parseLogical("forse").has_value());
}
