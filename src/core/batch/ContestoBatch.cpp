#include "core/batch/ContestoBatch.h"

#include <QFile>

#include "core/batch/ApriDatabaseBatch.h"
#include "core/common/IniFile.h"
#include "core/common/Paths.h"

namespace qg {

bool ContestoBatch::apriDatabase(fb::Database& db, const QString& nome) {
    Paths::Mapping mapping;
    if (!amb_.fileImpostazioni.isEmpty() && QFile::exists(amb_.fileImpostazioni))
        mapping = Paths::Mapping::fromIni(IniFile(amb_.fileImpostazioni));
    ApriDatabaseBatch apri(Credenziali::predefinite(amb_.fileImpostazioni), mapping);
    return apri.apri(db, nome, prompter_);
}

}  // namespace qg
