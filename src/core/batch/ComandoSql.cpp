/*
 * Runs the batch sql command. It checks that --db is given and that the statement comes from
 * exactly one of --file or the positional words, trims it, opens the database and hands it to
 * EsecuzioneSql. A statement with rows opens its dataset forward-only under an interruptible call
 * and writes it through UscitaRighe. For any other statement, the callback prints the affected-row
 * count after the commit. Only the Righe and Eseguita outcomes give Successo.
 */
#include "core/batch/ComandoSql.h"

#include <QFile>

#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/batch/UscitaRighe.h"
#include "core/bulk/ChiamataInterrompibile.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/tables/EsecuzioneSql.h"
#include "fb/Database.h"
#include "fb/Dataset.h"

namespace qg {

namespace {

// The statement of a script: the text without blanks around it and without the ";"
// that may close it.
QString istruzione(QString testo) {
    testo = testo.trimmed();
    while (testo.endsWith(u';')) testo = testo.chopped(1).trimmed();
    return testo;
}

}  // namespace

int EseguiComandoSql(const OpzioniBatch& o, ContestoBatch& contesto) {
    Prompter& prompter = contesto.prompter();
    if (!o.ha(QStringLiteral("--db"))) return contesto.usoErrato(QStringLiteral("Manca --db"));
    const bool daFile = o.ha(QStringLiteral("--file"));
    // The two flags are equal when both sources or neither were given, e.g. --file together with
    // words, or nothing at all; both cases are usage errors.
    if (daFile == !o.posizionali.isEmpty())
        return contesto.usoErrato(QStringLiteral("Indicare --file oppure l'istruzione"));
    QString testo;
    if (daFile) {
        QFile f(o.valore(QStringLiteral("--file")));
        if (!f.open(QIODevice::ReadOnly)) {
            prompter.warning(QStringLiteral("Impossibile aprire file \"") + f.fileName() +
                             QStringLiteral("\"!"));
            return Fallimento;
        }
        // The file's bytes are decoded as UTF-8.
        testo = QString::fromUtf8(f.readAll());
    } else {
        // Words the shell split apart are joined back with single blanks.
        testo = o.posizionali.join(u' ');
    }
    testo = istruzione(testo);
    if (testo.isEmpty()) return contesto.usoErrato(QStringLiteral("Istruzione vuota"));

    fb::Database db;
    if (!contesto.apriDatabase(db, o.valore(QStringLiteral("--db")))) return Fallimento;
    Progress& progress = contesto.progress();
    EsecuzioneSql esecuzione(db, prompter, progress);
    // Runs after the commit with the affected-row count, which is flushed at once.
    esecuzione.setDopoCommit([&contesto](qint64 righe) {
        contesto.out() << righe << '\n';
        contesto.out().flush();
    });
    const auto esito = esecuzione.esegui(testo, EsecuzioneSql::Modo::Esegui, [&](fb::Dataset& ds) {
        // Rows are read once, front to back, so the dataset need not keep them.
        ds.setUnidirectional(true);
        // A failed or interrupted open returns false, which ends the row output.
        if (!ChiamataInterrompibile(db, progress).esegui([&] { ds.open(); })) return false;
        UscitaRighe(contesto.out()).scrivi(ds, progress);
        // A stop during writing counts as failure even though some rows were already printed.
        return !progress.stopRequested();
    });
    return esito == EsecuzioneSql::Esito::Righe || esito == EsecuzioneSql::Esito::Eseguita
               ? Successo
               : Fallimento;
}

}  // namespace qg
