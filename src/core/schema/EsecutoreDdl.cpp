/*
 * Runs a batch of DDL statements in one concurrency transaction and commits only after all of them
 * have run. On a failure it rolls back and records which statement failed (or -1), that
 * statement's text and the server's error. messaggio and eseguiOEccezione read that record, so
 * they describe the most recent call to esegui.
 */
#include "core/schema/EsecutoreDdl.h"

#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

EsecutoreDdl::EsecutoreDdl(fb::Database& db) : db_(&db) {}

bool EsecutoreDdl::esegui(const QStringList& istruzioni) {
    // The previous failure is cleared first, so after a success messaggio returns an empty string.
    fallita_ = -1;
    istruzioneFallita_.clear();
    errore_.reset();
    fb::TransactionOptions opzioni = fb::TransactionOptions::concurrency();
    // A wait of zero or less becomes NOWAIT rather than a lock timeout of zero.
    if (attesa_ > 0)
        opzioni.lockTimeout(attesa_);
    else
        opzioni.noWait();
    fb::Transaction tr(*db_, opzioni);
    // Stays -1 while the transaction starts, so a failure of tr.start() is reported like a failed
    // commit, with the whole batch as its text.
    int corrente = -1;
    try {
        tr.start();
        for (int i = 0; i < istruzioni.size(); ++i) {
            corrente = i;
            fb::Statement st(*db_, tr);
            st.setParamCheck(false);
            st.setSql(istruzioni[i].toUtf8().toStdString());
            st.execute();
        }
        // Set back to -1 before the commit, so a commit error is told apart from an error in one
        // statement.
        corrente = -1;
        tr.commit();
        return true;
    } catch (const fb::Error& e) {
        errore_ = e;
        fallita_ = corrente;
        istruzioneFallita_ =
            corrente >= 0 ? istruzioni[corrente] : istruzioni.join(QStringLiteral(";\n"));
        try {
            tr.rollback();
        } catch (const fb::Error&) {
            // The attachment went away: the server has undone the transaction itself.
        }
        return false;
    }
}

void EsecutoreDdl::eseguiOEccezione(const QStringList& istruzioni) {
    if (!esegui(istruzioni)) throw *errore_;
}

QString EsecutoreDdl::messaggio() const {
    if (!errore_) return {};
    return (fallita_ >= 0 ? QStringLiteral("Istruzione DDL non eseguita:\n")
                          : QStringLiteral("Conferma delle istruzioni DDL non riuscita:\n")) +
           istruzioneFallita_ + u'\n' + QString::fromStdString(errore_->text());
}

}  // namespace qg
