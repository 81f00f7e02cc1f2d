// Typed reads of a fetched row: each column's kind, and its value straight from the
// fetch buffer, never through text.
#include <gtest/gtest.h>

#include <limits>

#include "fb/Error.h"
#include "support/TempDatabase.h"

using namespace fb;

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(TypedRead, ExtremesOfBigintNumericAndDoubleComeBackExact) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE E (ID INTEGER, BI BIGINT, N NUMERIC(18,4), DB DOUBLE PRECISION);");
    struct Riga {
        int64_t bi;
        int64_t n;  // NUMERIC(18,4) as stored: ten-thousandths
        double db;
    };
    // Each row tests a limit: the int64 extremes and their neighbours, NUMERIC(18,4) at
    // 99999999999999.9999 and at the int64 limits themselves, and the largest, lowest, smallest
    // subnormal and negated smallest normal doubles, plus 0.1, which has no exact binary form.
    const std::vector<Riga> righe = {
        {kMax, 999999999999999999, std::numeric_limits<double>::max()},
        {kMin, -999999999999999999, std::numeric_limits<double>::lowest()},
        {kMax - 1, kMax, std::numeric_limits<double>::denorm_min()},
        {kMin + 1, kMin, 0.1},
        {0, 1, -std::numeric_limits<double>::min()},
    };
    {
        Transaction tr(t.db());
        Statement ins(t.db(), tr);
        ins.setSql("INSERT INTO E VALUES (:ID, :BI, :N, :DB)");
        // The same prepared insert runs once per row; ID keeps the vector's order for ORDER BY ID.
        for (size_t i = 0; i < righe.size(); ++i) {
            ins.param("ID").setInt(int(i));
            ins.param("BI").setInt64(righe[i].bi);
            ins.param("N").setDecimal(Decimal{righe[i].n, 4});
            ins.param("DB").setDouble(righe[i].db);
            ins.execute();
        }
        tr.commit();
    }
    Statement sel(t.db());
    sel.setSql("SELECT BI, N, DB FROM E ORDER BY ID");
    sel.execute();
    ASSERT_EQ(sel.field(0).type().kind, Kind::BigInt);
    EXPECT_EQ(sel.field(0).type().scale, 0);
    // NUMERIC(18,4) is reported as a BigInt kind with scale 4, and integer() returns the unscaled
    // count of ten-thousandths.
    ASSERT_EQ(sel.field(1).type().kind, Kind::BigInt);
    EXPECT_EQ(sel.field(1).type().scale, 4);
    ASSERT_EQ(sel.field(2).type().kind, Kind::Double);
    size_t i = 0;
    for (; !sel.eof(); sel.next(), ++i) {
        ASSERT_LT(i, righe.size());
        EXPECT_EQ(sel.field(0).integer(), righe[i].bi) << i;
        EXPECT_EQ(sel.field(1).integer(), righe[i].n) << i;
        // Compared with EXPECT_EQ, not DOUBLE_EQ: the double must come back exactly.
        EXPECT_EQ(sel.field(2).real(), righe[i].db) << i;
    }
    // Proves every row was read, no more and no fewer.
    EXPECT_EQ(i, righe.size());

    // Written as literals, parsed by the server: still exact.
    Statement lit(t.db());
    lit.setSql("SELECT CAST(99999999999999.9999 AS NUMERIC(18,4)),\n"
               " CAST(-99999999999999.9999 AS NUMERIC(18,4)),\n"
               " CAST(-9223372036854775808 AS BIGINT), CAST(9223372036854775807 AS BIGINT),\n"
               " CAST(1.7976931348623157e308 AS DOUBLE PRECISION) FROM RDB$DATABASE");
    lit.execute();
    // 99999999999999.9999 at scale 4 is the integer 999999999999999999.
    EXPECT_EQ(lit.field(0).integer(), 999999999999999999);
    EXPECT_EQ(lit.field(0).type().scale, 4);
    EXPECT_EQ(lit.field(1).integer(), -999999999999999999);
    // The server parses -9223372036854775808 into the int64 minimum.
    EXPECT_EQ(lit.field(2).integer(), kMin);
    EXPECT_EQ(lit.field(3).integer(), kMax);
    EXPECT_EQ(lit.field(4).real(), std::numeric_limits<double>::max());
}

TEST(TypedRead, EveryKindReadsItsOwnValue) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE K (S SMALLINT, I INTEGER, N92 NUMERIC(9,2), N41 NUMERIC(4,1),\n"
           " F FLOAT, D DATE, TM TIME, TS TIMESTAMP, C CHAR(5), V VARCHAR(10), BO BOOLEAN,\n"
           " BT BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE BINARY, O VARCHAR(4) CHARACTER SET OCTETS);\n"
           "INSERT INTO K VALUES (-32768, -2147483648, -1234567.89, -999.9, 1.5, '1858-11-16',\n"
           " '23:59:59.9999', '2024-02-29 12:34:56.0001', 'ab', 'però', TRUE,\n"
           " 'testo àè', x'00FF01', x'00FF2000');\n"
           "INSERT INTO K (S) VALUES (NULL);");
    Statement st(t.db());
    st.setSql("SELECT * FROM K ORDER BY S NULLS LAST");
    st.execute();
    // Looks the field up in st on each call, so after next() it reads the new current row.
    auto f = [&](const char* name) { return st.field(name); };

    // The kind follows storage, not the declared type: NUMERIC(9,2) reads as Integer, NUMERIC(4,1)
    // as SmallInt, and an OCTETS VARCHAR as Varchar flagged by isOctets().
    const std::vector<std::pair<const char*, Kind>> tipi = {
        {"S", Kind::SmallInt},  {"I", Kind::Integer},  {"N92", Kind::Integer},
        {"N41", Kind::SmallInt}, {"F", Kind::Float},    {"D", Kind::Date},
        {"TM", Kind::Time},      {"TS", Kind::Timestamp}, {"C", Kind::Char},
        {"V", Kind::Varchar},    {"BO", Kind::Boolean}, {"BT", Kind::TextBlob},
        {"BB", Kind::BinaryBlob}, {"O", Kind::Varchar},
    };
    for (const auto& [nome, kind] : tipi) EXPECT_EQ(f(nome).type().kind, kind) << nome;
    EXPECT_EQ(f("N92").type().scale, 2);
    EXPECT_EQ(f("N41").type().scale, 1);
    EXPECT_TRUE(f("O").type().isOctets());

    EXPECT_EQ(f("S").integer(), -32768);
    EXPECT_EQ(f("I").integer(), -2147483648LL);
    // -1234567.89 at scale 2 is -123456789; -999.9 at scale 1 is -9999.
    EXPECT_EQ(f("N92").integer(), -123456789);
    EXPECT_EQ(f("N41").integer(), -9999);
    EXPECT_EQ(f("F").real(), 1.5);
    EXPECT_EQ(f("D").date(), (Date{1858, 11, 16}));
    EXPECT_EQ(f("TM").time(), (Time{23, 59, 59, 9999}));
    // The fraction .0001 is 1 in ten-thousandths of a second.
    EXPECT_EQ(f("TS").timestamp(), (Timestamp{{2024, 2, 29}, {12, 34, 56, 1}}));
    EXPECT_EQ(f("C").bytes(), "ab   ");  // CHAR with its padding
    EXPECT_EQ(f("V").bytes(), "per\xF2");  // the connection's WIN1252 bytes
    std::string testo = "<";
    // appendText adds to what the string already holds, converting the WIN1252 bytes to UTF-8.
    f("V").appendText(testo);
    EXPECT_EQ(testo, "<però");
    EXPECT_TRUE(f("BO").boolean());
    // blob() gives the blob's contents; bytes() is refused for blobs, as checked below.
    EXPECT_EQ(f("BT").blob(), "testo àè");
    EXPECT_EQ(f("BB").blob(), std::string("\x00\xFF\x01", 3));
    std::string ottetti;
    // OCTETS bytes are appended unchanged, zero bytes included.
    f("O").appendText(ottetti);
    EXPECT_EQ(ottetti, std::string("\x00\xFF\x20\x00", 4));

    // A read that does not fit the kind fails instead of reinterpreting the bytes.
    EXPECT_THROW(f("V").integer(), Error);
    EXPECT_THROW(f("S").real(), Error);
    EXPECT_THROW(f("BT").bytes(), Error);
    EXPECT_THROW(f("D").timestamp(), Error);

    // NULLS LAST puts the row holding only NULLs second.
    ASSERT_TRUE(st.next());
    EXPECT_TRUE(f("S").isNull());
    EXPECT_TRUE(f("BT").isNull());
    EXPECT_FALSE(st.next());
}

TEST(Statement, ThousandsOfSameNamedColumnsAreNumberedInTurn) {
    qgtest::TempDatabase t;
    // A name already taken by an earlier column is skipped.
    Statement st(t.db());
    // Unquoted aliases are upper-cased, so a is A too; the third A skips A_1, already taken, and
    // becomes A_2, the fourth A_3.
    st.setSql("SELECT 1 AS A, 2 AS A_1, 3 AS A, 4 AS a FROM RDB$DATABASE");
    st.execute();
    ASSERT_EQ(st.fieldCount(), 4);
    EXPECT_EQ(st.fieldInfo(0).name, "A");
    EXPECT_EQ(st.fieldInfo(1).name, "A_1");
    EXPECT_EQ(st.fieldInfo(2).name, "A_2");
    EXPECT_EQ(st.fieldInfo(3).name, "A_3");

    const int n = 2000;
    std::string sql = "SELECT ";
    // 2000 columns all aliased X: the first keeps X, the rest get X_1 to X_1999 in order, so
    // X_1234 holds the literal 1234.
    for (int i = 0; i < n; ++i) sql += (i ? ", " : "") + std::to_string(i) + " AS X";
    sql += " FROM RDB$DATABASE";
    Statement molte(t.db());
    molte.setSql(sql);
    molte.execute();
    ASSERT_EQ(molte.fieldCount(), n);
    EXPECT_EQ(molte.fieldInfo(0).name, "X");
    EXPECT_EQ(molte.fieldInfo(1).name, "X_1");
    EXPECT_EQ(molte.fieldInfo(n - 1).name, "X_" + std::to_string(n - 1));
    EXPECT_EQ(molte.field("X_1234").integer(), 1234);
}

}  // namespace
