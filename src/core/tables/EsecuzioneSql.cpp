/*
 * Runs one statement typed by a person against the database and reports how it ended. The text is
 * prepared first so that the server's statement type can choose the path. A select is reopened as
 * a dataset on the same transaction and handed to the caller's view, then committed. Any other
 * statement runs through an interruptible call, is committed, and only then reports its row count
 * to the after-commit hook and to the person. On a server error, on any other exception, or when
 * the person stops it, the transaction is rolled back.
 */
#include "core/tables/EsecuzioneSql.h"

#include "core/bulk/ChiamataInterrompibile.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

const QString EsecuzioneSql::kEseguito = QStringLiteral("Script SQL eseguito correttamente");
const QString EsecuzioneSql::kFallita =
    QStringLiteral("Esecuzione fallita. Controllare lo script SQL");

QString EsecuzioneSql::messaggioFallimento(Modo modo, const QString& erroreServer) {
    // Block mode always adds the server text on a new line, even when it is empty; the other mode
    // adds it in brackets and leaves it out when empty, e.g. "syntax error" gives kFallita + "\r\n
    // (syntax error)".
    if (modo == Modo::Block) return kFallita + QStringLiteral(":\r") + erroreServer;
    if (erroreServer.isEmpty()) return kFallita;
    return kFallita + QStringLiteral("\r\n (") + erroreServer + u')';
}

EsecuzioneSql::Esito EsecuzioneSql::esegui(const QString& testo, Modo modo,
                                           const VistaRighe& righe) {
    // Reset first, so that a statement that fails or is stopped reports 0 rows changed.
    righe_ = 0;
    const std::string sql = testo.toUtf8().toStdString();
    // One statement: when it is stopped the engine undoes it, and the transaction then
    // ends at once.
    fb::Transaction tr(*db_, fb::TransactionOptions::concurrency().noAutoUndo());
    // Rollback errors are swallowed so that the result already decided is still returned. The
    // active() check makes a second call, or a call after a failed start, do nothing.
    auto annulla = [&tr] {
        try {
            if (tr.active()) tr.rollback();
        } catch (...) {
        }
    };
    try {
        tr.start();
        fb::Statement st(*db_, tr);
        st.setParamCheck(false);
        st.setSql(sql);
        // Prepared only to learn the statement type; a select is not executed through this
        // statement but reopened below as a dataset with the same text.
        st.prepare();
        if (st.type() == fb::StatementType::Select ||
            st.type() == fb::StatementType::SelectForUpdate) {
            fb::Dataset ds(*db_, tr);
            ds.setParamCheck(false);
            ds.setSql(sql);
            // Both a false return from the view and a stop seen afterwards count as an
            // interruption; the dataset is closed before the rollback.
            if (!righe(ds) || progress_->stopRequested()) {
                ds.close();
                annulla();
                return Esito::Interrotta;
            }
            ds.close();
            tr.commit();
            return Esito::Righe;
        }
        // A false result from the interruptible call and a stop request raised during it are
        // handled alike: rollback and Interrotta, with no message shown.
        if (!ChiamataInterrompibile(*db_, *progress_).esegui([&] { st.execute(); }) ||
            progress_->stopRequested()) {
            annulla();
            return Esito::Interrotta;
        }
        // Read before the commit, while the statement still holds its count.
        const qint64 n = st.rowsAffected();
        // Some checks (NOT NULL over existing rows, a key over duplicates) are made by
        // the server only now: the statement has succeeded once this went through.
        tr.commit();
        // Stored only once the commit has gone through, so a refused commit leaves righe_ at 0 and
        // is reported as a failure.
        righe_ = n;
        if (dopoCommit_) dopoCommit_(n);
        prompter_->info(kEseguito);
        return Esito::Eseguita;
    } catch (const fb::Error& e) {
        annulla();
        // A cancelled call is an interruption, not a failure: no error is shown.
        if (e.isCancelled()) return Esito::Interrotta;
        prompter_->error(messaggioFallimento(modo, QString::fromStdString(e.text())));
        return Esito::Fallita;
    } catch (const std::exception&) {
        annulla();
        prompter_->error(messaggioFallimento(modo, {}));
        return Esito::Fallita;
    }
}

}  // namespace qg
