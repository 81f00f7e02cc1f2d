// "COUNT" and "SUM" columns written into the definition and run through the engine.
#include <gtest/gtest.h>

#include "core/query/MotoreQuery.h"
#include "core/query/TotaliColonna.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Each test starts from a fresh ORDINI table with three orders: ROSSI with amounts 10 and 5, and
// VERDI with 7. A count of them gives 3, and sums per client give 15 and 7.
class TotaliColonnaTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE ORDINI (CODICE INTEGER, CLIENTE VARCHAR(10), IMPORTO DOUBLE PRECISION);\n"
            "INSERT INTO ORDINI VALUES (1, 'ROSSI', 10);\n"
            "INSERT INTO ORDINI VALUES (2, 'ROSSI', 5);\n"
            "INSERT INTO ORDINI VALUES (3, 'VERDI', 7);\n");
        // Every definition in these tests reads from ORDINI, so the run parameters name it as the
        // main table.
        p.tabellaPrincipale = "ORDINI";
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter prompter;
    ParametriEsecuzione p;
};

TEST_F(TotaliColonnaTest, CountWithEveryFieldHiddenGivesOneRow) {
    EXPECT_EQ(TotaliColonna::nomeIniziale(Aggregato::Conteggio), "TOT");
    auto def = DefinizioneIniziale({"CODICE", "CLIENTE", "IMPORTO"});
    // The last argument here is true, and after the call every row of the definition is hidden, as
    // the loop below checks. The count therefore has no group field, and the result is a single
    // row with a single column.
    ASSERT_TRUE(TotaliColonna::Inserisci(def, 0, Aggregato::Conteggio, "TOT", true));
    EXPECT_EQ(def[0].Condizione, "(CALC (COUNT(CODICE)) AS TOT)");
    for (const auto& r : def) EXPECT_EQ(r.Mostra, TipoRiga::Nascosto) << r.Nome.toStdString();

    MotoreQuery m(t.db(), prompter);
    ASSERT_TRUE(m.EseguiInterrogazione(def, p));
    fb::Dataset& ds = m.risultato();
    ASSERT_EQ(ds.fieldCount(), 1);
    EXPECT_EQ(ds.fieldDef(0).name, "TOT");
    // COUNT(CODICE) over the three orders inserted in SetUp gives 3.
    EXPECT_EQ(ds.value(0).asInt64(), 3);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(TotaliColonnaTest, SumKeepsTheShownFieldsAsGroups) {
    EXPECT_EQ(TotaliColonna::nomeIniziale(Aggregato::Somma), "VALORE");
    Definizione def{{1, "CODICE", 0, ""}, {2, "CLIENTE", 1, ""}, {3, "IMPORTO", 1, ""},
                    {4, "ORDINI = A", 9, ""}};
    // Refused: a join row, a blank name; nothing changes.
    const Definizione prima = def;
    // Index 3 is the join row "ORDINI = A", so it is refused. The next call is refused because the
    // name is only a space. The comparison with the copy shows neither call touched the
    // definition.
    EXPECT_FALSE(TotaliColonna::Inserisci(def, 3, Aggregato::Somma, "VALORE", false));
    EXPECT_FALSE(TotaliColonna::Inserisci(def, 2, Aggregato::Somma, " ", true));
    EXPECT_EQ(def, prima);

    // The join row is dropped, so index 2 is now a plain field row and the insertion is accepted.
    def.pop_back();
    ASSERT_TRUE(TotaliColonna::Inserisci(def, 2, Aggregato::Somma, "VALORE", false));
    EXPECT_EQ(def[2].Condizione, "(CALC (SUM(IMPORTO)) AS VALORE)");
    // With IMPORTO hidden, the result holds CLIENTE in column 0 and the sum in column 1. ROSSI
    // gives 10 + 5 = 15 and VERDI gives 7.
    def[2].Mostra = TipoRiga::Nascosto;  // the person hides the summed field itself

    MotoreQuery m(t.db(), prompter);
    ASSERT_TRUE(m.EseguiInterrogazione(def, p));
    fb::Dataset& ds = m.risultato();
    // All rows are fetched before they are counted and read by row index.
    ds.fetchAll();
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.rowValue(0, 0).asString(), "ROSSI");
    EXPECT_DOUBLE_EQ(ds.rowValue(0, 1).asDouble(), 15);
    EXPECT_DOUBLE_EQ(ds.rowValue(1, 1).asDouble(), 7);
}

}  // namespace
