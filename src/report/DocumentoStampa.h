#pragma once
// The laid-out pages of a print, ready for the preview, the printer or a PDF:
// texts, frames, fills and drawings at positions in thousandths of a millimetre.
#include <QColor>
#include <QList>
#include <QPicture>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "report/ProgettoLista.h"

namespace qg {

struct ElementoPagina {
    enum class Tipo { Testo, Cornice, Sfondo, Disegno };
    Tipo tipo = Tipo::Testo;
    QRect rettangolo;
    QString testo;
    FontLista font;
    int allineamento = 0;  // 0 left, 1 centre, 2 right
    bool aCapo = false;    // the text wraps inside the rectangle
    QColor colore;         // of a fill
    // A recorded drawing (a chart), scaled into the rectangle with its proportions
    // kept and centred; replayed as it was drawn, so that it stays vector in a PDF.
    QPicture disegno;
};

struct PaginaStampa {
    QList<ElementoPagina> elementi;
    // The texts of the lines printed by the list, one per line (cells joined by a
    // tab), for those who read a page back without drawing it.
    QStringList righe;
};

struct DocumentoStampa {
    QSize dimensione{210000, 296300};
    bool orizzontale = false;
    QList<PaginaStampa> pagine;
};

}  // namespace qg
