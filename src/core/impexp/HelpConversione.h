#pragma once
// The text of "Help conversione file": how a conversion script is written.
#include <QString>

namespace qg::HelpConversione {

QString testo();

}  // namespace qg::HelpConversione
