#pragma once
// The opener of a tool window that works on the company database: the database is
// connected first when it is not, then the window (built on the session, the prompter
// and the owner) is shown modally. False when the database could not be connected.
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "ui/common/ContestoStrumento.h"

namespace qg {

template <class Finestra>
bool ApriConSessione(ContestoStrumento& c) {
    TTabForm& s = c.s();
    if (!s.IBDatabase1().connected() && !s.ConnettiDatabase()) return false;
    Finestra f(s, c.prompter, c.proprietario);
    c.mostra(f);
    return true;
}

}  // namespace qg
