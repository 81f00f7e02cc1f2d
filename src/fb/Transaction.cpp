#include "fb/Transaction.h"

#include <array>

#include "fb/Database.h"
#include "fb/Error.h"

namespace fb {

namespace {
// The standard names in the order of their isc_tpb_ codes 1..20.
constexpr std::array<const char*, 20> kTpbNames = {
    "consistency",  "concurrency",  "shared",         "protected",   "exclusive",
    "wait",         "nowait",       "read",           "write",       "lock_read",
    "lock_write",   "verb_time",    "commit_time",    "ignore_limbo", "read_committed",
    "autocommit",   "rec_version",  "no_rec_version", "restart_requests", "no_auto_undo"};
}  // namespace

Transaction::Transaction(Database& db, std::vector<std::string> params)
    : db_(&db), params_(std::move(params)) {
    db_->registerTransaction(this);
}

Transaction::Transaction(Database& db, TransactionOptions options)
    : db_(&db), options_(std::make_unique<TransactionOptions>(std::move(options))) {
    db_->registerTransaction(this);
}

Transaction::~Transaction() {
    if (active()) {
        try {
            rollback();
        } catch (...) {
        }
    }
    if (db_) db_->unregisterTransaction(this);
}

void Transaction::forget() noexcept { handle_ = 0; }

std::vector<std::string> Transaction::paramsFromMask(uint32_t mask) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 20; ++i)
        if (mask & (1u << i)) lines.push_back(std::string("isc_tpb_") + kTpbNames[size_t(i - 1)]);
    return lines;
}

std::string Transaction::buildTpb() const {
    if (options_) return options_->parameterBlock();
    std::string tpb;
    if (params_.empty()) return tpb;
    tpb += char(isc_tpb_version3);
    for (const auto& raw : params_) {
        std::string line = raw;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        while (!line.empty() && line.front() == ' ') line.erase(0, 1);
        if (line.empty()) continue;
        std::string lower;
        for (char c : line) lower += char(std::tolower((unsigned char)c));
        std::string table;
        if (auto eq = lower.find('='); eq != std::string::npos) {
            table = line.substr(eq + 1);
            lower = lower.substr(0, eq);
        }
        if (lower.rfind("isc_tpb_", 0) == 0) lower = lower.substr(8);
        int code = 0;
        for (size_t i = 0; i < kTpbNames.size(); ++i)
            if (lower == kTpbNames[i]) code = int(i + 1);
        if (!code) throw Error("Parametro di transazione sconosciuto: " + raw);
        tpb += char(code);
        if (code == isc_tpb_lock_read || code == isc_tpb_lock_write) {
            if (table.empty()) throw Error("Parametro di transazione senza tabella: " + raw);
            tpb += char(table.size());
            tpb += table;
        }
    }
    return tpb;
}

void Transaction::start() {
    if (active()) throw Error("La transazione è già attiva");
    if (!db_->connected()) throw Error("Database non connesso");
    std::string tpb = buildTpb();
    ISC_STATUS_ARRAY status;
    if (isc_start_transaction(status, &handle_, 1, db_->handle(), (unsigned short)tpb.size(),
                              tpb.empty() ? nullptr : tpb.data())) {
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
