#pragma once
// Where a print goes and what it asks of the person at the screen, apart from the
// messages (those go to the Prompter): the progress box, the options step, the
// hand-over of the laid-out pages (preview, printer or PDF) and the designer. The
// program implements it with windows (UscitaStampaQt), a batch run or a test with a
// PDF file (UscitaPdf).
#include <QString>

#include "core/common/Progress.h"
#include "report/DocumentoStampa.h"

namespace qg {

class UscitaStampa {
public:
    virtual ~UscitaStampa() = default;

    // The box shown while the print runs, titled "Stampa in corso..."; its status
    // line takes the texts of the loop. Valid until chiudiBox().
    virtual Progress& apriBox(const QString& titolo) = 0;
    virtual void chiudiBox() = 0;
    // The options step, titled "Configurazione parametri di stampa"; false when the
    // person cancels.
    virtual bool opzioniStampa(const QString& titolo) = 0;
    // The finished pages.
    virtual void consegna(const DocumentoStampa& documento, const QString& titolo) = 0;
    // The designer on a project file, titled "Design Lists"; true when it saved.
    virtual bool disegna(const QString& progetto, const QString& titolo) = 0;
};

}  // namespace qg
