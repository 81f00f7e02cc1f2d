#pragma once
// Windows that grow after a choice stay inside the part of the screen that windows
// may use: their size is capped by it and, once shown, they are moved back into it.
// Their contents scroll where the cap cuts them (see TIBAggForm).
#include <QRect>
#include <QSize>

class QWidget;

namespace qg {

// The frame rectangle a window wanting `voluta` (frame included) gets inside
// `disponibile`: as large as it wants up to the available size, moved left and up
// as far as needed to end inside, never past the available top-left corner.
QRect RettangoloDentro(const QRect& voluta, const QRect& disponibile);

// Resizes the window to `dimensione` (client size) within its screen's available
// area; a visible window is also moved inside it. A hidden one is placed by Qt
// when it shows (a dialog centred on its owner, kept on the screen).
void TieniDentroSchermo(QWidget* finestra, QSize dimensione);

}  // namespace qg
