#pragma once
// A connection to one Firebird database: a local path (embedded engine, in this
// process), "host:path" or "host/port:path" (a server).
#include <memory>
#include <set>
#include <string>

#include "fb/Codec.h"
#include "fb/Types.h"

namespace fb {

class Transaction;
class Statement;

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setDatabaseName(std::string name) { name_ = std::move(name); }
    const std::string& databaseName() const noexcept { return name_; }
    void setUser(std::string user) { user_ = std::move(user); }
    const std::string& user() const noexcept { return user_; }
    void setPassword(std::string password) { password_ = std::move(password); }
    void setRole(std::string role) { role_ = std::move(role); }
    // Connection character set (default WIN1252); takes effect at the next connect.
    void setCharset(std::string charset);
    const Codec& codec() const noexcept { return *codec_; }

    void connect();
    void disconnect() noexcept;
    bool connected() const noexcept { return handle_ != 0; }
    // Creates the database file with the page size asked for, SQL dialect 3,
    // and leaves the connection open. Never overwrites an existing file: the
    // server refuses.
    void createDatabase(int pageSize = 4096, const std::string& defaultCharset = {});
    // Drops the connected database (tests and scratch files only).
    void dropDatabase();

    Transaction& defaultTransaction();

    // Asks the engine to stop the statement that runs on this attachment, which then
    // fails with "operation was cancelled" (Error::isCancelled). Meant for another
    // thread than the one blocked in the statement; never from a signal handler.
    // False when nothing was running (or there is no connection).
    bool cancelOperation() noexcept;
    // A cancel that reaches the attachment while its stopped statement is still
    // undoing its work stays pending, and the engine fails the next call with it (a
    // rollback, say). Called once the cancelled call has returned, this takes it.
    void clearPendingCancel() noexcept;
    // The client library closes every attachment of the process on SIGINT and SIGTERM.
    // A program that answers those signals itself (cancelling the running statement
    // and rolling back) calls this once, before it opens anything.
    static void keepAttachmentsOnSignals();

    ApiHandle* handle() noexcept { return &handle_; }

    // Bookkeeping so that a disconnect ends the transactions and statements
    // that still refer to this attachment.
    void registerTransaction(Transaction* t) { transactions_.insert(t); }
    void unregisterTransaction(Transaction* t) noexcept { transactions_.erase(t); }
    void registerStatement(Statement* s) { statements_.insert(s); }
    void unregisterStatement(Statement* s) noexcept { statements_.erase(s); }

private:
    std::string buildDpb(bool forCreate, int pageSize, const std::string& defaultCharset) const;
    void releaseDependents() noexcept;

    std::string name_;
    std::string user_ = "SYSDBA";
    std::string password_;
    std::string role_;
    std::unique_ptr<Codec> codec_;
    ApiHandle handle_ = 0;
    std::unique_ptr<Transaction> defaultTransaction_;
    std::set<Transaction*> transactions_;
    std::set<Statement*> statements_;
};

}  // namespace fb
