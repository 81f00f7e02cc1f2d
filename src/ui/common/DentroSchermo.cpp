/*
 * Fits a window's frame rectangle inside the area of the screen that windows may use.
 * RettangoloDentro first caps the size and then clamps the corner. TieniDentroSchermo adds the
 * window manager's frame before fitting, and takes it off again to get the client size.
 */
#include "ui/common/DentroSchermo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qg {

QRect RettangoloDentro(const QRect& voluta, const QRect& disponibile) {
    const QSize dim = voluta.size().boundedTo(disponibile.size());
    // Example: with an available area of 0,0 1920x1040 and a 600x300 window wanted at 1500,900, x
    // is max(0, min(1500, 1320)) = 1320 and y is max(0, min(900, 740)) = 740.
    const int x = std::max(disponibile.left(), std::min(voluta.left(), disponibile.right() + 1 - dim.width()));
    const int y = std::max(disponibile.top(), std::min(voluta.top(), disponibile.bottom() + 1 - dim.height()));
    return {QPoint(x, y), dim};
}

void TieniDentroSchermo(QWidget* finestra, QSize dimensione) {
    QScreen* schermo = finestra->screen();
    if (!schermo) schermo = QGuiApplication::primaryScreen();
    if (!schermo) {
        finestra->resize(dimensione);
        return;
    }
    // The frame the window manager adds (nothing before the first show).
    const QSize cornice = finestra->frameGeometry().size() - finestra->size();
    const QRect r = RettangoloDentro(QRect(finestra->frameGeometry().topLeft(), dimensione + cornice),
                                     schermo->availableGeometry());
    // The minimum size wins over the cap, so a window whose minimum is larger than the screen can
    // still extend past it.
    finestra->resize((r.size() - cornice).expandedTo(finestra->minimumSize()));
    // A hidden window is only resized; moving it would fight Qt's own placement when it shows.
    if (finestra->isVisible()) finestra->move(r.topLeft());
}

}  // namespace qg
