/*
 * Runs sincro: opens the database, reads the synchronization jobs in a reading transaction when
 * STOAGGSINCRODBFAST exists, and picks the job named by --lavoro. The TSincroDB engine is built
 * from the default credentials and the settings file's path mapping, then loaded with the job,
 * verified and run with the context's progress. The job code and inserted count go to the
 * context's output.
 */
#include "core/batch/ComandoSincro.h"

#include <QFile>

#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/common/IniFile.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/transfer/SincroDB.h"
#include "core/session/DbUtils.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

void scrivi(ContestoBatch& contesto, const QString& riga) {
    contesto.out() << riga.toUtf8().toStdString() << '\n' << std::flush;
}

}  // namespace

int EseguiComandoSincro(const OpzioniBatch& o, ContestoBatch& contesto) {
    if (!o.ha(QStringLiteral("--db"))) return contesto.usoErrato(QStringLiteral("Manca --db"));
    if (!o.ha(QStringLiteral("--lavoro"))) return contesto.usoErrato(QStringLiteral("Manca --lavoro"));
    if (!o.posizionali.isEmpty())
        return contesto.usoErrato(QStringLiteral("Argomento inatteso: ") + o.posizionali.first());
    const QString nome = o.valore(QStringLiteral("--lavoro")).trimmed();
    fb::Database ditta;
    if (!contesto.apriDatabase(ditta, o.valore(QStringLiteral("--db")))) return Fallimento;

    // Stays empty when the table is missing, which ends as "non trovata".
    std::vector<LavoroSincro> lavori;
    try {
        fb::Transaction tr(ditta, fb::TransactionOptions::reading());
        tr.start();
        if (EsisteTabella(QStringLiteral("STOAGGSINCRODBFAST"), ditta, tr)) lavori = LeggiLavoriSincro(ditta, tr, false);
        tr.commit();
    } catch (const fb::Error& e) {
        contesto.prompter().error(QString::fromStdString(e.text()));
        return Fallimento;
    }
    bool numero = false;
    // A value that parses as an integer is matched only against codes, e.g. "12" never matches a
    // job titled "12".
    const int codice = nome.toInt(&numero);
    const LavoroSincro* lavoro = nullptr;
    for (const LavoroSincro& l : lavori)
        if ((numero && l.codice == codice) || (!numero && l.titolo.trimmed() == nome)) {
            // The first match wins; the pointer stays valid while lavori lives.
            lavoro = &l;
            break;
        }
    if (!lavoro) {
        contesto.prompter().warning(QStringLiteral("Elaborazione \"") + nome + QStringLiteral("\" non trovata"));
        return Fallimento;
    }

    const QString impostazioni = contesto.ambiente().fileImpostazioni;
    Paths::Mapping mapping;
    // With no settings file the mapping stays default-constructed.
    if (!impostazioni.isEmpty() && QFile::exists(impostazioni))
        mapping = Paths::Mapping::fromIni(IniFile(impostazioni));
    TSincroDB motore(Credenziali::predefinite(impostazioni), std::move(mapping));
    motore.carica(*lavoro);
    QString errore;
    // Verification comes before the run; on failure nothing is executed.
    if (!motore.Verifica(errore)) {
        contesto.prompter().warning(MessaggioNonEseguibile(*lavoro, errore));
        return Fallimento;
    }
    // The progress is attached only once the job has been verified.
    motore.BarraAvanzamento = &contesto.progress();
    if (!motore.Esegui(errore)) {
        contesto.prompter().warning(MessaggioFallita(*lavoro, errore));
        return Fallimento;
    }
    // E.g. job 5 with 120 inserted rows prints "Elaborazione cod. 5: record inseriti 120".
    scrivi(contesto, QStringLiteral("Elaborazione cod. ") + QString::number(lavoro->codice) +
                         QStringLiteral(": record inseriti ") + QString::number(motore.inseriti()));
    scrivi(contesto, QStringLiteral("Elaborazione completata"));
    return Successo;
}

}  // namespace qg
