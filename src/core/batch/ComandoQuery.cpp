/*
 * Runs the query command: checks the options, fills an OpzioniEsportazione when --export and
 * --format are given together, reads the definition file and requires it complete with at least
 * one step, then opens the database and runs EsecuzioneDefinizione, which writes to the context's
 * output. The default transaction is rolled back after the run, whether it returns or throws.
 */
#include "core/batch/ComandoQuery.h"

#include <QDir>
#include <QFileInfo>

#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/DefinizioneLetta.h"
#include "core/batch/EsecuzioneDefinizione.h"
#include "core/batch/OpzioniBatch.h"
#include "core/common/Prompter.h"
#include "core/export/ConvertitoreLibreOffice.h"
#include "core/export/OpzioniEsportazione.h"
#include "fb/Database.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// noexcept and swallowing all errors, so the cleanup on the exception path cannot replace the
// exception being rethrown.
void chiudiTransazione(fb::Database& db) noexcept {
    try {
        // Rolls back only a connected database with an active default transaction.
        if (db.connected() && db.defaultTransaction().active()) db.defaultTransaction().rollback();
    } catch (...) {
    }
}

}  // namespace

int EseguiComandoQuery(const OpzioniBatch& o, ContestoBatch& contesto) {
    Prompter& prompter = contesto.prompter();
    if (!o.ha(QStringLiteral("--db")) || !o.ha(QStringLiteral("--file")))
        return contesto.usoErrato(QStringLiteral("Indicare --db e --file"));
    if (!o.posizionali.isEmpty())
        return contesto.usoErrato(QStringLiteral("Argomento inatteso: ") + o.posizionali.first());
    OpzioniEsportazione esporta;
    const bool conExport = o.ha(QStringLiteral("--export"));
    // Both options or neither must be given.
    if (conExport != o.ha(QStringLiteral("--format")))
        return contesto.usoErrato(QStringLiteral("--export e --format vanno indicati insieme"));
    if (!conExport) {
        // The formatting options are refused without --export.
        for (const char* f : {"--separatore", "--tag-memo", "--fissa", "--senza-intestazioni",
                              "--intestazioni-qualificate", "--memo-estesi"})
            if (o.ha(QString::fromLatin1(f)))
                return contesto.usoErrato(QString::fromLatin1(f) +
                                          QStringLiteral(" vale solo con --export"));
    } else {
        const QString formato = o.valore(QStringLiteral("--format"));
        // Maps the --format words to export formats; "xls" goes to the LibreOffice format.
        const QMap<QString, FormatoEsportazione> formati{
            {QStringLiteral("txt"), FormatoEsportazione::Testo},
            {QStringLiteral("xlsx"), FormatoEsportazione::ExcelX},
            {QStringLiteral("xls"), FormatoEsportazione::LibreOfficeXls},
            {QStringLiteral("table"), FormatoEsportazione::TabellaInterbase}};
        if (!formati.contains(formato))
            return contesto.usoErrato(QStringLiteral("Formato sconosciuto: ") + formato);
        esporta.formato = formati.value(formato);
        const QString destinazione = o.valore(QStringLiteral("--export"));
        // For a table the destination is kept as the table name and the folder is the current
        // directory.
        if (esporta.formato == FormatoEsportazione::TabellaInterbase) {
            esporta.nomeFile = destinazione;
            esporta.cartella = QDir::currentPath() + u'/';
        } else {
            // For a file the destination is split, e.g. "out/r.xlsx" run from "/home/u" gives
            // folder "/home/u/out/" and name "r.xlsx".
            const QFileInfo fi(destinazione);
            esporta.cartella = fi.absolutePath() + u'/';
            esporta.nomeFile = fi.fileName();
        }
        if (o.ha(QStringLiteral("--separatore"))) {
            esporta.separatore = o.valore(QStringLiteral("--separatore"));
            // Exactly one character is accepted.
            if (esporta.separatore.size() != 1)
                return contesto.usoErrato(QStringLiteral("--separatore vuole un carattere"));
        }
        esporta.lunghezzaFissa = o.ha(QStringLiteral("--fissa"));
        // Fixed-width output uses "|" when no separator was given.
        if (esporta.lunghezzaFissa && !o.ha(QStringLiteral("--separatore")))
            esporta.separatore = QStringLiteral("|");
        esporta.senzaIntestazioni = o.ha(QStringLiteral("--senza-intestazioni"));
        esporta.intestazioniQualificate = o.ha(QStringLiteral("--intestazioni-qualificate"));
        esporta.memoEstesi = o.ha(QStringLiteral("--memo-estesi"));
        esporta.tagMemo = o.valore(QStringLiteral("--tag-memo"));
        esporta.programmaExcel = ConvertitoreLibreOffice::programmaPredefinito();
    }
    const QString file = o.valore(QStringLiteral("--file"));
    DefinizioneLetta def;
    if (!DefinizioneLetta::leggiFile(file, def)) {
        prompter.warning(QStringLiteral("Impossibile aprire file \"") + file +
                         QStringLiteral("\"!"));
        return Fallimento;
    }
    if (!def.completo || def.passi.empty()) {
        prompter.warning(QStringLiteral("File di importazione query non completo."));
        return Fallimento;
    }
    fb::Database db;
    if (!contesto.apriDatabase(db, o.valore(QStringLiteral("--db")))) return Fallimento;
    bool ok = false;
    try {
        EsecuzioneDefinizione esecuzione(db, prompter, contesto.progress());
        if (conExport) esecuzione.setEsportazione(&esporta);
        // --show-sql is looked up among the flags.
        ok = esecuzione.esegui(def, contesto.out(), o.flag.contains(QStringLiteral("--show-sql")));
    } catch (...) {
        chiudiTransazione(db);
        throw;
    }
    // The normal path rolls back too.
    chiudiTransazione(db);
    return ok ? Successo : Fallimento;
}

}  // namespace qg
