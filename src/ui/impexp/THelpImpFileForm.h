#pragma once
// "Help importazione file": the documentation of the CSV import's rules file, or, for
// the counter import, its example in its place (SettaTesto).
#include "ui/common/FinestraTestoHelp.h"

namespace qg {

class THelpImpFileForm : public FinestraTestoHelp {
    Q_OBJECT
public:
    explicit THelpImpFileForm(QWidget* owner);
};

}  // namespace qg
