// The batch line output: the bytes made straight from a value are the bytes of the
// general path (the value's text in the system's formats, then cleaned), value by value.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <sstream>

#include "core/batch/UscitaRighe.h"
#include "fb/Value.h"

using namespace qg;

namespace {

TEST(UscitaRigheTest, ValuesComeOutAsTheGeneralPathWritesThem) {
    const std::vector<fb::Value> valori = {
        fb::Value(),
        fb::Value(int64_t(0)),
        fb::Value(int64_t(-9223372036854775807LL - 1)),
        fb::Value(fb::Decimal{-1250, 2}),
        fb::Value(fb::Decimal{5, 2}),
        fb::Value(fb::Decimal{-5, 3}),
        fb::Value(fb::Decimal{123456789012345678LL, 4}),
        fb::Value(fb::Decimal{42, 0}),
        fb::Value(0.1),
        fb::Value(-0.0),
        fb::Value(1.0 / 3.0),
        fb::Value(1e20),
        fb::Value(1.5e-7),
        fb::Value(123456789012345678.0),
        fb::Value(std::numeric_limits<double>::infinity()),
        fb::Value(std::nan("")),
        fb::Value(fb::Date{2023, 12, 31}),
        fb::Value(fb::Date{1, 1, 1}),
        fb::Value(fb::Time{7, 5, 9}),
        fb::Value(fb::Timestamp{{2020, 1, 1}, {23, 59, 58}}),
        fb::Value(std::string("plain")),
        fb::Value(std::string("a;b\r\nc\nd\re;")),
        fb::Value(std::string("Citt\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x98\x80")),
        fb::Value(std::string("bad \xC3 utf-8 \xFF;")),
        fb::Value(std::string("\xEF\xBB\xBF" "bom")),
        fb::Value(fb::Blob{"memo;\r\nriga", true}),
        fb::Value(fb::Blob{std::string("\x00\x01", 2), false}),
        fb::Value(true),
    };
    for (const fb::Value& v : valori) {
        std::string diretto;
        UscitaRighe::appendi(diretto, v);
        EXPECT_EQ(diretto, UscitaRighe::pulito(UscitaRighe::testo(v)).toUtf8().toStdString())
            << v.asString();
    }
}

TEST(UscitaRigheTest, ATimestampInTheHourSummerTimeSkipsKeepsItsFields) {
    // 29 March 2020, 02:30 does not exist in Italy's local time: written as stored.
    const QByteArray prima = qgetenv("TZ");
    const bool cera = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Rome");
    tzset();
    std::string out;
    UscitaRighe::appendi(out, fb::Value(fb::Timestamp{{2020, 3, 29}, {2, 30, 0}}));
    if (cera)
        qputenv("TZ", prima);
    else
        qunsetenv("TZ");
    tzset();
    EXPECT_EQ(out, "29/03/2020 02:30:00");
}

}  // namespace
