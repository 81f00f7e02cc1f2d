// Values as the XML documents write and read them, and the names an element may have.
#include <gtest/gtest.h>

#include "core/xml/TestoXml.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Writes the value through TestoXml::scrivi into an empty string and records a test failure,
// showing the value, when scrivi reports that it cannot write it; the text is returned either way.
std::string scritto(const fb::Value& v) {
    std::string out;
    EXPECT_TRUE(TestoXml::scrivi(out, v)) << v.asString();
    return out;
}

// Builds the column type that leggi is given; scale defaults to 0 and nullable to true, so only
// the decimal and not-null cases need to pass them.
fb::ColumnType tipo(fb::Kind k, int scala = 0, bool nullable = true) {
    fb::ColumnType t;
    t.kind = k;
    t.scale = scala;
    t.nullable = nullable;
    return t;
}

TEST(TestoXmlTest, TextIsEscapedAndWhatXmlCannotCarryIsRefused) {
    EXPECT_EQ(scritto(fb::Value("a<b&c>d")), "a&lt;b&amp;c&gt;d");
    // A carriage return becomes a character reference so that it survives the XML parser's
    // line-end handling; newline and tab stay literal.
    EXPECT_EQ(scritto(fb::Value("riga\r\nriga\n\tfine")), "riga&#13;\nriga\n\tfine");
    EXPECT_EQ(scritto(fb::Value("l'è \"´\" €")), "l'è \"´\" €");
    // A blob whose second member is true is written exactly as a string would be.
    EXPECT_EQ(scritto(fb::Value(fb::Blob{"memo <x>", true})), "memo &lt;x&gt;");
    // Each of these byte strings must make scriviTesto return false instead of producing text.
    for (const char* rifiutato : {"a\x01" "b", "\x0b", "\xef\xbf\xbe", "\xef\xbf\xbf", "\xe8 latin1",
                                  "\xed\xa0\x80"}) {
        std::string out;
        EXPECT_FALSE(TestoXml::scriviTesto(out, rifiutato)) << rifiutato;
    }
    std::string out;
    // A blob with the flag false and control bytes in it cannot be written.
    EXPECT_FALSE(TestoXml::scrivi(out, fb::Value(fb::Blob{std::string("\x00\x01", 2), false})));
}

TEST(TestoXmlTest, ValuesInTheSystemsFormatsAndBack) {
    const struct {
        fb::Value valore;
        fb::ColumnType tipo;
        const char* testo;
    } casi[] = {
        {fb::Value(int64_t(-1234567890123)), tipo(fb::Kind::BigInt), "-1234567890123"},
        {fb::Value(fb::Decimal{-1250, 2}), tipo(fb::Kind::Integer, 2), "-12,50"},
        {fb::Value(fb::Decimal{5, 4}), tipo(fb::Kind::BigInt, 4), "0,0005"},
        {fb::Value(1.5), tipo(fb::Kind::Double), "1,5"},
        {fb::Value(fb::Date{2024, 12, 31}), tipo(fb::Kind::Date), "31/12/2024"},
        {fb::Value(fb::Time{7, 5, 9, 0}), tipo(fb::Kind::Time), "07:05:09"},
        {fb::Value(fb::Timestamp{{2024, 1, 2}, {10, 20, 30, 0}}), tipo(fb::Kind::Timestamp),
         "02/01/2024 10:20:30"},
        {fb::Value(true), tipo(fb::Kind::Boolean), "True"},
        {fb::Value(false), tipo(fb::Kind::Boolean), "False"},
        {fb::Value("D'Angelo"), tipo(fb::Kind::Varchar), "D'Angelo"},
        {fb::Value(fb::Blob{"a\r\nb", true}), tipo(fb::Kind::TextBlob), "a&#13;\nb"},
    };
    // Each case must write to its text and, except for blobs, read back through its column type to
    // an equal value. In these formats decimals use a comma, dates are day/month/year and booleans
    // are True/False. For example, Decimal{-1250, 2} is -12.50 and is written "-12,50".
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(scritto(c.valore), c.testo);
        // The blob's table text holds the escaped form, so its read-back is checked below with the
        // carriage return as a plain character.
        if (c.valore.kind() != fb::Value::Kind::Blob)
            EXPECT_EQ(TestoXml::leggi(QString::fromUtf8(c.testo), c.tipo), c.valore);
    }
    EXPECT_EQ(TestoXml::leggi("a\r\nb", tipo(fb::Kind::TextBlob)),
              fb::Value(fb::Blob{"a\r\nb", true}));
}

TEST(TestoXmlTest, AnEmptyElementIsNullButInATextColumnThatCannotBe) {
    const struct {
        fb::ColumnType tipo;
        fb::Value atteso;
    } casi[] = {
        {tipo(fb::Kind::Varchar), fb::Value()},
        {tipo(fb::Kind::Varchar, 0, false), fb::Value(std::string())},
        {tipo(fb::Kind::TextBlob, 0, false), fb::Value(fb::Blob{"", true})},
        {tipo(fb::Kind::Integer, 0, false), fb::Value()},
        {tipo(fb::Kind::Date), fb::Value()},
    };
    // An empty element reads as null; only a text column that is not nullable gives an empty
    // string or an empty text blob instead. A not-null integer still reads as null.
    for (const auto& c : casi) EXPECT_EQ(TestoXml::leggi("", c.tipo), c.atteso);
    // Each text is malformed for its kind, for example a day that February does not have, so leggi
    // returns an empty optional rather than a value.
    for (const auto& [testo, k] : {std::pair{"12a", fb::Kind::Integer}, {"1.5", fb::Kind::Integer},
                                   {"31/02/2024", fb::Kind::Date}, {"forse", fb::Kind::Boolean},
                                   {"1,2,3", fb::Kind::Double}})
        EXPECT_FALSE(TestoXml::leggi(testo, tipo(k)).has_value()) << testo;
}

TEST(TestoXmlTest, NamesAnElementMayHave) {
    // Accepted names may start with a letter, including an accented one, or an underscore, and may
    // go on with digits, dots and hyphens; a leading XML is accepted too.
    for (const char* n : {"CODICE", "_X", "NOME_2", "A.B-C", "CITTÀ", "XMLDATI"})
        EXPECT_TRUE(TestoXml::nomeElemento(QString::fromUtf8(n))) << n;
    // Rejected are the empty name, a space, a leading digit or hyphen, a colon and a dollar sign.
    for (const char* n : {"", "NOTA LIBERA", "1CAMPO", "A:B", "PREZZO$", "-A"})
        EXPECT_FALSE(TestoXml::nomeElemento(QString::fromUtf8(n))) << n;
}

}  // namespace
