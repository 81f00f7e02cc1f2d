#pragma once
// The texts of "Help importazione file": the rules file of the CSV import, and the
// example of the counter import.
#include <QString>

namespace qg::HelpImportazione {

QString script();
QString esempioContatore();

}  // namespace qg::HelpImportazione
