/*
 * Archives from --db into --a. Both databases are opened, the memo lines go to standard output,
 * and the status is 0 only when Archiviazione reports the run as completed.
 */
#include "core/batch/ComandoArchivia.h"

#include "core/archivio/Archiviazione.h"
#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "fb/Database.h"

namespace qg {

int EseguiComandoArchivia(const OpzioniBatch& o, ContestoBatch& contesto) {
    if (!o.ha(QStringLiteral("--db"))) return contesto.usoErrato(QStringLiteral("Manca --db"));
    if (!o.ha(QStringLiteral("--a"))) return contesto.usoErrato(QStringLiteral("Manca --a"));
    if (!o.posizionali.isEmpty())
        return contesto.usoErrato(QStringLiteral("Argomento inatteso: ") + o.posizionali.first());
    fb::Database ditta, destinazione;
    // The second database is not opened when the first one fails.
    if (!contesto.apriDatabase(ditta, o.valore(QStringLiteral("--db"))) ||
        !contesto.apriDatabase(destinazione, o.valore(QStringLiteral("--a"))))
        return Fallimento;
    std::ostream* out = &contesto.out();
    Archiviazione a(ditta, destinazione, contesto.prompter(), contesto.progress(),
                    [out](const QString& riga) { *out << riga.toUtf8().toStdString() << '\n' << std::flush; });
    // Without --tabella, ripetute.value returns an empty list. --copia is passed on as a plain
    // true or false.
    return a.archivia(o.ripetute.value(QStringLiteral("--tabella")), o.ha(QStringLiteral("--copia"))) ==
                   Archiviazione::Esito::Completata
               ? Successo
               : Fallimento;
}

}  // namespace qg
