// The type rules of the rebuild procedures: which pairs one ALTER converts, the exact
// new type, the values a conversion row by row carries, the support field's name.
#include <gtest/gtest.h>

#include "core/ricostruzioni/TipiCampo.h"
#include "core/schema/GeneratoreDdl.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Builds a catalogue type from its parts. charLength and length both get the character count.
// sottotipo becomes 2 whenever the scale is positive and 0 otherwise, so tipo(Integer, 2, 9)
// stands for a scaled integer of precision 9.
TipoCatalogato tipo(fb::Kind k, int scala = 0, int precisione = 0, int caratteri = 0,
                    const char* insieme = "") {
    TipoCatalogato t;
    t.colonna.kind = k;
    t.colonna.scale = scala;
    t.colonna.precision = precisione;
    t.colonna.charLength = t.colonna.length = caratteri;
    t.sottotipo = scala > 0 ? 2 : 0;
    t.insiemeCaratteri = QString::fromLatin1(insieme);
    return t;
}

// For each case, misure reads the old type name and the current column. Its result feeds both
// diretta, which says whether one ALTER does the conversion, and nuovo, whose type GeneratoreDdl
// prints. For DECIMAL targets, dimensione is the new scale, and the precision grows with it:
// Integer(9,2) to scale 3 gives DECIMAL(10,3) directly, while BigInt(18,2) to scale 3 gives
// DECIMAL(19,3) only row by row.
TEST(TipiCampoTest, DirectPairsAndTheExactTypeTheyGet) {
    OpzioniDdl opzioni;
    // With WIN1252 as the database set, a plain VARCHAR is printed with no CHARACTER SET clause.
    // The UTF8 one keeps its clause.
    opzioni.insiemeCaratteriDatabase = "WIN1252";
    const GeneratoreDdl ddl(opzioni);
    // dimensione is the length for VARCHAR targets, the scale for DECIMAL targets and 0 for fixed
    // types. The mixed-case old and new names show that case does not matter to these functions.
    const struct {
        TipoCatalogato attuale;
        const char *vecchio, *nuovo;
        int dimensione;
        bool diretta;
        const char* tipo;
    } casi[] = {
        {tipo(fb::Kind::Varchar, 0, 0, 20), "VarChar", "VarChar", 30, true, "VARCHAR(30)"},
        {tipo(fb::Kind::Varchar, 0, 0, 20, "UTF8"), "VARCHAR", "VARCHAR", 30, true,
         "VARCHAR(30) CHARACTER SET UTF8"},
        {tipo(fb::Kind::Integer, 2, 9), "Decimal", "Decimal", 3, true, "DECIMAL(10,3)"},
        {tipo(fb::Kind::BigInt, 2, 18), "DECIMAL", "DECIMAL", 3, false, "DECIMAL(19,3)"},
        {tipo(fb::Kind::Integer, 2, 9), "DECIMAL", "DECIMAL", 2, false, "DECIMAL(9,2)"},
        {tipo(fb::Kind::Integer, 2, 9), "DECIMAL", "VARCHAR", 22, true, "VARCHAR(22)"},
        {tipo(fb::Kind::Integer, 2, 9), "DECIMAL", "VARCHAR", 21, false, "VARCHAR(21)"},
        {tipo(fb::Kind::SmallInt), "Smallint", "Decimal", 2, true, "DECIMAL(15,2)"},
        {tipo(fb::Kind::SmallInt), "SMALLINT", "VARCHAR", 5, false, "VARCHAR(5)"},
        {tipo(fb::Kind::Integer), "INTEGER", "VARCHAR", 11, true, "VARCHAR(11)"},
        {tipo(fb::Kind::Integer), "INTEGER", "SMALLINT", 0, false, "SMALLINT"},
        {tipo(fb::Kind::Date), "Date", "TimeStamp", 0, true, "TIMESTAMP"},
        {tipo(fb::Kind::Timestamp), "TIMESTAMP", "VARCHAR", 24, false, "VARCHAR(24)"},
        {tipo(fb::Kind::Timestamp), "TIMESTAMP", "TIME", 0, true, "TIME"},
        {tipo(fb::Kind::Double), "Float", "VarChar", 15, true, "VARCHAR(15)"},
        {tipo(fb::Kind::Double), "FLOAT", "DECIMAL", 2, false, "DECIMAL(15,2)"},
        {tipo(fb::Kind::Varchar, 0, 0, 10), "VARCHAR", "INTEGER", 0, false, "INTEGER"},
        {tipo(fb::Kind::Time), "TIME", "VARCHAR", 13, true, "VARCHAR(13)"},
        {tipo(fb::Kind::Integer), "INTEGER", "MONEY", 0, false, "NUMERIC(18,4)"},
        {tipo(fb::Kind::Varchar, 0, 0, 10), "VARCHAR", "Blob sub_type 1", 0, false,
         "BLOB SUB_TYPE TEXT"},
    };
    for (const auto& c : casi) {
        // Labels each failure with its pair and size, because all cases share one test.
        SCOPED_TRACE(std::string(c.vecchio) + " -> " + c.nuovo + " " + std::to_string(c.dimensione));
        const auto m = TipiCampo::misure(c.vecchio, c.attuale, c.dimensione);
        EXPECT_EQ(TipiCampo::diretta(c.vecchio, c.nuovo, c.dimensione, m), c.diretta);
        const auto nuovo = TipiCampo::nuovo(c.nuovo, c.dimensione, m, c.attuale);
        // An unknown target would make the dereference below invalid, so the loop stops at the
        // first missing type.
        ASSERT_TRUE(nuovo.has_value());
        EXPECT_EQ(ddl.tipoDdl(*nuovo), c.tipo);
    }
    // A target name the rules do not know gives no type at all. Empty measures are enough for this
    // check.
    EXPECT_FALSE(TipiCampo::nuovo("DATETIME", 0, {}, tipo(fb::Kind::Date)).has_value());
}

// nome gives the name a catalogue type goes by in these rules. Char is named VARCHAR, Double is
// named FLOAT, and scaled integers or sottotipo 1 are named DECIMAL. Blobs are named by their
// subtype, except a negative subtype, which is named plain BLOB.
TEST(TipiCampoTest, TheNameOfAFieldsType) {
    TipoCatalogato numeric = tipo(fb::Kind::SmallInt);
    numeric.sottotipo = 1;  // NUMERIC(4,0)
    TipoCatalogato blob = tipo(fb::Kind::BinaryBlob);
    TipoCatalogato utente = tipo(fb::Kind::BinaryBlob);
    // A negative blob subtype, which nome reports as bare BLOB.
    utente.colonna.blobSubType = -5;
    const std::pair<TipoCatalogato, const char*> casi[] = {
        {tipo(fb::Kind::SmallInt), "SMALLINT"},   {numeric, "DECIMAL"},
        {tipo(fb::Kind::Integer, 2), "DECIMAL"},  {tipo(fb::Kind::BigInt), "BIGINT"},
        {tipo(fb::Kind::Double), "FLOAT"},        {tipo(fb::Kind::Char, 0, 0, 3), "VARCHAR"},
        {tipo(fb::Kind::Timestamp), "TIMESTAMP"}, {tipo(fb::Kind::TextBlob), "BLOB SUB_TYPE 1"},
        {blob, "BLOB SUB_TYPE 0"},                {utente, "BLOB"},
        {tipo(fb::Kind::Array), "ARRAY"},
    };
    for (const auto& [t, nome] : casi) EXPECT_EQ(TipiCampo::nome(t), nome);
}

// Text converted to INTEGER is trimmed first. Non-numeric text, a comma decimal or a value beyond
// 32 bits becomes 0 and raises the flag. An empty string and a null both become null without
// raising it.
TEST(TipiCampoTest, ValuesCarriedByAConversionRowByRow) {
    // One flag serves every case. The false expected for "" right after "99999999999" shows that
    // valore overwrites the flag on each call rather than only setting it.
    bool azzerato = false;
    const struct {
        fb::Value attuale;
        fb::Value atteso;
        bool azzerato;
    } interi[] = {
        {fb::Value("12"), fb::Value(12), false},  {fb::Value(" -7 "), fb::Value(-7), false},
        {fb::Value("ab"), fb::Value(0), true},    {fb::Value("1,5"), fb::Value(0), true},
        {fb::Value("99999999999"), fb::Value(0), true},
        {fb::Value(""), fb::Value(), false},      {fb::Value(), fb::Value(), false},
    };
    for (const auto& c : interi) {
        SCOPED_TRACE(c.attuale.asString());
        EXPECT_EQ(TipiCampo::valore("INTEGER", 0, c.attuale, &azzerato), c.atteso);
        EXPECT_EQ(azzerato, c.azzerato);
    }
    // The expected 268 shows the rounding follows the written digits, since the double nearest
    // 2.675 lies just below it. The -3 on the next line shows that halves round away from zero.
    EXPECT_EQ(TipiCampo::valore("DECIMAL", 2, fb::Value(2.675)), fb::Value(fb::Decimal{268, 2}));
    EXPECT_EQ(TipiCampo::valore("DECIMAL", 0, fb::Value(-2.5)), fb::Value(fb::Decimal{-3, 0}));
    // A null passes through unchanged, and the flag pointer can be left out.
    EXPECT_EQ(TipiCampo::valore("DECIMAL", 2, fb::Value()), fb::Value());
}

// nomeAppoggio appends "_1" and cuts the base name to 29 characters, so the result never exceeds
// 31. A 29-character name is kept whole, while names of 30 and 31 characters lose their tail.
TEST(TipiCampoTest, TheSupportFieldStaysWithinThirtyOneCharacters) {
    const QString n29(29, u'A'), n30(30, u'B'), n31(31, u'C');
    EXPECT_EQ(TipiCampo::nomeAppoggio("PREZZO"), "PREZZO_1");
    EXPECT_EQ(TipiCampo::nomeAppoggio(n29), n29 + "_1");
    EXPECT_EQ(TipiCampo::nomeAppoggio(n30), QString(29, u'B') + "_1");
    EXPECT_EQ(TipiCampo::nomeAppoggio(n31), QString(29, u'C') + "_1");
}

}  // namespace
