#pragma once
// Changes to an existing Paradox table, made safely: the table is held
// exclusively from open() to commit() or close(), the changes are kept aside,
// and commit() writes the whole table anew beside the old files (records in
// key order, memos, primary and secondary indexes) and only then puts the new
// files in place of the old ones (see TableFiles). A failure, a session closed
// without commit() or a crash leave the old files as they were.
//
// Records are located by the values of some of their fields, through the
// primary index or a named secondary index, and are changed like a table
// cursor changes them: edit() or append(), setField() for each field, then
// post() or cancel(). Texts are UTF-8 in the forms of FieldText.h.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "paradox/BusyError.h"
#include "paradox/Error.h"
#include "paradox/FieldDef.h"
#include "paradox/IndexInfo.h"

namespace px {

class WriteSession {
public:
    WriteSession();
    // Closes the session; uncommitted changes are dropped.
    ~WriteSession();
    WriteSession(const WriteSession&) = delete;
    WriteSession& operator=(const WriteSession&) = delete;

    // Opens folder/fileName (its name matched as ParadoxTable::open matches
    // it) and takes the table exclusively: BusyError while anyone else has
    // it open. Completes a commit that a crash interrupted. Throws Error,
    // before anything changes, for a table protected by a password or with
    // a secondary index the layer cannot read (named in the message).
    void open(const std::string& folder, const std::string& fileName);
    bool isOpen() const noexcept;
    const std::string& path() const noexcept;

    const std::vector<FieldDef>& fields() const noexcept;
    // Case-insensitive; -1 when the table has no such field.
    int fieldIndex(std::string_view name) const noexcept;
    std::vector<std::string> primaryKeyFields() const;
    const std::vector<IndexInfo>& secondaryIndexes() const noexcept;
    int recordCount() const noexcept;

    // Stands on the first record, in the order of the named fields, whose
    // fields equal values (text case-sensitively, without trailing blanks;
    // other values by value). false, without moving, when none does.
    bool locate(const std::vector<std::string>& fieldNames, const std::vector<std::string>& values);
    // The same through the secondary index indexName (case ignored): the
    // fields must be fields of that index. Throws Error when the table has no
    // such index or the index no such field.
    bool locate(const std::string& indexName, const std::vector<std::string>& fieldNames,
                const std::vector<std::string>& values);
    bool hasRecord() const noexcept;
    // Stands on record n (0-based) in the session's own order: the table's
    // records as read, then those appended. false, without moving, when there
    // is no such record. Throws Error while a record is pending.
    bool moveTo(int record);
    // A field of the current record, or of the pending one while editing.
    std::string fieldAsString(std::string_view name) const;

    // Starts changing the current record, or a new empty one.
    void edit();
    void append();
    bool editing() const noexcept;
    // Throws Error naming the field when the text is no value of it; the
    // pending record keeps its other values.
    void setField(std::string_view name, std::string_view text);
    // Keeps the pending record (AutoInc fields left empty in a new one are
    // numbered). Throws Error on a key the table holds in another record; the
    // record then stays pending.
    void post();
    void cancel() noexcept;

    // Writes the changes and ends the session; without changes nothing is
    // written. Throws Error while a record is pending or when the writing
    // fails; the old files are then untouched and the session stays open.
    void commit();
    // Ends the session without writing.
    void close() noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace px
