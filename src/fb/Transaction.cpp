/*
 * Wraps one client-library transaction handle, and the transaction is active exactly while that
 * handle is non-zero. start fills the handle from the options' parameter block. commit, rollback,
 * forget and orphan clear it, while the retaining calls keep it. The transaction registers with
 * its database when built and unregisters when destroyed, unless orphan has already detached it.
 */
#include "fb/Transaction.h"

#include "fb/ClientApi.h"


#include "fb/Database.h"
#include "fb/Error.h"

namespace fb {

Transaction::Transaction(Database& db, TransactionOptions options)
    : db_(&db), options_(std::move(options)) {
    // Registered so that the database can later call forget or orphan on it.
    db_->registerTransaction(this);
}

Transaction::~Transaction() {
    if (active()) {
        // A destructor must not throw, so a failed rollback is swallowed here.
        try {
            rollback();
        } catch (...) {
        }
    }
    // db_ is null after orphan(), when the database has already gone.
    if (db_) db_->unregisterTransaction(this);
}

void Transaction::forget() noexcept { handle_ = 0; }

void Transaction::start() {
    if (active()) throw Error("La transazione è già attiva");
    if (!db_->connected()) throw Error("Database non connesso");
    const std::string tpb = options_.parameterBlock();
    ISC_STATUS_ARRAY status;
    if (isc_start_transaction(status, &handle_, 1, db_->handle(), (unsigned short)tpb.size(),
                              tpb.empty() ? nullptr : tpb.data())) {
        // Cleared on failure so that active() stays false.
        handle_ = 0;
        throw Error::fromStatus(status);
    }
}

void Transaction::ensureStarted() {
    if (!active()) start();
}

void Transaction::commit() {
    if (!active()) return;
    ISC_STATUS_ARRAY status;
    // On failure the handle is kept, so the transaction stays active and can still be rolled back.
    if (isc_commit_transaction(status, &handle_)) throw Error::fromStatus(status);
    handle_ = 0;
}

void Transaction::commitRetaining() {
    if (!active()) return;
    ISC_STATUS_ARRAY status;
    if (isc_commit_retaining(status, &handle_)) throw Error::fromStatus(status);
}

void Transaction::rollback() {
    if (!active()) return;
    ISC_STATUS_ARRAY status;
    if (isc_rollback_transaction(status, &handle_)) {
        // The attachment may be gone (server shut down): the transaction is over either way.
        handle_ = 0;
        throw Error::fromStatus(status);
    }
    handle_ = 0;
}

void Transaction::rollbackRetaining() {
    if (!active()) return;
    ISC_STATUS_ARRAY status;
    if (isc_rollback_retaining(status, &handle_)) throw Error::fromStatus(status);
}

}  // namespace fb
