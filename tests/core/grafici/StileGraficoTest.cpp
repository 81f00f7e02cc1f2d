// The chart styles: every type of both groups in both orientations names a style,
// each drawn as the type says; the pies and the horizontal bars ignore the
// orientation.
#include <gtest/gtest.h>

#include "core/grafici/StileGrafico.h"

using namespace qg;

namespace {

// Each row gives the group, the type's index in tipi(), its label, the shape it must draw, and
// whether orientation 0 and orientation 1 must give different keys.
TEST(StileGrafico, EveryTypeAndOrientationHasAStyle) {
    using F = FormaGrafico;
    struct Caso {
        GruppoGrafico gruppo;
        int indice;
        const char* tipo;
        F forma;
        bool orientabile;  // "Verticale" swaps the axes
    };
    const Caso casi[] = {
        {GruppoGrafico::XY, 0, "Normale", F::Barre, true},
        {GruppoGrafico::XY, 1, "Normale 3D", F::Barre, true},
        {GruppoGrafico::XY, 2, "A linee", F::Linee, true},
        {GruppoGrafico::XY, 3, "A barre", F::Barre, false},
        {GruppoGrafico::XY, 4, "A torta", F::Torte, false},
        {GruppoGrafico::XYZ, 0, "Normale", F::Barre, true},
        {GruppoGrafico::XYZ, 1, "Normale 3D", F::Barre, true},
        {GruppoGrafico::XYZ, 2, "In pila", F::BarreInPila, true},
        {GruppoGrafico::XYZ, 3, "In pila 3D", F::BarreInPila, true},
        {GruppoGrafico::XYZ, 4, "Percentuali", F::BarrePercentuali, true},
        {GruppoGrafico::XYZ, 5, "Percentuali 3D", F::BarrePercentuali, true},
        {GruppoGrafico::XYZ, 6, "A linee", F::Linee, true},
        {GruppoGrafico::XYZ, 7, "Area", F::Aree, true},
        {GruppoGrafico::XYZ, 8, "A barre 3D", F::Barre, false},
        {GruppoGrafico::XYZ, 9, "A torta con torte a dim. fissa", F::Torte, false},
        {GruppoGrafico::XYZ, 10, "A torta con torte a dim. proporz.", F::TorteProporzionali, false},
    };
    // Five x/y types and eleven x/y/z types, one per row of the table above.
    EXPECT_EQ(StileGrafico::tipi(GruppoGrafico::XY).size(), 5);
    EXPECT_EQ(StileGrafico::tipi(GruppoGrafico::XYZ).size(), 11);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(StileGrafico::tipi(c.gruppo).at(c.indice), QString::fromUtf8(c.tipo));
        // Orientation 0 is horizontal and 1 is vertical. For a type that cannot be oriented, both
        // must give the same key, as the equality check below requires.
        const QString o = StileGrafico::chiavePer(c.gruppo, c.indice, 0);
        const QString v = StileGrafico::chiavePer(c.gruppo, c.indice, 1);
        const auto so = StileGrafico::daChiave(o);
        const auto sv = StileGrafico::daChiave(v);
        // This is an ASSERT, so the dereferences that follow never run on an empty result.
        ASSERT_TRUE(so && sv);
        EXPECT_EQ(so->forma, c.forma);
        EXPECT_EQ(sv->forma, c.forma);
        EXPECT_EQ(o == v, !c.orientabile);
        // Only orientable types are checked here: orientation 0 keeps the axes and orientation 1
        // swaps them.
        if (c.orientabile) {
            EXPECT_FALSE(so->assiScambiati);
            EXPECT_TRUE(sv->assiScambiati);
        }
    }
    // The horizontal bars lie the other way in both orientations; pies have no axes.
    EXPECT_TRUE(
        StileGrafico::daChiave(StileGrafico::chiavePer(GruppoGrafico::XY, 3, 0))->assiScambiati);
    // A key written out literally must still parse, here as a pie style.
    EXPECT_TRUE(StileGrafico::daChiave("QGr05T.RPT")->torta());
}

TEST(StileGrafico, NoTypeNoStyle) {
    // XY has indexes 0 to 4 only, so 5 is out of range, as are index -1 and orientation 2; each
    // yields an empty key.
    EXPECT_EQ(StileGrafico::chiavePer(GruppoGrafico::XY, 5, 0), QString());
    EXPECT_EQ(StileGrafico::chiavePer(GruppoGrafico::XYZ, -1, 0), QString());
    EXPECT_EQ(StileGrafico::chiavePer(GruppoGrafico::XY, 0, 2), QString());
    // An empty key and an unknown key both give no style.
    EXPECT_FALSE(StileGrafico::daChiave(QString()));
    EXPECT_FALSE(StileGrafico::daChiave("QGr99.RPT"));
}

}  // namespace
