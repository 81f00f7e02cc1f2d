#include "core/transfer/ControlliTravaso.h"

#include "core/common/Prompter.h"
#include "core/session/StessoDatabase.h"
#include "fb/Database.h"
#include "fb/Error.h"

namespace qg {

bool ControlliTravaso(fb::Database* origine, fb::Database* destinazione,
                      const QStringList& selezione, const QString& selezioneVuota,
                      const QString& domanda, Prompter& prompter) {
    if (!origine || !origine->connected()) {
        prompter.warning(kMancaOrigine);
        return false;
    }
    if (!destinazione || !destinazione->connected()) {
        prompter.warning(kMancaDestinazione);
        return false;
    }
    bool stesso = false;
    try {
        stesso = StessoDatabase(*origine, *destinazione);
    } catch (const fb::Error&) {
        // Without the monitoring tables no identity can be told: two paths that name
        // one file then fail at the first write instead.
        stesso = origine->databaseName() == destinazione->databaseName();
    }
    if (stesso) {
        prompter.warning(kStessoDatabase);
        return false;
    }
    if (selezione.isEmpty()) {
        prompter.warning(selezioneVuota);
        return false;
    }
    if (!domanda.isEmpty() && prompter.question(domanda, Prompter::YesNo) != Prompter::Answer::Yes)
        return false;
    return true;
}

}  // namespace qg
