/*
 * Tests the helpers that build SQL text. String literals and identifiers are quoted, padded
 * catalogue names are trimmed and system objects are recognised by their prefix. A straight quote
 * and SqlText::kAcute are treated as the same character when typed values are matched.
 */
#include "core/common/SqlText.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

using namespace qg;

namespace {

// The character, made into a string once, that the expectations below splice in.
const QString acute = QString(SqlText::kAcute);

TEST(SqlText, StringLiterals) {
    // Each quote is doubled inside the outer pair, so two quotes become six characters and the
    // empty string becomes ''.
    EXPECT_EQ(SqlText::quoteString("O'Brien"), "'O''Brien'");
    EXPECT_EQ(SqlText::quoteString("''"), "''''''");
    EXPECT_EQ(SqlText::quoteString(""), "''");
    // A system label swaps each apostrophe for the acute character instead of doubling it.
    EXPECT_EQ(SqlText::systemLabelLiteral("L'elenco dell'anno"),
              "'L" + acute + "elenco dell" + acute + "anno'");
    EXPECT_EQ(SqlText::systemLabel("nessuno"), "nessuno");
}

TEST(SqlText, Identifiers) {
    // A name stays bare only when it is uppercase letters, digits, _ or $, starts with a letter
    // and isn't a reserved word; anything else, accented letters included, is double-quoted with
    // inner quotes doubled.
    const struct {
        const char* name;
        const char* quoted;
    } cases[] = {
        {"CLIENTI", "CLIENTI"},     {"COD_CLI$2", "COD_CLI$2"},
        {"Clienti", "\"Clienti\""}, {"NOME CAMPO", "\"NOME CAMPO\""},
        {"DATE", "\"DATE\""},       {"ORDER", "\"ORDER\""},
        {"1ANNO", "\"1ANNO\""},     {"_X", "\"_X\""},
        {"A\"B", "\"A\"\"B\""},     {"", "\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlText::quoteIdentifier(c.name), QString(c.quoted)) << c.name;
    EXPECT_EQ(SqlText::quoteIdentifier(QString::fromUtf8("CITTÀ")), QString::fromUtf8("\"CITTÀ\""));
}

TEST(SqlText, CatalogueNames) {
    // Catalogue names arrive padded with blanks; the helper trims them.
    EXPECT_EQ(SqlText::catalogueName("CLIENTI                        "), "CLIENTI");
    EXPECT_TRUE(SqlText::isSystemObject("RDB$RELATIONS"));
    EXPECT_TRUE(SqlText::isSystemObject("MON$ATTACHMENTS"));
    EXPECT_TRUE(SqlText::isSystemObject("IBE$LOG"));
    EXPECT_FALSE(SqlText::isSystemObject("CLIENTI"));
}

TEST(SqlText, TypedValueMatchesQuoteAndAcute) {
    // The value comes first, then its other spelling if it has a quote or an acute. In a LIKE
    // pattern either character becomes the wildcard _ so both spellings match.
    EXPECT_EQ(SqlText::acuteSpellings("Rossi"), QStringList{"Rossi"});
    EXPECT_EQ(SqlText::acuteSpellings("D'Amico"), (QStringList{"D'Amico", "D" + acute + "Amico"}));
    EXPECT_EQ(SqlText::acuteSpellings("D" + acute + "Amico"),
              (QStringList{"D" + acute + "Amico", "D'Amico"}));
    EXPECT_EQ(SqlText::likePatternMatchingAcute("D'Amic%"), "D_Amic%");
    EXPECT_EQ(SqlText::likePatternMatchingAcute("D" + acute + "A"), "D_A");
}

}  // namespace
