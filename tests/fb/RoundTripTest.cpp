// Every Firebird 3 type written through parameters and read back.
#include <gtest/gtest.h>

#include <limits>

#include "fb/Error.h"
#include "support/TempDatabase.h"

using namespace fb;

namespace {

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // gtest builds a new fixture, and so a new TempDatabase, for every TEST_F, so each test
        // gets an empty T and id restarts at 0. Only ID is NOT NULL, so a row can carry a single
        // value.
        t.exec(R"(CREATE TABLE T (
            ID INTEGER NOT NULL PRIMARY KEY,
            SM SMALLINT, IN1 INTEGER, BI BIGINT,
            N184 NUMERIC(18,4), N92 NUMERIC(9,2), D152 DECIMAL(15,2), N41 NUMERIC(4,1),
            FL FLOAT, DB DOUBLE PRECISION,
            DT DATE, TM TIME, TS TIMESTAMP,
            CH CHAR(5), VC VARCHAR(40), BO BOOLEAN,
            BT BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE BINARY,
            OCT VARCHAR(8) CHARACTER SET OCTETS);)");
    }
    // Inserts v into one column of a new row, then reads it back on the same transaction:
    // commitRetaining makes the insert permanent but leaves tr open for the SELECT, and commit
    // ends it. EXPECT is used instead of ASSERT because gtest's ASSERT macros only compile in
    // functions returning void.
    Value roundTrip(const std::string& column, const Value& v) {
        Transaction tr(t.db());
        Statement ins(t.db(), tr);
        ins.setSql("INSERT INTO T (ID, " + column + ") VALUES (:ID, :V)");
        // Pre-increment gives every call a new primary key, 1, 2, 3 and so on.
        ins.param("ID").setInt(++id);
        ins.param("V").setValue(v);
        ins.execute();
        EXPECT_EQ(ins.rowsAffected(), 1);
        tr.commitRetaining();
        Statement sel(t.db(), tr);
        sel.setSql("SELECT " + column + " FROM T WHERE ID = :ID");
        sel.param("ID").setInt(id);
        sel.execute();
        EXPECT_FALSE(sel.eof());
        // The first row is current right after execute, so it is read without next(); next()
        // returning false then shows exactly one row matched.
        Value r = sel.field(0).value();
        EXPECT_FALSE(sel.next());
        tr.commit();
        return r;
    }
    qgtest::TempDatabase t;
    int id = 0;
};

TEST_F(RoundTrip, NumbersKeepTheirExactValue) {
    const int64_t max = std::numeric_limits<int64_t>::max();
    const int64_t min = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(roundTrip("SM", int64_t(-32768)), Value(int64_t(-32768)));
    EXPECT_EQ(roundTrip("IN1", int64_t(2147483647)), Value(int64_t(2147483647)));
    EXPECT_EQ(roundTrip("BI", max), Value(max));
    EXPECT_EQ(roundTrip("BI", min), Value(min));
    // Decimal{max, 4} is the int64 maximum 9223372036854775807 with four decimals, so the point
    // goes before the last four digits.
    EXPECT_EQ(roundTrip("N184", Decimal{max, 4}).asString(), "922337203685477.5807");
    EXPECT_EQ(roundTrip("N184", Decimal{min, 4}).asString(), "-922337203685477.5808");
    EXPECT_EQ(roundTrip("N184", Decimal{1, 4}).asString(), "0.0001");
    EXPECT_EQ(roundTrip("N92", Decimal{-1250, 2}).asString(), "-12.50");
    EXPECT_EQ(roundTrip("D152", Decimal{123456789012345, 2}).asString(), "1234567890123.45");
    EXPECT_EQ(roundTrip("N41", Decimal{-9999, 1}).asString(), "-999.9");
    // A text "12.5" reaches a NUMERIC column exactly; an integer is scaled.
    EXPECT_EQ(roundTrip("N92", "12.5").asString(), "12.50");
    EXPECT_EQ(roundTrip("N184", int64_t(7)).asString(), "7.0000");
    // FL is single precision, so its value is narrowed to float before comparing; 1.5 is exactly
    // representable, while DOUBLE_EQ tolerates a few units in the last place.
    EXPECT_DOUBLE_EQ(roundTrip("DB", 0.1).asDouble(), 0.1);
    EXPECT_FLOAT_EQ(float(roundTrip("FL", 1.5).asDouble()), 1.5f);
}

TEST_F(RoundTrip, DatesAndTimesKeepFractions) {
    // A leap day, then the first and last dates tested.
    Date d{2024, 2, 29};
    EXPECT_EQ(roundTrip("DT", d), Value(d));
    EXPECT_EQ(roundTrip("DT", Date{1, 1, 1}), Value(Date{1, 1, 1}));
    EXPECT_EQ(roundTrip("DT", Date{9999, 12, 31}), Value(Date{9999, 12, 31}));
    Time tm{23, 59, 58, 1234};
    EXPECT_EQ(roundTrip("TM", tm), Value(tm));
    Timestamp ts{{1999, 12, 31}, {13, 5, 7, 9999}};
    EXPECT_EQ(roundTrip("TS", ts), Value(ts));
    EXPECT_EQ(formatTimestamp(ts), "1999-12-31 13:05:07.9999");
}

TEST_F(RoundTrip, TextBooleanAndNulls) {
    EXPECT_EQ(roundTrip("VC", "O'Brien ´x´").asString(), "O'Brien ´x´");
    EXPECT_EQ(roundTrip("CH", "ab").asString(), "ab   ");  // CHAR keeps its padding
    EXPECT_EQ(roundTrip("VC", "").asString(), "");
    EXPECT_EQ(roundTrip("BO", true), Value(true));
    EXPECT_EQ(roundTrip("BO", false), Value(false));
    // An empty Value must come back as SQL NULL for every listed type; streaming col names the
    // column on failure.
    for (const char* col : {"SM", "N184", "DT", "TS", "VC", "BO", "BT", "BB"})
        EXPECT_TRUE(roundTrip(col, Value()).isNull()) << col;
}

TEST_F(RoundTrip, BlobsOfAnySize) {
    std::string big;
    // Numbered lines with accented and euro characters are added until the text reaches 1 MiB.
    for (int i = 0; big.size() < 1024 * 1024; ++i) big += "riga " + std::to_string(i) + " àè€\n";
    Value text = roundTrip("BT", Blob{big, true});
    // ASSERT stops the test before blobIf() is dereferenced when it returns null.
    ASSERT_NE(text.blobIf(), nullptr);
    EXPECT_EQ(text.blobIf()->bytes, big);
    EXPECT_TRUE(text.blobIf()->text);

    // The length argument keeps the zero bytes that the plain char-pointer constructor would stop
    // at.
    std::string bin("\0\x01\xff\0\x80zz\0", 8);
    Value b = roundTrip("BB", Blob{bin, false});
    ASSERT_NE(b.blobIf(), nullptr);
    EXPECT_EQ(b.blobIf()->bytes, bin);
    EXPECT_EQ(roundTrip("OCT", std::string("\0\xff\x01", 3)).asString(), std::string("\0\xff\x01", 3));
}

TEST(Charset, AccentsSurviveThroughWin1252IntoNoneAndUtf8Columns) {
    const std::string s = "àèéìòù€´";
    for (const char* conn : {"WIN1252", "UTF8"}) {
        // Each pass creates a new database on a connection with the character set conn, so the
        // COUNT at the end sees only this pass's row.
        qgtest::TempDatabase t(conn);
        t.exec(R"(CREATE TABLE C (N VARCHAR(20) CHARACTER SET NONE,
                                  U VARCHAR(20) CHARACTER SET UTF8,
                                  W VARCHAR(20) CHARACTER SET WIN1252,
                                  B BLOB SUB_TYPE TEXT CHARACTER SET UTF8);)");
        {
            Transaction tr(t.db());
            Statement st(t.db(), tr);
            st.setSql("INSERT INTO C VALUES (:S, :S, :S, :S)");
            st.param("S").setString(s);
            st.execute();
            tr.commit();
        }
        // Read back through this connection and through a WIN1252 one.
        for (const char* readAs : {conn, "WIN1252"}) {
            auto db = t.attachAgain(readAs);
            Statement st(*db);
            st.setSql("SELECT N, U, W, B, OCTET_LENGTH(U) FROM C");
            st.execute();
            SCOPED_TRACE(std::string(conn) + " read as " + readAs);
            if (std::string(conn) == readAs) {  // NONE holds the writer's bytes
                EXPECT_EQ(st.field("N").asString(), s);
            }
            EXPECT_EQ(st.field("U").asString(), s);
            EXPECT_EQ(st.field("W").asString(), s);
            EXPECT_EQ(st.field("B").asString(), s);
            // s holds eight characters: six accented letters of two bytes each, a three-byte euro
            // sign and a two-byte accent, 17 bytes.
            EXPECT_EQ(st.field(4).asInt64(), 17);  // stored as real UTF-8
            st.close();
            db->defaultTransaction().commit();
        }
        // Parameters compare against stored text in the column's set.
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM C WHERE U = 'àèéìòù€´'"), "1");
    }
}

}  // namespace
