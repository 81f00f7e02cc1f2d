/*
 * Builds one parameterised INSERT for the given columns and prepares it once inside a concurrency
 * transaction with a lock timeout of 10. It then binds and executes that INSERT for each row in
 * turn, gathering each refusal with the row's 1-based tag. A stop request rolls the whole
 * transaction back. The commit happens only after the last row.
 */
#include "core/xml/AccodamentoRighe.h"

#include "core/common/Progress.h"
#include "core/common/SqlText.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

AccodamentoRighe::Esito AccodamentoRighe::esegui(fb::Database& db, const QString& tabella,
                                                 const QStringList& colonne,
                                                 const std::vector<std::vector<fb::Value>>& righe,
                                                 Progress& progress) {
    Esito esito;
    QStringList nomi, parametri;
    for (int i = 0; i < colonne.size(); ++i) {
        nomi << SqlText::quoteIdentifier(colonne[i]);
        // Parameter i is named :P<i> so that paramAt(i) at the binding step fills it; for columns
        // A and B the values part reads (:P0, :P1).
        parametri << QStringLiteral(":P%1").arg(i);
    }
    fb::Transaction tr(db, fb::TransactionOptions::concurrency().lockTimeout(10));
    tr.start();
    fb::Statement st(db, tr);
    st.setSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(SqlText::quoteIdentifier(tabella), nomi.join(QStringLiteral(", ")),
                       parametri.join(QStringLiteral(", ")))
                  .toStdString());
    st.prepare();
    for (size_t r = 0; r < righe.size(); ++r) {
        // Checked before each row, so a stop asked after the last row no longer prevents the
        // commit.
        if (progress.stopRequested()) {
            tr.rollback();
            esito.inserite = 0;
            esito.interrotto = true;
            return esito;
        }
        // Each row must hold at least as many values as there are columns, taken in column order.
        for (int i = 0; i < colonne.size(); ++i) st.paramAt(i).setValue(righe[r][size_t(i)]);
        try {
            // A refused row undoes only itself: the statement runs under its own savepoint.
            st.execute();
            ++esito.inserite;
        } catch (const fb::Error& e) {
            esito.rifiutate.push_back({qint64(r) + 1, QString::fromStdString(e.text())});
        }
        // For 3 rows the percentages reported are 33, 66 and 100; the division never sees zero
        // because the loop runs only when rows exist.
        progress.setPercent(int((r + 1) * 100 / righe.size()));
    }
    // With no rows this commits an empty transaction and reports zero inserted.
    tr.commit();
    return esito;
}

}  // namespace qg
