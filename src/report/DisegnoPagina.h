#pragma once
// Draws laid-out pages: on any painter (preview, printer) and into a PDF file.
#include <QString>

#include "report/DocumentoStampa.h"

class QPainter;
class QPagedPaintDevice;

namespace qg {

// Draws a page with the painter's coordinates in thousandths of a millimetre
// (the caller scales the painter to its device).
void disegnaPagina(QPainter& painter, const PaginaStampa& pagina, const QSize& dimensione);
// Draws every page on a paged device (a PDF writer, a printer) at its resolution,
// from page `da` to page `a` (1-based, inclusive; 0 = all).
bool disegnaDocumento(QPagedPaintDevice& device, int risoluzione, const DocumentoStampa& doc,
                      int da = 0, int a = 0);
// Writes the pages as a PDF; false with `errore` set when it cannot.
bool scriviPdf(const DocumentoStampa& doc, const QString& percorso, QString& errore,
               const QString& titolo = QString());

}  // namespace qg
