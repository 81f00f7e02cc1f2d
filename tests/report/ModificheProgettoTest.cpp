// The designer's edits on a project's expressions: a picture added, changed, removed.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "report/ModificheProgetto.h"

using namespace qg;

// separaFigura splits an expression into its base and any Fstr$ picture. conFigura wraps the base
// in Fstr$ with the given picture, or returns the bare base when the picture is empty. So the
// three rows add, remove and change a picture.
TEST(ModificheProgetto, Pictures) {
    struct Caso {
        QString espressione, figura, attesa;
    } casi[] = {
        {"PREZZO", "---,--&.##", R"(Fstr$(PREZZO,"---,--&.##",1))"},
        {R"(Fstr$(PREZZO,"---,--&.##",1))", "", "PREZZO"},
        {R"(Fstr$(Totale.X,"---,--&.##",1))", "---", R"(Fstr$(Totale.X,"---",1))"},
    };
    for (const Caso& c : casi) {
        QString base, vecchia;
        ModificheProgetto::separaFigura(c.espressione, base, vecchia);
        EXPECT_EQ(ModificheProgetto::conFigura(base, c.figura), c.attesa);
    }
}
