#pragma once
// A transaction on one database, started with typed options (fb::TransactionOptions);
// without options it is the server's default (concurrency, wait, write). A transaction
// that is still active when destroyed rolls back.
#include <memory>

#include "fb/TransactionOptions.h"
#include "fb/Types.h"

namespace fb {

class Database;

class Transaction {
public:
    explicit Transaction(Database& db, TransactionOptions options = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Database& database() const noexcept { return *db_; }

    // Takes effect at the next start.
    void setOptions(TransactionOptions options) { options_ = std::move(options); }
    const TransactionOptions& options() const noexcept { return options_; }

    void start();
    bool active() const noexcept { return handle_ != 0; }
    // Starts the transaction when it is not active.
    void ensureStarted();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    ApiHandle* handle() noexcept { return &handle_; }
    // Called by the database when it goes away.
    void forget() noexcept;
    // Called by the database when it is destroyed.
    void orphan() noexcept { handle_ = 0; db_ = nullptr; }

private:
    Database* db_;
    TransactionOptions options_;
    ApiHandle handle_ = 0;
};

}  // namespace fb
