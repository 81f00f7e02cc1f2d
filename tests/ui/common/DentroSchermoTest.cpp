// Windows kept inside the available screen: capped and moved back, on a 1280x800
// screen as on the test platform's own.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "UiTestApp.h"
#include "ui/common/DentroSchermo.h"

using namespace qg;

namespace {

TEST(DentroSchermo, AWindowIsCappedAndMovedInsideA1280x800Screen) {
    // The work area of a 1280x800 screen with a 40-pixel taskbar at the bottom.
    const QRect schermo(0, 0, 1280, 760);
    const struct {
        QRect voluta, attesa;
    } casi[] = {
        {{100, 100, 600, 400}, {100, 100, 600, 400}},  // fits: left alone
        {{900, 600, 600, 400}, {680, 360, 600, 400}},  // past the corner: moved back
        {{200, 300, 700, 1100}, {200, 0, 700, 760}},   // taller than the screen: capped
        {{-50, -20, 1400, 200}, {0, 0, 1280, 200}},    // wider, and off the top-left
    };
    for (const auto& c : casi) EXPECT_EQ(RettangoloDentro(c.voluta, schermo), c.attesa);
}

TEST(DentroSchermo, AShownWindowLargerThanTheScreenEndsInsideIt) {
    qgtest::uiApp();
    QWidget w;
    w.show();
    const QRect disponibile = w.screen()->availableGeometry();
    w.move(disponibile.center());
    TieniDentroSchermo(&w, disponibile.size() + QSize(300, 300));
    EXPECT_TRUE(disponibile.contains(w.frameGeometry()));
    EXPECT_EQ(w.frameGeometry().size(), disponibile.size());
}

}  // namespace
