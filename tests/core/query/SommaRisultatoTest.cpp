// "Calcolo somma" over a real result, and "Inserisci somma con raggruppamento
// corrente" run through the engine.
#include <gtest/gtest.h>

#include "core/query/MotoreQuery.h"
#include "core/query/SommaRaggruppamento.h"
#include "core/query/SommaRisultato.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Three MOVIMENTI rows with NULLs in IMPORTO, PESO and QTA, plus text, BIGINT, memo and date
// columns, to check which columns can be summed.
class SommaTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE MOVIMENTI (ID INTEGER, CAUSALE VARCHAR(10), IMPORTO NUMERIC(15,2),"
            " PESO DOUBLE PRECISION, GRANDE BIGINT, NOTE BLOB SUB_TYPE 1, QTA SMALLINT,"
            " DATA DATE);\n"
            "INSERT INTO MOVIMENTI VALUES (1, 'V', 1000.5, NULL, 1, NULL, 2, NULL);\n"
            "INSERT INTO MOVIMENTI VALUES (2, 'A', 234, 1.25, 2, NULL, 3, NULL);\n"
            "INSERT INTO MOVIMENTI VALUES (3, 'V', NULL, 2, 3, NULL, NULL, NULL);\n");
        // The shared parameters name MOVIMENTI as the main table, leaving the rest at their
        // defaults.
        p.tabellaPrincipale = "MOVIMENTI";
    }

    Definizione definizione() {
        return DefinizioneIniziale(
            {"ID", "CAUSALE", "IMPORTO", "PESO", "GRANDE", "NOTE", "QTA", "DATA"});
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter prompter;
    ParametriEsecuzione p;
};

TEST_F(SommaTest, TheTotalIsShownWithThousandsAndTwoDecimalsKeepingTheCurrentRow) {
    MotoreQuery m(t.db(), prompter);
    ASSERT_TRUE(m.EseguiInterrogazione(definizione(), p));
    // A large integer is not summed on the client.
    EXPECT_EQ(SommaRisultato::campiSommabili(m), (QStringList{"ID", "IMPORTO", "PESO", "QTA"}));
    m.risultato().moveTo(1);

    // 1000.5 + 234 + NULL gives 1234.5. PESO then gives NULL + 1.25 + 2 = 3.25.
    SommaRisultato::Calcola(m, "IMPORTO", prompter);  // a NULL counts as nothing
    SommaRisultato::Calcola(m, "PESO", prompter);
    // Italian format: dot for thousands, comma for decimals, always two decimals.
    EXPECT_EQ(prompter.messages(), (QStringList{"info: 1.234,50", "info: 3,25"}));
    // Summing walks the rows but puts the cursor back on row 1.
    EXPECT_EQ(m.risultato().currentRow(), 1);
    // Rounded to two decimals, with the minus kept in front.
    EXPECT_EQ(SommaRisultato::testo(-1234567.891), "-1.234.567,89");
}

TEST_F(SommaTest, AnEmptyResultShowsAnEmptyMessage) {
    MotoreQuery m(t.db(), prompter);
    auto def = definizione();
    def[0].Condizione = "(ID > 100)";
    ASSERT_TRUE(m.EseguiInterrogazione(def, p));
    SommaRisultato::Calcola(m, "IMPORTO", prompter);
    // A result with no rows gives an empty text, not 0,00.
    EXPECT_EQ(prompter.messages(), QStringList{"info: "});
}

TEST_F(SommaTest, TheProceduralResultIsSummedToo) {
    MotoreQuery m(t.db(), prompter);
    auto def = definizione();
    // Truncating PESO gives NULL, 1 and 2, so the local column sums to 3.
    def[0].Condizione = "(CALC INTEROVKS(PESO) AS INTERO)";
    ASSERT_TRUE(m.EseguiInterrogazione(def, p));
    ASSERT_TRUE(m.risultatoLocale());
    EXPECT_TRUE(SommaRisultato::campiSommabili(m).contains("INTERO"));
    EXPECT_DOUBLE_EQ(SommaRisultato::somma(m, "INTERO"), 3);
    EXPECT_DOUBLE_EQ(SommaRisultato::somma(m, "IMPORTO"), 1234.5);
}

TEST_F(SommaTest, SumWithTheCurrentGroupingGivesOneRowPerShownCombination) {
    // Read from the table, not the result: GRANDE is included here and the names are sorted.
    EXPECT_EQ(SommaRaggruppamento::campiAggregabili(t.db(), "MOVIMENTI"),
              (QStringList{"GRANDE", "ID", "IMPORTO", "PESO", "QTA"}));

    auto def = definizione();
    for (auto& r : def) r.Mostra = r.Nome == "CAUSALE" ? 1 : 0;
    // Each bad call (empty alias, empty field, unknown field) returns false, and the check below
    // shows the definition is left untouched.
    EXPECT_FALSE(SommaRaggruppamento::Inserisci(def, "IMPORTO", ""));  // OK waits
    EXPECT_FALSE(SommaRaggruppamento::Inserisci(def, "", "Tot"));
    EXPECT_FALSE(SommaRaggruppamento::Inserisci(def, "MANCA", "Tot"));
    EXPECT_EQ(def, [&] {
        auto d = definizione();
        for (auto& r : d) r.Mostra = r.Nome == "CAUSALE" ? 1 : 0;
        return d;
    }());
    ASSERT_TRUE(SommaRaggruppamento::Inserisci(def, "IMPORTO", "Tot"));
    // The sum is written into IMPORTO's row condition with the chosen alias.
    EXPECT_EQ(def[2].Condizione, "(Calc (Sum(IMPORTO)) as Tot)");

    MotoreQuery m(t.db(), prompter);
    ASSERT_TRUE(m.EseguiInterrogazione(def, p));
    // CAUSALE is the only column shown, so the statement groups by it.
    EXPECT_TRUE(m.sql().contains("GROUP BY"));
    fb::Dataset& ds = m.risultato();
    ds.fetchAll();
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.rowValue(0, 0).asString(), "A");
    // Group A holds only 234. Group V sums 1000.5 and a NULL to 1000.5.
    EXPECT_DOUBLE_EQ(ds.rowValue(0, 1).asDouble(), 234);
    EXPECT_DOUBLE_EQ(ds.rowValue(1, 1).asDouble(), 1000.5);
}

}  // namespace
