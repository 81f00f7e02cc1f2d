#include "core/batch/ComandoSql.h"

#include <QFile>

#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/batch/UscitaRighe.h"
#include "core/bulk/ChiamataInterrompibile.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

const QString kEseguito = QStringLiteral("Script SQL eseguito correttamente");

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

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
        testo = QString::fromUtf8(f.readAll());
    } else {
        testo = o.posizionali.join(u' ');
    }
    testo = istruzione(testo);
    if (testo.isEmpty()) return contesto.usoErrato(QStringLiteral("Istruzione vuota"));

    fb::Database db;
    if (!contesto.apriDatabase(db, o.valore(QStringLiteral("--db")))) return Fallimento;
    // One statement: when it is stopped the engine undoes it, and the transaction then
    // ends at once.
    fb::Transaction tr(db, fb::TransactionOptions::concurrency().noAutoUndo());
    try {
        tr.start();
        fb::Statement st(db, tr);
        st.setParamCheck(false);
        st.setSql(utf8(testo));
        st.prepare();
        if (st.type() == fb::StatementType::Select ||
            st.type() == fb::StatementType::SelectForUpdate) {
            fb::Dataset ds(db, tr);
            ds.setUnidirectional(true);
            ds.setParamCheck(false);
            ds.setSql(utf8(testo));
            Progress& progress = contesto.progress();
            if (!ChiamataInterrompibile(db, progress).esegui([&] { ds.open(); })) {
                tr.rollback();
                return Fallimento;
            }
            UscitaRighe(contesto.out()).scrivi(ds, progress);
            ds.close();
            if (progress.stopRequested()) {
                tr.rollback();
                return Fallimento;
            }
            tr.commit();
            return Successo;
        }
        if (!ChiamataInterrompibile(db, contesto.progress()).esegui([&] { st.execute(); }) ||
            contesto.progress().stopRequested()) {
            tr.rollback();
            return Fallimento;
        }
        const qint64 righe = st.rowsAffected();
        tr.commit();
        contesto.out() << righe << '\n';
        contesto.out().flush();
        prompter.info(kEseguito);
        return Successo;
    } catch (const fb::Error& e) {
        try {
            if (tr.active()) tr.rollback();
        } catch (...) {
        }
        if (!e.isCancelled())
            prompter.error(kEsecuzioneBatchFallita + QStringLiteral("\n (") +
                           QString::fromStdString(e.text()) + u')');
        return Fallimento;
    }
}

}  // namespace qg
