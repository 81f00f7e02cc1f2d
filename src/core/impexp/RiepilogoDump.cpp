/*
 * Reads the dump forward once through LettoreDump: each section header opens an entry at zero
 * rows, and each later line that starts as an INSERT adds one to the latest entry.
 */
#include "core/impexp/RiepilogoDump.h"

#include "core/impexp/LettoreDump.h"

namespace qg {

std::optional<RiepilogoDump> RiepilogoDump::leggi(const QString& file, QString& errore) {
    LettoreDump lettore(file);
    if (!lettore.apri()) {
        errore = lettore.errore();
        return std::nullopt;
    }
    RiepilogoDump r;
    while (lettore.prossima()) {
        if (lettore.intestazione())
            r.sezioni.push_back({lettore.sezione(), 0});
        else if (!r.sezioni.empty() && TestoDump::iniziaConInsert(lettore.riga()))
            ++r.sezioni.back().righe;
    }
    // An error still set after the loop means the read stopped early, so the partial counts are
    // dropped.
    if (!lettore.errore().isEmpty()) {
        errore = lettore.errore();
        return std::nullopt;
    }
    r.formato = lettore.formato();
    return r;
}

}  // namespace qg
