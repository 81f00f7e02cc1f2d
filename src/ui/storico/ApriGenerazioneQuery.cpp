/*
 * Provides two menu entry points that share one routine. The company database is connected if it
 * is not already. The query-generation window is built in history or quick mode, a callback is
 * installed that opens the query window on the chosen table, and the window is shown through the
 * context.
 */
#include "ui/storico/ApriGenerazioneQuery.h"

#include "core/session/TTabForm.h"
#include "core/storico/TabellaDaInterrogare.h"
#include "fb/Database.h"
#include "ui/common/ContestoStrumento.h"
#include "ui/query/TIBLQueryForm.h"
#include "ui/storico/TIBQGenForm.h"

namespace qg {

namespace {

void apriGenerazioneQuery(ContestoStrumento& c, TIBQGenForm::Modo modo) {
    TTabForm& s = c.s();
    // If the database is not connected and the connection attempt fails, no window opens.
    if (!s.IBDatabase1().connected() && !s.ConnettiDatabase()) return;
    TIBQGenForm f(s, c.prompter, 0, s.NomeProgetto, s.DirectoryBin, s.DirectoryLavoro,
                  s.DirectoryTemp, modo, c.proprietario);
    // The callback captures the context and this call's window by reference, so it must only run
    // while f exists. It adds the session's settings file to the opening data and parents the
    // query window to f.
    f.ApriFinestraQuery = [&c, &f](TabellaDaInterrogare& t, const AperturaFinestraQuery& a) {
        AperturaQuery apertura = a;
        apertura.fileImpostazioni = c.s().IniOpzioni;
        TIBLQueryForm q(t.database(), t.tabella(), apertura, c.prompter, &f);
        c.mostra(q);
    };
    c.mostra(f);
}

}  // namespace

void ApriStoricoQuery(ContestoStrumento& contesto) {
    apriGenerazioneQuery(contesto, TIBQGenForm::Modo::Storico);
}

void ApriQueryGenerica(ContestoStrumento& contesto) {
    apriGenerazioneQuery(contesto, TIBQGenForm::Modo::Rapido);
}

}  // namespace qg
