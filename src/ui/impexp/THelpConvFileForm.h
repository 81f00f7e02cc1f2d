#pragma once
// "Help conversione file": how a conversion script is written, read-only.
#include "ui/common/FinestraTestoHelp.h"

namespace qg {

class THelpConvFileForm : public FinestraTestoHelp {
    Q_OBJECT
public:
    explicit THelpConvFileForm(QWidget* owner);
};

}  // namespace qg
