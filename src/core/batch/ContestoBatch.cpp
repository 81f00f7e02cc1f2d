/*
 * Opens a named database through the DatabaseEsterno built from the settings file; true only when
 * it reports Aperto.
 */
#include "core/batch/ContestoBatch.h"

#include "core/session/DatabaseEsterno.h"

namespace qg {

bool ContestoBatch::apriDatabase(fb::Database& db, const QString& nome) {
    return DatabaseEsterno::daImpostazioni(amb_.fileImpostazioni).apri(db, nome, prompter_) ==
           DatabaseEsterno::Esito::Aperto;
}

}  // namespace qg
