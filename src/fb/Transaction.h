#pragma once
// A transaction on one database. Parameters are lines "isc_tpb_<name>"; an empty
// list means the server's default (concurrency, wait, write). A transaction that
// is still active when destroyed rolls back.
#include <ibase.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fb/TransactionOptions.h"

namespace fb {

class Database;

class Transaction {
public:
    explicit Transaction(Database& db, std::vector<std::string> params = {});
    Transaction(Database& db, TransactionOptions options);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Database& database() const noexcept { return *db_; }

    void setParams(std::vector<std::string> params) {
        params_ = std::move(params);
        options_.reset();
    }
    void setOptions(TransactionOptions options) {
        params_.clear();
        options_ = std::make_unique<TransactionOptions>(std::move(options));
    }
    const std::vector<std::string>& params() const noexcept { return params_; }
    // The lines of a mask: bit i (1..20) selects the i-th name of consistency,
    // concurrency, shared, protected, exclusive, wait, nowait, read, write,
    // lock_read, lock_write, verb_time, commit_time, ignore_limbo,
    // read_committed, autocommit, rec_version, no_rec_version,
    // restart_requests, no_auto_undo. Mask 132 gives concurrency + nowait.
    static std::vector<std::string> paramsFromMask(uint32_t mask);

    void start();
    bool active() const noexcept { return handle_ != 0; }
    // Starts the transaction when it is not active.
    void ensureStarted();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    isc_tr_handle* handle() noexcept { return &handle_; }
    // Called by the database when it goes away.
    void forget() noexcept;
    // Called by the database when it is destroyed.
    void orphan() noexcept { handle_ = 0; db_ = nullptr; }

private:
    std::string buildTpb() const;

    Database* db_;
    std::vector<std::string> params_;
    std::unique_ptr<TransactionOptions> options_;
    isc_tr_handle handle_ = 0;
};

}  // namespace fb
