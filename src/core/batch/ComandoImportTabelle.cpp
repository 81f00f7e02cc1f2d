/*
 * Runs import-tabelle: parses --set as an integer code, opens the database, makes sure the history
 * tables exist and reads the set with that code. A missing set, or one without associations, ends
 * with a warning. Otherwise ImportazioneTabelle copies the set's origin table into its
 * destination, writing each log line to the error stream, without asking to start.
 */
#include "core/batch/ComandoImportTabelle.h"

#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/common/Prompter.h"
#include "core/impexp/ImportazioneTabelle.h"
#include "core/impexp/StoricoAssociazioni.h"
#include "fb/Database.h"
#include "fb/Error.h"

namespace qg {

int EseguiComandoImportTabelle(const OpzioniBatch& o, ContestoBatch& contesto) {
    if (!o.ha(QStringLiteral("--db"))) return contesto.usoErrato(QStringLiteral("Manca --db"));
    if (!o.ha(QStringLiteral("--set"))) return contesto.usoErrato(QStringLiteral("Manca --set"));
    if (!o.posizionali.isEmpty())
        return contesto.usoErrato(QStringLiteral("Argomento inatteso: ") + o.posizionali.first());
    bool numero = false;
    // toInt with its flag accepts "12" or "-3" and refuses "abc" or an empty value.
    const int codice = o.valore(QStringLiteral("--set")).toInt(&numero);
    if (!numero) return contesto.usoErrato(QStringLiteral("--set vuole il codice di un set"));
    fb::Database db;
    if (!contesto.apriDatabase(db, o.valore(QStringLiteral("--db")))) return Fallimento;
    Prompter& prompter = contesto.prompter();
    std::optional<SetAssociazioni> set;
    try {
        // The set is read only after creaTabelle succeeds; a false result ends the command.
        if (StoricoAssociazioni::creaTabelle(db, prompter)) set = StoricoAssociazioni::leggi(db, codice);
        else return Fallimento;
    } catch (const fb::Error& e) {
        prompter.error(QString::fromStdString(e.text()));
        return Fallimento;
    }
    if (!set) {
        prompter.warning(QStringLiteral("Non c'è nessun set di associazioni nello storico"));
        return Fallimento;
    }
    if (set->associazioni.empty()) {
        prompter.warning(
            QStringLiteral("Non c'è nessuna associazione nello storico associata a questo set"));
        return Fallimento;
    }
    std::ostream& err = *contesto.ambiente().err;
    // The lambda keeps a reference to the error stream, which must outlive the import.
    ImportazioneTabelle importazione(db, prompter, contesto.progress(), [&err](const QString& r) {
        err << r.toUtf8().toStdString() << '\n' << std::flush;
    });
    importazione.setChiediAvvio(false);
    return importazione.esegui(set->tabellaOrigine, set->tabellaDestinazione,
                               set->associazioni) == ImportazioneTabelle::Esito::Completata
               ? Successo
               : Fallimento;
}

}  // namespace qg
