/*
 * Shows the conversion help text from HelpConversione in a FinestraTestoHelp window of 680 by 560,
 * closed with "Ch&iudi".
 */
#include "ui/impexp/THelpConvFileForm.h"

#include "core/impexp/HelpConversione.h"

namespace qg {

THelpConvFileForm::THelpConvFileForm(QWidget* owner)
    : FinestraTestoHelp(owner, QStringLiteral("HelpConvFileForm"),
                        QStringLiteral("Help conversione file"), HelpConversione::testo(),
                        QStringLiteral("Ch&iudi"), QSize(680, 560)) {}

}  // namespace qg
