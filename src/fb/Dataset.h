#pragma once
// A buffered, scrollable result of a SELECT, editable through update statements.
//
// open() executes the query and fetches the first row; further rows are fetched
// when navigation or a caller reaches them (recordCount() is the number fetched
// so far; fetchAll() reads the rest). Fetched rows are kept compactly in a
// RowStore. Blob columns keep their blob id and are read when a value is asked
// for, so the transaction must stay active while the dataset is open.
//
// Editing: edit(), append(), insert() open an edit buffer, setValue()/setNull()
// fill it, post() executes the modify or insert statement of updateSql() on the
// dataset's transaction and writes the buffer into the row; remove() executes
// the delete statement. In those statements ":NAME" stands for the new value of
// field NAME and ":OLD_NAME" for the row's value as it was fetched. A failed
// post throws fb::Error and keeps the edit buffer. Committing is the caller's.
// Moving to another row while editing posts first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fb/RowStore.h"
#include "fb/Statement.h"
#include "fb/Value.h"

namespace fb {

class Database;
class Transaction;

// A result column with what the catalogue adds to the server's description,
// and its look.
struct FieldDef : FieldInfo {
    int size = 0;            // characters for text; digits for numbers
    int precision = 0;       // digits of a NUMERIC/DECIMAL or integer
    bool required = false;   // NOT NULL in the origin column
    bool computed = false;   // COMPUTED BY: never written by the update statements
    std::string displayLabel;
    int displayWidth = 0;
    bool visible = true;
};

// The statements that make a dataset editable, as lines.
struct UpdateSql {
    std::vector<std::string> modify;
    std::vector<std::string> insert;
    std::vector<std::string> remove;  // the delete text
    bool empty() const { return modify.empty() && insert.empty() && remove.empty(); }
};

// An opaque position that survives fetching, inserting and deleting other rows.
struct Bookmark {
    uint64_t id = UINT64_MAX;
    bool valid() const { return id != UINT64_MAX; }
    bool operator==(const Bookmark&) const = default;
};

class Dataset {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Dataset(Database& db, Transaction& tr);
    explicit Dataset(Database& db);  // on the database's default transaction
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    Database& database() const noexcept { return *db_; }
    Transaction& transaction() const noexcept { return *tr_; }
    void setTransaction(Transaction& tr);

    // SQL as lines; changing it closes the dataset.
    std::vector<std::string>& sql();
    void setSql(const std::string& text);
    void addLine(const std::string& line);
    void clearSql();
    std::string sqlText() const { return select_.sqlText(); }
    void setParamCheck(bool on);
    // Unidirectional: only the current row is kept; no way back.
    void setUnidirectional(bool on);
    bool unidirectional() const noexcept { return unidirectional_; }
    // Parameters of the query, kept across close and open.
    Param param(const std::string& name) { return select_.param(name); }
    // Executes a statement that returns no rows (the dataset stays closed).
    void execSql();

    virtual void open();
    void close();
    bool active() const noexcept { return state_ != State::Inactive; }
    State state() const noexcept { return state_; }

    // ---- rows
    int recordCount() const noexcept;  // fetched so far
    bool allFetched() const noexcept { return allFetched_; }
    void fetchAll();
    // Fetches until `count` rows are buffered or the result ends; true when
    // at least that many are there.
    bool fetchTo(int count);

    void first();
    bool next();   // false (eof) at the end; the last row stays current
    bool prior();  // false (bof) at the start
    void last();   // fetches everything
    int moveBy(int distance);  // rows actually moved
    void moveTo(int row);      // 0-based, fetching as needed
    bool eof() const noexcept { return eof_; }
    bool bof() const noexcept { return bof_; }
    bool isEmpty() const noexcept { return current_ < 0; }
    int currentRow() const noexcept;                     // 0-based, -1 when none
    int recNo() const noexcept { return currentRow() + 1; }  // 1-based, 0 when none

    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& b) const;
    void gotoBookmark(const Bookmark& b);  // throws when the row is gone

    // ---- fields
    int fieldCount() const noexcept { return int(defs_.size()); }
    const std::vector<FieldDef>& fieldDefs() const noexcept { return defs_; }
    FieldDef& fieldDef(int i) { return defs_.at(size_t(i)); }
    FieldDef& fieldDef(const std::string& name) { return defs_.at(size_t(fieldIndexOrThrow(name))); }
    int fieldIndex(const std::string& name) const;  // -1 when absent; case-insensitive
    // Display order: the indexes of the fields as a grid shows them.
    const std::vector<int>& displayOrder() const noexcept { return order_; }
    int fieldPosition(int field) const;
    void setFieldPosition(int field, int position);

    // Values of the current row (the edit buffer while editing).
    Value value(int col) const;
    Value value(const std::string& name) const { return value(fieldIndexOrThrow(name)); }
    bool isNull(const std::string& name) const;
    std::string asString(const std::string& name) const { return value(name).asString(); }
    int64_t asInt64(const std::string& name) const { return value(name).asInt64(); }
    double asDouble(const std::string& name) const { return value(name).asDouble(); }
    Decimal asDecimal(const std::string& name) const;  // exact, at the field's scale
    Date asDate(const std::string& name) const { return value(name).asDate(); }
    Timestamp asTimestamp(const std::string& name) const { return value(name).asTimestamp(); }
    // A fetched row without moving (the edit buffer for the row being edited).
    Value rowValue(int row, int col) const;
    bool rowIsNull(int row, int col) const;

    // ---- editing
    UpdateSql& updateSql() { return update_; }
    bool canModify() const noexcept { return !update_.empty(); }
    // When on, a modify or delete statement that touches other than exactly one row
    // fails: post() and remove() throw fb::Error and leave the buffer and the rows as
    // they were. The statement's work stays in the transaction for the caller to roll
    // back. Off by default.
    void setSingleRowChanges(bool on) { singleRow_ = on; }
    void edit();
    void append();  // fetches everything; the new row goes at the end
    void insert();  // the new row goes before the current one
    void post();
    void cancel();
    void remove();  // deletes the current row
    void setValue(int col, const Value& v);
    void setValue(const std::string& name, const Value& v) { setValue(fieldIndexOrThrow(name), v); }
    void setNull(const std::string& name) { setValue(name, Value()); }
    bool modified() const noexcept;

    // Bytes the buffered rows take.
    size_t memoryBytes() const noexcept { return store_.memoryBytes(); }

protected:
    int fieldIndexOrThrow(const std::string& name) const;
    Statement& selectStatement() { return select_; }

private:
    bool fetchOne();
    void readCatalogue();
    void checkActive() const;
    void checkBrowse();
    void checkBidirectional() const;
    void ensureIds();
    int storeRow(int row) const;  // the store's index of a row, -1 when not held
    int indexOf(const Bookmark& b) const;
    Value coerce(int col, const Value& v) const;
    Value storedValue(int row, int col) const;
    Statement& prepared(std::unique_ptr<Statement>& st, const std::vector<std::string>& lines);
    void bindRow(Statement& st, int row, const std::vector<Value>* newValues);
    void setPosition(int row);

    Database* db_;
    Transaction* tr_;
    Statement select_;
    bool unidirectional_ = false;

    State state_ = State::Inactive;
    std::vector<FieldDef> defs_;
    std::vector<int> order_;
    RowStore store_;
    RowStore::BlobReader blobReader_;
    bool allFetched_ = true;
    int fetchedTotal_ = 0;  // rows fetched from the server (unidirectional count)
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;

    // Stable row ids for bookmarks; empty while row i has id i.
    std::vector<uint32_t> ids_;
    bool ownIds_ = false;
    uint32_t nextId_ = 0;

    std::vector<Value> buffer_;
    std::vector<bool> touched_;
    int insertAt_ = -1;
    int rowBeforeInsert_ = -1;

    UpdateSql update_;
    bool singleRow_ = false;
    std::unique_ptr<Statement> modifySt_, insertSt_, deleteSt_;
};

}  // namespace fb
