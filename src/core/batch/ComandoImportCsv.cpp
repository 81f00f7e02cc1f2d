/*
 * Runs import-csv and import-csv-contatore, which share the option checks and database opening in
 * prepara and the log sink from registro that writes each line to the batch error stream. The
 * plain import loads the rules script beside the data file, checks its parameters against the
 * database metadata and stops after listing any irregularities, importing nothing. Otherwise it
 * imports with the checked plan. The counter import reads its own script for the data file and
 * runs ImportazioneCsvContatore. Both turn off the start question and succeed only when the run
 * ends with no failed lines.
 */
#include "core/batch/ComandoImportCsv.h"

#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/common/Prompter.h"
#include "core/impexp/ControlloScript.h"
#include "core/impexp/ImportazioneCsv.h"
#include "core/impexp/ImportazioneCsvContatore.h"
#include "fb/Database.h"
#include "fb/Error.h"

namespace qg {

namespace {

// Checks the command line and opens --db; false with the exit status in `esito`.
bool prepara(const OpzioniBatch& o, ContestoBatch& contesto, fb::Database& db, int& esito) {
    // Preset so that a failed apriDatabase leaves Fallimento; each usage error overwrites it with
    // usoErrato's status.
    esito = Fallimento;
    // Checks run in this order and only the first problem is reported: --db, then --file, then a
    // stray positional.
    if (!o.ha(QStringLiteral("--db")))
        esito = contesto.usoErrato(QStringLiteral("Manca --db"));
    else if (!o.ha(QStringLiteral("--file")))
        esito = contesto.usoErrato(QStringLiteral("Manca --file"));
    else if (!o.posizionali.isEmpty())
        esito = contesto.usoErrato(QStringLiteral("Argomento inatteso: ") + o.posizionali.first());
    else
        return contesto.apriDatabase(db, o.valore(QStringLiteral("--db")));
    // Reached only after a usage error.
    return false;
}

std::function<void(const QString&)> registro(ContestoBatch& contesto) {
    // The lambda keeps a reference to contesto, which must outlive every call to it.
    return [&contesto](const QString& riga) {
        std::ostream& err = *contesto.ambiente().err;
        QString t = riga;
        // Embedded "\r\n" sequences are written as plain "\n".
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Flushed after each line so the log appears as the import goes.
        err << t.toUtf8().toStdString() << '\n' << std::flush;
    };
}

}  // namespace

int EseguiComandoImportCsv(const OpzioniBatch& o, ContestoBatch& contesto) {
    fb::Database db;
    int esito = Fallimento;
    if (!prepara(o, contesto, db, esito)) return esito;
    Prompter& prompter = contesto.prompter();
    const QString file = o.valore(QStringLiteral("--file"));

    QString errore;
    // The script path is derived from the data file; failure is detected by a non-empty errore,
    // not by the returned value.
    const ScriptLetto script =
        ScriptImportazione::carica(ScriptImportazione::percorsoScript(file), errore);
    if (!errore.isEmpty()) {
        prompter.error(errore);
        return Fallimento;
    }
    EsitoControllo controllo;
    try {
        controllo = ControlloScript::controlla(script.parametri, db);
    } catch (const fb::Error& e) {
        prompter.error(QStringLiteral("Interrogazione sui metadati fallita.\n") +
                       QString::fromStdString(e.text()));
        return Fallimento;
    }
    const auto scrivi = registro(contesto);
    // Each irregularity is written on its own line before the warning.
    if (!controllo.regolare()) {
        for (const QString& r : controllo.irregolarita) scrivi(r);
        prompter.warning(ControlloScript::kIrregolarita);
        return Fallimento;
    }
    ImportazioneCsv importazione(db, prompter, contesto.progress(), scrivi);
    importazione.setSaltaPrimaRiga(o.ha(QStringLiteral("--salta-prima-riga")));
    importazione.setChiediAvvio(false);
    switch (importazione.esegui(file, controllo.piano)) {
        // An empty data file counts as success.
        case ImportazioneCsv::Esito::FileVuoto:
            return Successo;
        case ImportazioneCsv::Esito::Terminata:
            // A completed run with even one failed line is Fallimento, e.g. 99 imported and 1
            // failed.
            return importazione.conteggi().falliti == 0 ? Successo : Fallimento;
        default:
            return Fallimento;
    }
}

int EseguiComandoImportCsvContatore(const OpzioniBatch& o, ContestoBatch& contesto) {
    fb::Database db;
    int esito = Fallimento;
    if (!prepara(o, contesto, db, esito)) return esito;
    Prompter& prompter = contesto.prompter();
    const QString file = o.valore(QStringLiteral("--file"));
    ScriptContatore script;
    // A false result means no script was read for this file.
    if (!ImportazioneCsvContatore::leggiScript(file, script)) {
        prompter.warning(ImportazioneCsvContatore::kScriptNonTrovato);
        return Fallimento;
    }
    ImportazioneCsvContatore importazione(db, prompter, contesto.progress(), registro(contesto));
    importazione.setSaltaPrimaRiga(o.ha(QStringLiteral("--salta-prima-riga")));
    importazione.setChiediAvvio(false);
    // An fb::Error escaping the run is reported as a failed metadata query.
    try {
        return importazione.esegui(file, script) == ImportazioneCsvContatore::Esito::Terminata &&
                       importazione.conteggi().falliti == 0
                   ? Successo
                   : Fallimento;
    } catch (const fb::Error& e) {
        prompter.error(QStringLiteral("Interrogazione sui metadati fallita.\n") +
                       QString::fromStdString(e.text()));
        return Fallimento;
    }
}

}  // namespace qg
