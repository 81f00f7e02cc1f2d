/*
 * Each hand-over is counted, kept as the last document and written to the PDF path.
 */
#include "report/UscitaPdf.h"

#include "report/DisegnoPagina.h"

namespace qg {

void UscitaPdf::consegna(const DocumentoStampa& documento, const QString& titolo) {
    ++consegne_;
    ultimo_ = documento;
    scriviPdf(documento, percorso_, errore_, titolo);
}

}  // namespace qg
