#pragma once
// Locks one row of a table by updating its key fields to themselves in a transaction:
// the row stays locked until that transaction ends. With a nowait transaction a row
// that another transaction holds makes Lock answer at once.
//
//   TDBRecordLocker l;
//   l.setTransaction(&tr);            // also sets the database when none is set
//   l.setTableName("STOQUER");
//   l.setKeyFields({"CODICE"});
//   l.Param("CODICE").setInt(7);
//   switch (l.Lock()) { case 2: locked; case 0: no such row; case 1: busy }
#include <QString>
#include <QStringList>
#include <memory>

#include "fb/Statement.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class TDBRecordLocker {
public:
    static constexpr int kBloccato = 2;      // the row is now locked
    static constexpr int kNessunRecord = 0;  // no such row
    static constexpr int kOccupato = 1;      // the update failed: another transaction holds it

    TDBRecordLocker() = default;
    explicit TDBRecordLocker(fb::Database* db) : db_(db) {}
    ~TDBRecordLocker();
    TDBRecordLocker(const TDBRecordLocker&) = delete;
    TDBRecordLocker& operator=(const TDBRecordLocker&) = delete;

    fb::Database* Database() const noexcept { return db_; }
    void setDatabase(fb::Database* db);
    fb::Transaction* Transaction() const noexcept { return tr_; }
    // Stores the transaction; when no database is set yet, takes the transaction's.
    void setTransaction(fb::Transaction* tr);
    const QString& TableName() const noexcept { return table_; }
    void setTableName(const QString& table);
    const QStringList& KeyFields() const noexcept { return keys_; }
    void setKeyFields(const QStringList& keys);

    // The UPDATE statement, built and prepared on first use. Throws fb::Error when
    // it cannot be prepared (a missing table or field).
    fb::Statement& Statement();
    // The parameter of a key field, to be given the key value before Lock.
    fb::Param Param(const QString& keyField);
    // 2 when a row was touched (and is now locked), 0 when none was, 1 when the
    // update failed.
    int Lock();

private:
    void reset() noexcept;

    fb::Database* db_ = nullptr;
    fb::Transaction* tr_ = nullptr;
    QString table_;
    QStringList keys_;
    std::unique_ptr<fb::Statement> st_;
};

}  // namespace qg
