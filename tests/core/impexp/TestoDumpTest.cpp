// The text of an SQL dump without a database: literals written and read back byte for
// byte, the older format's rules, numbers and dates, the lines that are data and those
// that are not, and the file names proposed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "core/impexp/RigaInsert.h"
#include "core/impexp/SceltaFileDump.h"
#include "core/impexp/TestoDump.h"

#include "../common/QtPrinters.h"

using namespace qg;
using Tipo = LetteraleDump::Tipo;

namespace {

// Runs appendiTesto on an empty buffer, so each case compares the whole written literal, including
// its surrounding quotes.
QByteArray scritto(QByteArrayView testo) {
    QByteArray r;
    TestoDump::appendiTesto(r, testo);
    return r;
}

// Defaults to Versione2. On a refused line, the failure shows the line and the reason leggi gave.
// The row is still returned, so the caller's own checks go on and report what is missing.
RigaInsert letta(const QByteArray& riga, FormatoDump formato = FormatoDump::Versione2) {
    RigaInsert r;
    QString motivo;
    EXPECT_TRUE(r.leggi(riga, formato, &motivo)) << riga.toStdString() << ": "
                                                 << motivo.toStdString();
    return r;
}

// Each case is written, then wrapped in an INSERT and read back. The expected result is one Testo
// literal holding exactly the original bytes. Quotes are doubled, backslashes doubled, and CR and
// LF become two-character escapes. So "a\r\nb" becomes 'a\r\nb', with a literal backslash-r and
// backslash-n. The high bytes in the last case pass through unchanged in both directions.
TEST(TestoDumpTest, TextIsEscapedAndReadBackByteForByte) {
    struct Caso {
        QByteArray testo, scritto;
    };
    const Caso casi[] = {
        {"L'anno", "'L''anno'"},
        {"a\r\nb", "'a\\r\\nb'"},
        {"a\rb", "'a\\rb'"},
        {"a\nb", "'a\\nb'"},
        {"\n\r", "'\\n\\r'"},
        {"c:\\dati", "'c:\\\\dati'"},
        {"\\r\\n", "'\\\\r\\\\n'"},
        {"fine\\", "'fine\\\\'"},
        {"\\'", "'\\\\'''"},
        {"", "''"},
        {"L\xB4" "anno \x80", "'L\xB4" "anno \x80'"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.scritto.toStdString());
        EXPECT_EQ(scritto(c.testo), c.scritto);
        // The reader gets exactly what the writer produced, so any asymmetry between the two shows
        // up here.
        const RigaInsert r = letta("INSERT INTO T VALUES(" + c.scritto + ");");
        ASSERT_EQ(r.valori().size(), 1u);
        EXPECT_EQ(r.valori()[0].tipo, Tipo::Testo);
        EXPECT_EQ(r.valori()[0].byte, c.testo);
    }
}

// Under Precedente, only the pair backslash-r backslash-n becomes CR LF. A lone "\n" stays as two
// characters, high bytes pass through, and a doubled quote still collapses to one.
TEST(TestoDumpTest, TheOlderFormatOnlyTurnsBackslashRBackslashNIntoCrLf) {
    EXPECT_EQ(TestoDump::testoLetterale("a\\r\\nb", FormatoDump::Precedente), "a\r\nb");
    EXPECT_EQ(TestoDump::testoLetterale("c:\\dati\\nuovi", FormatoDump::Precedente),
              "c:\\dati\\nuovi");
    EXPECT_EQ(TestoDump::testoLetterale("L\xB4" "anno", FormatoDump::Precedente), "L\xB4" "anno");
    EXPECT_EQ(TestoDump::testoLetterale("L''anno", FormatoDump::Precedente), "L'anno");
    // The same text under the current rules.
    EXPECT_EQ(TestoDump::testoLetterale("c:\\dati\\nuovi", FormatoDump::Versione2),
              "c:\\dati\nuovi");
}

TEST(TestoDumpTest, NumbersDatesAndTimes) {
    // Runs one appender on a fresh buffer and returns what it wrote.
    const auto testo = [](auto f) {
        QByteArray r;
        f(r);
        return r;
    };
    // Doubles are written in their shortest round-trip form: 0.1 gives "0.1" and 1e-300 keeps
    // exponent notation. The float overload is shortest for float, so 0.1f also gives "0.1".
    EXPECT_EQ(testo([](QByteArray& r) { TestoDump::appendiDouble(r, 0.1); }), "0.1");
    EXPECT_EQ(testo([](QByteArray& r) { TestoDump::appendiDouble(r, 1e-300); }), "1e-300");
    EXPECT_EQ(testo([](QByteArray& r) { TestoDump::appendiDouble(r, -1.5); }), "-1.5");
    EXPECT_EQ(testo([](QByteArray& r) { TestoDump::appendiFloat(r, 0.1f); }), "0.1");
    // INT64_MIN is printed in full, so the minus sign and the magnitude do not overflow.
    EXPECT_EQ(testo([](QByteArray& r) { TestoDump::appendiIntero(r, INT64_MIN); }),
              "-9223372036854775808");
    // Both date orders are zero-padded with slashes. Firebird writes month/day/year as
    // "01/31/2024"; MySql writes year/month/day as "2024/01/31".
    const fb::Date d{2024, 1, 31};
    EXPECT_EQ(testo([&](QByteArray& r) { TestoDump::appendiData(r, d, FormatoDate::Firebird); }),
              "01/31/2024");
    EXPECT_EQ(testo([&](QByteArray& r) { TestoDump::appendiData(r, d, FormatoDate::MySql); }),
              "2024/01/31");
    // The fourth field is in ten-thousandths of a second, and trailing zeros of the fraction are
    // dropped. So 5000 gives ".5", 1 gives ".0001", and 0 gives no fraction at all.
    const std::pair<fb::Time, QByteArray> ore[] = {
        {{0, 0, 0, 0}, "00:00:00"},
        {{12, 34, 56, 5000}, "12:34:56.5"},
        {{1, 2, 3, 1}, "01:02:03.0001"},
        {{23, 59, 59, 9999}, "23:59:59.9999"},
    };
    for (const auto& [ora, atteso] : ore)
        EXPECT_EQ(testo([&](QByteArray& r) { TestoDump::appendiOra(r, ora); }), atteso);

    // The shortest text of any double reads back as the same double.
    std::mt19937_64 caso(7);
    for (int i = 0; i < 2000; ++i) {
        uint64_t bit = caso();
        double x;
        std::memcpy(&x, &bit, sizeof x);
        if (!std::isfinite(x)) continue;
        QByteArray t;
        TestoDump::appendiDouble(t, x);
        const auto y = TestoDump::leggiDouble(t);
        ASSERT_TRUE(y) << t.toStdString();
        ASSERT_EQ(std::memcmp(&x, &*y, sizeof x), 0) << t.toStdString();
    }
    // leggiDouble accepts a leading plus. It refuses a decimal comma, trailing space and empty
    // input, so the whole text must be a number.
    EXPECT_EQ(TestoDump::leggiDouble("+2.5"), 2.5);
    EXPECT_FALSE(TestoDump::leggiDouble("2,5"));
    EXPECT_FALSE(TestoDump::leggiDouble("1.5 "));
    EXPECT_FALSE(TestoDump::leggiDouble(""));
}

TEST(RigaInsertTest, WellFormedInsertLinesAreReadWithTheirLiterals) {
    // Each literal kind is checked: a quoted number stays Testo, and unquoted numbers keep their
    // own text ("-1.5e3", ".5"). The hex x'00fF' is read in either case as the two bytes 0x00
    // 0xFF, and '' is an empty Testo distinct from NULL.
    RigaInsert r = letta("INSERT INTO T VALUES('1','L''anno',NULL,-1.5e3,x'00fF',.5,'');");
    EXPECT_EQ(r.tabella(), "T");
    ASSERT_EQ(r.valori().size(), 7u);
    const std::pair<Tipo, QByteArray> attesi[] = {
        {Tipo::Testo, "1"},       {Tipo::Testo, "L'anno"},         {Tipo::Null, ""},
        {Tipo::Numero, "-1.5e3"}, {Tipo::Binario, QByteArray("\0\xFF", 2)},
        {Tipo::Numero, ".5"},     {Tipo::Testo, ""}};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(r.valori()[i].tipo, attesi[i].first) << i;
        EXPECT_EQ(r.valori()[i].byte, attesi[i].second) << i;
    }
    // Keywords are case-insensitive, and spaces around the parentheses, commas, semicolon and line
    // ends are allowed. An unquoted table name is upper-cased.
    r = letta("  insert into clienti values ( '1' , null ) ;  ");
    EXPECT_EQ(r.tabella(), "CLIENTI");
    EXPECT_EQ(r.valori().size(), 2u);
    // A quoted name keeps its case, and doubled quotes inside it collapse to one.
    r = letta("INSERT INTO \"Mia \"\"Tabella\"\"\" VALUES('1');");
    EXPECT_EQ(r.tabella(), "Mia \"Tabella\"");
}

TEST(RigaInsertTest, AnythingButOneInsertOfLiteralsIsRefused) {
    // The refused lines include: a second statement, comments, other statements, a missing
    // semicolon, an unterminated string, expressions, a subquery, a function call, NULLX, an odd
    // or non-hex hex literal, empty VALUES, a column list, INSERT SELECT, an empty quoted name and
    // a missing space after INTO.
    const char* righe[] = {
        "INSERT INTO T VALUES('1');DELETE FROM T;",
        "INSERT INTO T VALUES('1' /* ,'2' */);",
        "DELETE FROM T WHERE NOTE<>'INSERT INTO '",
        "INSERT INTO T VALUES('1'); -- commento",
        "INSERT INTO T VALUES('1')",
        "INSERT INTO T VALUES('1);",
        "INSERT INTO T VALUES(1+1);",
        "INSERT INTO T VALUES((SELECT MAX(ID) FROM U));",
        "INSERT INTO T VALUES(GEN_ID(G, 1));",
        "INSERT INTO T VALUES(NULLX);",
        "INSERT INTO T VALUES(x'0');",
        "INSERT INTO T VALUES(x'0G');",
        "INSERT INTO T VALUES();",
        "INSERT INTO T (A) VALUES('1');",
        "INSERT INTO T SELECT * FROM U;",
        "INSERT INTO \"\" VALUES('1');",
        "INSERT INTOT VALUES('1');",
        "UPDATE T SET A = 1;",
        "EXECUTE BLOCK AS BEGIN END",
    };
    for (const char* riga : righe) {
        RigaInsert r;
        QString motivo;
        EXPECT_FALSE(r.leggi(riga, FormatoDump::Versione2, &motivo)) << riga;
        // Every refusal reports the same kRigaNonValida text, whatever the cause.
        EXPECT_EQ(motivo, RigaInsert::kRigaNonValida) << riga;
    }
}

TEST(TestoDumpTest, SectionHeadersAreLinesThatBeginWithTheHeader) {
    // The header counts only at the start of a line. The rest of the line, with trailing spaces
    // trimmed, is the table name, and the same words inside an INSERT literal are not a header.
    EXPECT_EQ(TestoDump::tabellaSezione("-- Dump dei dati per la tabella CLIENTI"), "CLIENTI");
    EXPECT_EQ(TestoDump::tabellaSezione("-- Dump dei dati per la tabella Mia Tabella "),
              "Mia Tabella");
    EXPECT_FALSE(TestoDump::tabellaSezione(
        "INSERT INTO T VALUES('-- Dump dei dati per la tabella X');"));
    // A line of only spaces, or one whose first non-space text is "--", is skippable.
    EXPECT_TRUE(TestoDump::commentoOVuota("   "));
    EXPECT_TRUE(TestoDump::commentoOVuota("  -- nota"));
    EXPECT_FALSE(TestoDump::commentoOVuota("DELETE FROM T"));
}

TEST(SceltaFileDumpTest, TheNameKeepsItsCaseAndGetsTheDumpExtension) {
    // A trailing .fdb or .gdb, in any case, is replaced by ".SQL", and a name with no extension
    // gets ".SQL" appended. An existing .sql is kept, and only the last extension is looked at, so
    // "copia.fdb.txt" is unchanged and the bare "fdb" is a name.
    const std::pair<QString, QString> casi[] = {
        {"Archivio.fdb", "Archivio.SQL"}, {"ARCHIVIO.GDB", "ARCHIVIO.SQL"},
        {"ditta.Fdb", "ditta.SQL"},       {"dump", "dump.SQL"},
        {"dump.sql", "dump.sql"},         {"copia.fdb.txt", "copia.fdb.txt"},
        {"fdb", "fdb.SQL"},
    };
    for (const auto& [nome, atteso] : casi) EXPECT_EQ(SceltaFileDump::nomeDump(nome), atteso);
    // fileProposto keeps the directory and changes only the file name.
    EXPECT_EQ(SceltaFileDump::fileProposto("/dati/ditta1/Archivio.fdb"),
              "/dati/ditta1/Archivio.SQL");
}

}  // namespace
