// The recalculation expressions: the help's forms evaluated on a row, SQL's NULL
// logic, and the texts that are no expression.
#include <gtest/gtest.h>

#include "core/transfer/EspressioneRicalcolo.h"

using namespace qg;

namespace {

// Tests of EspressioneRicalcolo, which parses its text on construction and evaluates it with
// valuta against a field lookup. campo is that lookup: it compares names in upper case and returns
// a number, a text with trailing spaces, a NULL, a boolean, or a number for a name containing a
// space, and std::nullopt for any other name. testo renders each result as NULL, a number,
// TRUE/FALSE or quoted text, so cases compare as plain strings.
std::optional<ValoreRicalcolo> campo(const QString& nome) {
    const QString n = nome.toUpper();
    if (n == "SCONTO") return ValoreRicalcolo::numero(30);
    if (n == "FORN") return ValoreRicalcolo::testo("0272  ");
    if (n == "NOTE") return ValoreRicalcolo{};
    if (n == "ATTIVO") return ValoreRicalcolo::logico(true);
    if (n == "NOME CAMPO") return ValoreRicalcolo::numero(2);
    return std::nullopt;
}

QString testo(const ValoreRicalcolo& v) {
    if (v.nullo()) return "NULL";
    if (auto* d = std::get_if<double>(&v.v)) return QString::number(*d);
    if (auto* b = std::get_if<bool>(&v.v)) return *b ? "TRUE" : "FALSE";
    // Text is shown between single quotes, so 'D''Amico' evaluates to D'Amico and renders as
    // 'D'Amico'.
    return "'" + std::get<QString>(v.v) + "'";
}

TEST(EspressioneRicalcolo, EvaluatesTheHelpsFormsWithSqlNullLogic) {
    // Traces: (((30+30)/2)+15) = 45 and -30*2 - -1 = -59. Forn's '0272  ' equals '0272' despite
    // the trailing spaces. A NULL operand gives NULL except where OR TRUE or AND FALSE already
    // decides the result.
    const std::vector<std::pair<QString, QString>> casi = {
        {"(((Sconto+Sconto)/2)+15)", "45"},
        {"-Sconto * 2 - -1", "-59"},
        {"(Sconto='30')AND(Forn='0272')", "TRUE"},
        {"Sconto <> 30 OR NOT (Forn = '0272')", "FALSE"},
        {"Sconto >= 30 and Sconto < 31 and Sconto <= 30 and Sconto > 29.5 and Sconto != 1", "TRUE"},
        {"Note IS NULL AND Sconto IS NOT NULL", "TRUE"},
        {"Note = 'x'", "NULL"},
        {"Note = 'x' OR TRUE", "TRUE"},
        {"Note = 'x' AND FALSE", "FALSE"},
        {"NOT (Note = 'x')", "NULL"},
        {"Note + 1", "NULL"},
        {"'D''Amico'", "'D'Amico'"},
        {"Attivo = TRUE", "TRUE"},
        {"\"Nome Campo\" * .5", "1"},
        {"NULL", "NULL"},
    };
    for (const auto& [e, atteso] : casi) {
        try {
            EXPECT_EQ(testo(EspressioneRicalcolo(e).valuta(campo)), atteso) << e.toStdString();
        } catch (const ErroreEspressione& x) {
            ADD_FAILURE() << e.toStdString() << ": " << x.what();
        }
    }
    // vale reads a NULL result as false.
    EXPECT_FALSE(EspressioneRicalcolo("Note = 'x'").vale(campo));
    EXPECT_TRUE(EspressioneRicalcolo("(Forn='0272')").vale(campo));
}

TEST(EspressioneRicalcolo, AnythingElseIsAnError) {
    // Not an expression: parsing fails.
    for (const QString e : {"", "Sconto +", "(Sconto", "Sconto = 'aperto", "Sconto ^ 2", "1.2.3", "Sconto Forn",
                            "SELECT 1", "Sconto IS 5", "AND"})
        EXPECT_THROW(EspressioneRicalcolo{e}, ErroreEspressione) << e.toStdString();
    // Well formed, but not on this row.
    for (const QString e : {"Nonce + 1", "Sconto / 0", "Attivo * 2", "Sconto = 'abc'", "Forn AND TRUE",
                            "Attivo = 'S'"})
        EXPECT_THROW(EspressioneRicalcolo(e).valuta(campo), ErroreEspressione) << e.toStdString();
    // vale also throws when the result is a number (here 31) instead of a condition.
    EXPECT_THROW(EspressioneRicalcolo("Sconto + 1").vale(campo), ErroreEspressione);
}

}  // namespace
