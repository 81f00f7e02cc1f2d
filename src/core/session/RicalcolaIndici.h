#pragma once
// "Ricalcola selettività indici": new statistics for every index of the user's tables.
#include <QString>

namespace fb {
class Database;
}

namespace qg {

class Prompter;

extern const char* const kDomandaRicalcoloSelettivita;

// Asks first; on Yes recalculates in a concurrency/nowait transaction and says
// "Operazione effettuata", or "Operazione fallita" with the server's text.
// Answers true when the statistics were recalculated.
bool RicalcolaSelettivitaIndici(fb::Database& db, Prompter& prompter);

}  // namespace qg
