/*
 * Dispatches the dump batch command to an export or an import routine after checking the single
 * positional action and the --db and --file options that both need. Export takes the --tabella
 * names or, with --tutte, the user tables read from the opened database, and writes them through
 * EsportazioneDump in the date format chosen by --date-mysql. Import reads the dump's summary
 * before opening the database, then runs ImportazioneDump in append or clear-and-insert mode. Each
 * routine refuses the options that belong only to the other action.
 */
#include "core/batch/ComandoDump.h"

#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/common/Prompter.h"
#include "core/impexp/EsportazioneDump.h"
#include "core/impexp/ImportazioneDump.h"
#include "core/impexp/RiepilogoDump.h"
#include "core/session/TableList.h"
#include "fb/Database.h"
#include "fb/Error.h"

namespace qg {

namespace {

int esporta(const OpzioniBatch& o, ContestoBatch& contesto) {
    const QStringList nominate = o.ripetute.value(QStringLiteral("--tabella"));
    const bool tutte = o.ha(QStringLiteral("--tutte"));
    // True when both sources are given (false == false) or neither is (true == true), so exactly
    // one of --tabella and --tutte must be present.
    if (nominate.isEmpty() == !tutte)
        return contesto.usoErrato(QStringLiteral("Indicare --tabella oppure --tutte"));
    if (o.ha(QStringLiteral("--azzera")))
        return contesto.usoErrato(QStringLiteral("--azzera vale solo per importa"));
    fb::Database db;
    if (!contesto.apriDatabase(db, o.valore(QStringLiteral("--db")))) return Fallimento;
    Prompter& prompter = contesto.prompter();
    QStringList tabelle = nominate;
    if (tutte) {
        try {
            // With --tutte the list is replaced by the database's user tables; an fb::Error from
            // that read is reported and ends the command with Fallimento.
            tabelle = LeggiTabelleUtente(db);
        } catch (const fb::Error& e) {
            prompter.error(QStringLiteral("Errore interno durante l'esportazione:\n") +
                           QString::fromStdString(e.text()));
            return Fallimento;
        }
    }
    EsportazioneDump esportazione(db, prompter);
    esportazione.setProgress(&contesto.progress());
    // A false result ends with Fallimento and no completion message.
    if (!esportazione.scrivi(tabelle, o.valore(QStringLiteral("--file")),
                             o.ha(QStringLiteral("--date-mysql")) ? FormatoDate::MySql
                                                                  : FormatoDate::Firebird))
        return Fallimento;
    prompter.info(EsportazioneDump::kCompletata);
    return Successo;
}

int importa(const OpzioniBatch& o, ContestoBatch& contesto) {
    for (const char* opzione : {"--tabella", "--tutte", "--date-mysql"})
        if (o.ha(QLatin1String(opzione)))
            return contesto.usoErrato(QLatin1String(opzione) +
                                      QStringLiteral(" vale solo per esporta"));
    Prompter& prompter = contesto.prompter();
    const QString file = o.valore(QStringLiteral("--file"));
    QString errore;
    // The summary is read before any connection is made, so an unreadable dump fails without
    // opening the database; errore carries the message.
    std::optional<RiepilogoDump> riepilogo = RiepilogoDump::leggi(file, errore);
    if (!riepilogo) {
        prompter.error(errore);
        return Fallimento;
    }
    fb::Database db;
    if (!contesto.apriDatabase(db, o.valore(QStringLiteral("--db")))) return Fallimento;
    // The summary is moved into the import and is not used here afterwards.
    ImportazioneDump importazione(db, prompter, file, std::move(*riepilogo));
    importazione.setProgress(&contesto.progress());
    const auto modo = o.ha(QStringLiteral("--azzera")) ? ImportazioneDump::Modo::AzzeraEdInserisci
                                                       : ImportazioneDump::Modo::Aggiungi;
    // Only Completata maps to Successo; every other Esito is Fallimento.
    return importazione.esegui(modo) == ImportazioneDump::Esito::Completata ? Successo
                                                                            : Fallimento;
}

}  // namespace

int EseguiComandoDump(const OpzioniBatch& o, ContestoBatch& contesto) {
    const QString azione = o.posizionali.value(0);
    // value(0) yields an empty QString when there are no positionals, so the comparison is made
    // even on an empty list.
    if (o.posizionali.size() != 1 ||
        (azione != QLatin1String("esporta") && azione != QLatin1String("importa")))
        return contesto.usoErrato(QStringLiteral("Indicare esporta oppure importa"));
    // Checked once here for both actions, so esporta and importa read these values without
    // checking them again.
    for (const char* opzione : {"--db", "--file"})
        if (!o.ha(QLatin1String(opzione)))
            return contesto.usoErrato(QStringLiteral("Manca ") + QLatin1String(opzione));
    return azione == QLatin1String("esporta") ? esporta(o, contesto) : importa(o, contesto);
}

}  // namespace qg
