/*
 * Builds a one-page landscape document holding a recorded drawing and hands it to an output once
 * the person confirms the print options.
 */
#include "report/StampaDisegno.h"

#include <QPicture>

#include "report/StampaQuery.h"
#include "report/UscitaStampa.h"

namespace qg {

namespace {
constexpr int kMargine = 10000;  // thousandths of a millimetre
}  // namespace

DocumentoStampa documentoDisegno(const QPicture& disegno, const QStringList& testi) {
    DocumentoStampa doc;
    // Swapping the default size's width and height turns the page to landscape.
    doc.dimensione = QSize(doc.dimensione.height(), doc.dimensione.width());
    doc.orizzontale = true;
    PaginaStampa pagina;
    ElementoPagina e;
    e.tipo = ElementoPagina::Tipo::Disegno;
    e.rettangolo =
        QRect(QPoint(0, 0), doc.dimensione).adjusted(kMargine, kMargine, -kMargine, -kMargine);
    e.disegno = disegno;
    pagina.elementi << e;
    for (const QString& t : testi)
        if (!t.isEmpty()) pagina.righe << t;
    doc.pagine << pagina;
    return doc;
}

bool stampaDisegno(UscitaStampa& uscita, const QPicture& disegno, const QString& titolo,
                   const QStringList& testi) {
    if (!uscita.opzioniStampa(StampaQuery::kTitoloOpzioni)) return false;
    uscita.consegna(documentoDisegno(disegno, testi), titolo);
    return true;
}

}  // namespace qg
