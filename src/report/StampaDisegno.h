#pragma once
// The print of one drawing (a chart) through the report layer: a landscape page that
// carries the recorded drawing, handed to an output after its options step, so that
// the preview, the printer and a PDF take it like any other print.
#include <QString>
#include <QStringList>

#include "report/DocumentoStampa.h"

class QPicture;

namespace qg {

class UscitaStampa;

// One landscape A4 page with the drawing inside a margin of 10 mm. `testi` are the
// texts the drawing shows (title, axis titles), kept as the page's lines for those who
// read the page back.
DocumentoStampa documentoDisegno(const QPicture& disegno, const QStringList& testi);
// The options step titled "Configurazione parametri di stampa", then the page handed
// over with `titolo`; false when the person cancels.
bool stampaDisegno(UscitaStampa& uscita, const QPicture& disegno, const QString& titolo,
                   const QStringList& testi);

}  // namespace qg
