#pragma once
// A Paradox table (.DB file) over pxlib: field list, a forward cursor in
// physical or field order, values as UTF-8 text, exact key search, the names
// and fields of its secondary indexes, and the creation and filling of tables
// (keyed or not, with memos and secondary indexes). Existing keyed or indexed
// tables are changed through a WriteSession.
//
// Text crosses this edge as UTF-8; the files hold code page 1252. The text
// forms of values are those of FieldText.h; a null (empty) value reads as "".
//
// Locking: an open table holds an advisory lock on its file (see FileImage):
// shared for Access::Shared, exclusive for Access::Exclusive and for a table
// being created. open() throws BusyError when the lock is held elsewhere.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paradox/BusyError.h"
#include "paradox/Error.h"
#include "paradox/FieldDef.h"
#include "paradox/IndexInfo.h"

namespace px {

class ParadoxTable {
public:
    enum class Access { Shared, Exclusive };

    ParadoxTable();
    ~ParadoxTable();
    ParadoxTable(ParadoxTable&&) noexcept;
    ParadoxTable& operator=(ParadoxTable&&) noexcept;

    // Opens folder/fileName; the name is matched without regard to case when
    // no file has exactly that name ("NomiDit.db" finds "NOMIDIT.DB"). The
    // cursor stands on the first record in physical order.
    void open(const std::string& folder, const std::string& fileName,
              Access access = Access::Shared);
    // Creates (or empties and redefines, with the files beside it) folder/
    // fileName and leaves it open for appending, exclusively. An existing file
    // is found as open() finds it. The first keyFields fields form the primary
    // key (0: an unkeyed table); secondary indexes need a key. An index of one
    // field named as its field is kept in a .Xnn file, the others in .XGn.
    // Memo and blob fields are neither keys nor indexed.
    void create(const std::string& folder, const std::string& fileName,
                const std::vector<FieldDef>& fields, int keyFields = 0,
                const std::vector<IndexInfo>& indexes = {});
    // Writes pending changes and releases the file. A keyed table created
    // here is written anew in key order, with its primary index (.PX) and its
    // secondary indexes. Throws Error when the writing fails; the table is
    // closed all the same.
    void close();
    bool isOpen() const noexcept;

    // Full path of the open file, with the name as it is on disk.
    const std::string& path() const noexcept;

    const std::vector<FieldDef>& fields() const noexcept;
    int fieldCount() const noexcept;
    // Case-insensitive; -1 when the table has no such field.
    int fieldIndex(std::string_view name) const noexcept;
    int recordCount() const noexcept;
    // The primary index is always on the first fields; their names, empty
    // when the table has none.
    std::vector<std::string> primaryKeyFields() const;
    // The secondary indexes found beside the table when it was opened (an
    // index the layer cannot read is listed, named after its file, with the
    // reason), or those given to create().
    const std::vector<IndexInfo>& secondaryIndexes() const noexcept;

    // Cursor.
    void first();
    void next();
    bool eof() const noexcept;
    // Physical number (0-based) of the current record, -1 at end.
    int recordNumber() const noexcept;

    // Reading order by the named fields (the order of OrderIndex), as a table
    // cursor on an index on those fields reads it; an empty list returns to
    // the physical order. The index is built in memory on first use and kept
    // while the table is open. Goes to the first record.
    void setOrder(const std::vector<std::string>& fieldNames);

    // Exact search on the named fields: makes them the reading order
    // (setOrder) and stands on the first record whose fields equal values, so
    // that next() goes on in that order. Text is compared case-sensitively
    // without trailing blanks, other values by value after parsing their text
    // (a text that is no value of the field's type matches nothing). When no
    // record matches: false, and the cursor does not move.
    bool findKeys(const std::vector<std::string>& fieldNames,
                  const std::vector<std::string>& values);
    bool findKey(std::string_view fieldName, std::string_view value);

    // Values of the current record. Unknown names and indexes throw Error,
    // as does reading at end of table.
    bool isNull(int index) const;
    bool isNull(std::string_view name) const;
    std::string fieldAsString(int index) const;
    std::string fieldAsString(std::string_view name) const;
    // Numeric, date, time, timestamp and logical fields by value (dates and
    // timestamps in Paradox units, see FieldText.h); nothing when null or
    // when the field holds text.
    std::optional<double> fieldAsDouble(int index) const;
    std::optional<long long> fieldAsInteger(int index) const;

    // Adds a record at the end, values as text in field order (missing ones
    // are null, an empty text is null; AutoInc fields left empty are
    // numbered by the table). Needs a new table, or an exclusive one without
    // key or secondary indexes. Throws Error naming the field when a text is
    // no value of its field, on a key the new table holds already, and, in a
    // table that was not created here, when a memo text does not fit the
    // part kept in the record. Alpha texts longer than the field are cut.
    // The cursor then stands on the new record, in physical order.
    void append(const std::vector<std::string>& values);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace px
