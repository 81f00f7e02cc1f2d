#pragma once
// What a transaction is asked to be, as typed options instead of parameter names:
//
//   fb::Transaction tr(db, fb::TransactionOptions::readCommitted().readOnly().noWait());
//
// The default is the server's own default: concurrency (snapshot), wait, read-write.
#include <cstdint>
#include <string>
#include <vector>

namespace fb {

struct TransactionOptions {
    enum class Isolation {
        Concurrency,    // snapshot: sees the database as it was when the transaction started
        Consistency,    // snapshot with table stability: locks the tables it touches
        ReadCommitted,  // sees what other transactions committed, statement by statement
    };
    enum class LockWait {
        Wait,     // wait for a row another transaction holds, as long as it takes
        NoWait,   // fail at once on a row another transaction holds
        Timeout,  // wait at most lockTimeoutSeconds, then fail
    };
    struct Reservation {
        std::string table;
        bool write = false;      // lock_write, else lock_read
        bool protect = false;    // protected, else shared
        bool operator==(const Reservation&) const = default;
    };

    Isolation isolation = Isolation::Concurrency;
    // ReadCommitted only: read the last committed version of a row that another
    // transaction is changing (record versions) instead of waiting for it or failing.
    bool recordVersion = true;
    bool readOnlyAccess = false;
    LockWait lockWait = LockWait::Wait;
    int lockTimeoutSeconds = 0;
    // Tables reserved when the transaction starts.
    std::vector<Reservation> reservations;
    // Isc flags that have no other place here (autocommit, no_auto_undo, ignore_limbo,
    // restart_requests, verb_time, commit_time), as their isc_tpb codes.
    std::vector<uint8_t> extraFlags;
    // True when nothing was asked for: the transaction starts without a parameter block.
    bool serverDefault = true;

    // ---- builders
    static TransactionOptions concurrency() {
        TransactionOptions o;
        o.serverDefault = false;
        return o;
    }
    static TransactionOptions consistency() {
        TransactionOptions o = concurrency();
        o.isolation = Isolation::Consistency;
        return o;
    }
    static TransactionOptions readCommitted(bool recordVersions = true) {
        TransactionOptions o = concurrency();
        o.isolation = Isolation::ReadCommitted;
        o.recordVersion = recordVersions;
        return o;
    }
    // The catalogue and look-up reads: read committed, record versions, read only.
    static TransactionOptions reading() { return readCommitted().readOnly(); }
    // The system's "mask 132": concurrency and no wait, for locks that must not block.
    static TransactionOptions concurrencyNoWait() { return concurrency().noWait(); }
    // Bit i (1..20) of the mask selects the i-th standard parameter, in the order
    // consistency, concurrency, shared, protected, exclusive, wait, nowait, read,
    // write, lock_read, lock_write, verb_time, commit_time, ignore_limbo,
    // read_committed, autocommit, rec_version, no_rec_version, restart_requests,
    // no_auto_undo (the masks the suite stores).
    static TransactionOptions fromMask(uint32_t mask);

    TransactionOptions& readOnly(bool on = true) {
        serverDefault = false;
        readOnlyAccess = on;
        return *this;
    }
    TransactionOptions& noWait() {
        serverDefault = false;
        lockWait = LockWait::NoWait;
        return *this;
    }
    TransactionOptions& wait() {
        serverDefault = false;
        lockWait = LockWait::Wait;
        return *this;
    }
    TransactionOptions& lockTimeout(int seconds) {
        serverDefault = false;
        lockWait = LockWait::Timeout;
        lockTimeoutSeconds = seconds;
        return *this;
    }
    // No undo log for the transaction: a rollback marks it dead at once instead of
    // taking back its changes one by one (they are garbage for the server to clear).
    // For one long statement that may be stopped; each statement stays atomic.
    TransactionOptions& noAutoUndo() {
        serverDefault = false;
        extraFlags.push_back(20);  // isc_tpb_no_auto_undo
        return *this;
    }
    TransactionOptions& reserve(std::string table, bool write, bool protect = false) {
        serverDefault = false;
        reservations.push_back({std::move(table), write, protect});
        return *this;
    }

    // The transaction parameter block for isc_start_transaction; empty for the
    // server's default.
    std::string parameterBlock() const;

    bool operator==(const TransactionOptions&) const = default;
};

}  // namespace fb
