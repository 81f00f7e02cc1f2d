/*
 * Shows HelpImportazione's script text in a FinestraTestoHelp window of 640 by 520, closed with
 * "&Chiudi".
 */
#include "ui/impexp/THelpImpFileForm.h"

#include "core/impexp/HelpImportazione.h"

namespace qg {

THelpImpFileForm::THelpImpFileForm(QWidget* owner)
    : FinestraTestoHelp(owner, QStringLiteral("HelpImpFileForm"),
                        QStringLiteral("Help importazione file"), HelpImportazione::script(),
                        QStringLiteral("&Chiudi"), QSize(640, 520)) {}

}  // namespace qg
