// The chart window's field rules and type groups, without a window.
#include <gtest/gtest.h>

#include "core/grafici/SceltaGrafico.h"

using namespace qg;
using T = TipoCampoEsportazione;

namespace {

// Each row gives a field type and whether it may be the x (description) field and the y (value)
// field. Texts and dates may go only on x, and numeric types on both. Memo, blob, boolean and
// "other" go on neither.
TEST(SceltaGrafico, FieldKindsForTheAxes) {
    struct Caso {
        T tipo;
        bool x, y;
    };
    const Caso casi[] = {
        {T::Testo, true, false},   {T::SmallInt, true, true}, {T::Integer, true, true},
        {T::LargeInt, true, true}, {T::Float, true, true},    {T::Bcd, true, true},
        {T::Data, true, false},    {T::Ora, true, false},     {T::DataOra, true, false},
        {T::Memo, false, false},   {T::Blob, false, false},   {T::Booleano, false, false},
        {T::Altro, false, false},
    };
    for (const Caso& c : casi) {
        // The type's integer is printed with any failure, so a failing row of the table can be
        // told apart inside the loop.
        SCOPED_TRACE(int(c.tipo));
        EXPECT_EQ(SceltaGrafico::campoDescrizione(c.tipo), c.x);
        EXPECT_EQ(SceltaGrafico::campoValore(c.tipo), c.y);
    }
}

class SceltaGraficoTest : public ::testing::Test {
protected:
    // Seven fields of mixed kinds. NOTE is a memo, so it must stay out of every list, and four
    // numeric fields leave room for x, y and additional fields.
    SceltaGrafico s{{{"CLIENTE", T::Testo},
                     {"DATA", T::Data},
                     {"NOTE", T::Memo},
                     {"QTA", T::Integer},
                     {"IMPORTO", T::Bcd},
                     {"SCONTO", T::Float},
                     {"RIGHE", T::LargeInt}}};
};

TEST_F(SceltaGraficoTest, ChoosingTheFieldsFillsTheListsAndProposesTheDescriptions) {
    // Only NOTE, the memo, is left out, and the x list keeps the constructor's order.
    EXPECT_EQ(s.campiX(), QStringList({"CLIENTE", "DATA", "QTA", "IMPORTO", "SCONTO", "RIGHE"}));
    EXPECT_EQ(s.verificaAggiunti(), kImpostareCampiXY);
    s.scegliX("QTA");
    // With QTA as x, the y list keeps only the other numeric fields. DATA and CLIENTE go because
    // they are not numeric, and QTA goes because it is already x.
    EXPECT_EQ(s.campiY(), QStringList({"IMPORTO", "SCONTO", "RIGHE"}));
    EXPECT_EQ(s.descrizioneX(), "QTA");
    EXPECT_EQ(s.descrizioneY(), "");
    // Choosing x alone is not enough: both fields are needed before additional fields may be
    // checked.
    EXPECT_EQ(s.verificaAggiunti(), kImpostareCampiXY);
    s.scegliY("SCONTO");
    EXPECT_EQ(s.descrizioneY(), "SCONTO");
    EXPECT_EQ(s.verificaAggiunti(), "");
    // The additional candidates are the numeric fields that are neither x nor y: IMPORTO and
    // RIGHE.
    EXPECT_EQ(s.candidatiAggiunti(), QStringList({"IMPORTO", "RIGHE"}));
    // The y field may not be the x field.
    s.scegliY("QTA");
    EXPECT_EQ(s.y(), "SCONTO");
}

TEST_F(SceltaGraficoTest, AdditionalFieldsSwitchTheTypeGroupsUntilXOrYChanges) {
    s.scegliX("CLIENTE");
    s.scegliY("QTA");
    // An x/y type is set first, so the test can show that choosing additional fields resets it to
    // -1.
    s.setTipoXY(2);
    // In the list's order, whatever the selection's.
    s.impostaAggiunti({"RIGHE", "IMPORTO"});
    EXPECT_EQ(s.aggiunti(), QStringList({"IMPORTO", "RIGHE"}));
    EXPECT_FALSE(s.tipiXYAbilitati());
    EXPECT_TRUE(s.tipiXYZAbilitati());
    EXPECT_EQ(s.tipoXY(), -1);
    EXPECT_EQ(s.gruppo(), GruppoGrafico::XYZ);
    // The switch to the x/y/z group leaves no type chosen, so showing the chart asks for one until
    // setTipoXYZ is called.
    EXPECT_EQ(s.verificaVisualizza(), kSelezionareTipoGrafico);
    s.setTipoXYZ(4);
    EXPECT_EQ(s.verificaVisualizza(), "");

    // None chosen: back to x/y, the x/y/z type cleared.
    s.impostaAggiunti({});
    EXPECT_TRUE(s.tipiXYAbilitati());
    EXPECT_FALSE(s.tipiXYZAbilitati());
    EXPECT_EQ(s.tipoXYZ(), -1);

    // Another x field drops them; so does another y field.
    s.impostaAggiunti({"IMPORTO"});
    // Changing x clears the additional fields and also y. Without y, showing the chart reports
    // insufficient data instead of a missing type.
    s.scegliX("DATA");
    EXPECT_TRUE(s.aggiunti().isEmpty());
    EXPECT_TRUE(s.tipiXYAbilitati());
    EXPECT_EQ(s.y(), "");
    EXPECT_EQ(s.verificaVisualizza(), kDatiNonSufficienti);
    s.scegliY("QTA");
    s.impostaAggiunti({"SCONTO"});
    // Changing y also clears the additional fields, and the group returns to x/y. The x/y type is
    // still -1, so a type is asked for again.
    s.scegliY("IMPORTO");
    EXPECT_TRUE(s.aggiunti().isEmpty());
    EXPECT_EQ(s.verificaVisualizza(), kSelezionareTipoGrafico);
}

}  // namespace
