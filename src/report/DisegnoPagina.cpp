/*
 * Renders the laid-out pages of a DocumentoStampa, whose coordinates are in thousandths of a
 * millimetre. disegnaPagina paints one page on white, drawing its elements in list order so that
 * later ones cover earlier ones. disegnaDocumento scales a painter on a paged device to that unit
 * and paints a range of pages. scriviPdf sets up a PDF writer sized to the document and calls
 * disegnaDocumento.
 */
#include "report/DisegnoPagina.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPdfWriter>

namespace qg {

namespace {

// Fits the picture's bounding box into the rectangle at one scale and centres it. A 200×100
// picture in a 1000×1000 rectangle gets scale 5 and fills 1000×500.
void disegnaFigura(QPainter& painter, const QPicture& figura, const QRect& rettangolo) {
    const QRect origine = figura.boundingRect();
    if (origine.isEmpty() || rettangolo.isEmpty()) return;
    const double scala = std::min(double(rettangolo.width()) / origine.width(),
                                  double(rettangolo.height()) / origine.height());
    painter.save();
    painter.setClipRect(rettangolo);
    painter.translate(QRectF(rettangolo).center());
    painter.scale(scala, scala);
    painter.translate(-QRectF(origine).center());
    // A picture replayed on a device of another resolution scales itself by the ratio
    // of the two: undone here, the rectangle alone decides the size.
    if (const QPaintDevice* d = painter.device(); d && d->logicalDpiX() > 0 && d->logicalDpiY() > 0)
        painter.scale(double(figura.logicalDpiX()) / d->logicalDpiX(),
                      double(figura.logicalDpiY()) / d->logicalDpiY());
    painter.drawPicture(0, 0, figura);
    painter.restore();
}

}  // namespace

void disegnaPagina(QPainter& painter, const PaginaStampa& pagina, const QSize& dimensione) {
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), dimensione), Qt::white);
    QPen cornice(Qt::black);
    // 150 thousandths of a millimetre, so frames are 0.15 mm thick.
    cornice.setWidth(150);
    for (const ElementoPagina& e : pagina.elementi) {
        switch (e.tipo) {
            case ElementoPagina::Tipo::Sfondo:
                painter.fillRect(e.rettangolo, e.colore);
                break;
            case ElementoPagina::Tipo::Cornice:
                painter.setPen(cornice);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(e.rettangolo);
                break;
            case ElementoPagina::Tipo::Disegno:
                disegnaFigura(painter, e.disegno, e.rettangolo);
                break;
            case ElementoPagina::Tipo::Testo: {
                painter.setFont(e.font.qfont());
                painter.setPen(e.font.colore);
                // Any alignment value other than 1 or 2 gives left alignment.
                int flags = e.allineamento == 2   ? Qt::AlignRight
                            : e.allineamento == 1 ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
                // Wrapping text starts at the top of its rectangle; single-line text is centred
                // vertically.
                flags |= e.aCapo ? (Qt::AlignTop | Qt::TextWordWrap) : Qt::AlignVCenter;
                painter.save();
                // The clip keeps text that does not fit from spilling outside its rectangle.
                painter.setClipRect(e.rettangolo);
                painter.drawText(e.rettangolo, flags, e.testo);
                painter.restore();
                break;
            }
        }
    }
    painter.restore();
}

bool disegnaDocumento(QPagedPaintDevice& device, int risoluzione, const DocumentoStampa& doc,
                      int da, int a) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // Device dots per thousandth of a millimetre, with 25400 to the inch: at 600 dpi, a page
    // 210000 wide spans about 4961 dots.
    const double scala = risoluzione / 25400.0;
    const int primo = da > 0 ? da : 1;
    // da 0 starts at page 1. An a of 0, or past the end, stops at the last page. When da is beyond
    // ultimo, nothing is drawn.
    const int ultimo = a > 0 ? std::min<int>(a, doc.pagine.size()) : int(doc.pagine.size());
    for (int i = primo; i <= ultimo; ++i) {
        // A paged device opens on its first page, so newPage() is called only before each later
        // page.
        if (i > primo) device.newPage();
        painter.save();
        painter.scale(scala, scala);
        disegnaPagina(painter, doc.pagine[i - 1], doc.dimensione);
        painter.restore();
    }
    return painter.end();
}

bool scriviPdf(const DocumentoStampa& doc, const QString& percorso, QString& errore,
               const QString& titolo) {
    QPdfWriter pdf(percorso);
    if (!titolo.isEmpty()) pdf.setTitle(titolo);
    pdf.setCreator(QStringLiteral("querygen"));
    pdf.setResolution(600);
    const QSizeF mm(doc.dimensione.width() / 1000.0, doc.dimensione.height() / 1000.0);
    // Sizes become millimetres and the page size is always given upright, width under height. The
    // orientation is set separately, so 296.3×210 becomes 210×296.3 with a landscape layout.
    const QPageSize pagina(mm.width() < mm.height() ? mm : mm.transposed(), QPageSize::Millimeter);
    pdf.setPageLayout(QPageLayout(pagina,
                                  doc.orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0)));
    if (!disegnaDocumento(pdf, pdf.resolution(), doc)) {
        errore = QStringLiteral("impossibile scrivere il file %1").arg(percorso);
        return false;
    }
    // A file missing after painting has ended also counts as a failure.
    if (!QFile::exists(percorso)) {
        errore = QStringLiteral("impossibile scrivere il file %1").arg(percorso);
        return false;
    }
    return true;
}

}  // namespace qg
