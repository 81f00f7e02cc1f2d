#pragma once
// A statement prepared once and executed many times. SQL is held as lines;
// parameters are written ":NAME" (scanning can be turned off for EXECUTE BLOCK
// and texts with literal colons). For a SELECT the first row is current right
// after execute(); next() moves on; eof() tells when no row is current.
#include <ibase.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fb/Types.h"
#include "fb/Value.h"

namespace fb {

class Database;
class Transaction;
class Statement;

enum class StatementType {
    Unknown = 0,
    Select = isc_info_sql_stmt_select,
    Insert = isc_info_sql_stmt_insert,
    Update = isc_info_sql_stmt_update,
    Delete = isc_info_sql_stmt_delete,
    Ddl = isc_info_sql_stmt_ddl,
    ExecProcedure = isc_info_sql_stmt_exec_procedure,
    SelectForUpdate = isc_info_sql_stmt_select_for_upd,
    StartTrans = isc_info_sql_stmt_start_trans,
    Commit = isc_info_sql_stmt_commit,
    Rollback = isc_info_sql_stmt_rollback,
    SetGenerator = isc_info_sql_stmt_set_generator,
    SavePoint = isc_info_sql_stmt_savepoint,
};

// Description of one result column or parameter.
struct FieldInfo {
    std::string name;      // unique in the result: CODICE, CODICE_1, CODICE_2
    std::string alias;     // as the server named it
    std::string field;     // origin column, when there is one
    std::string relation;  // origin table, when there is one
    std::string owner;
    short sqltype = 0;     // SQL_TEXT, SQL_VARYING, ... without the null flag
    short subtype = 0;     // blob sub-type, or character set id of text
    short scale = 0;       // 0 or negative
    short length = 0;      // bytes in the message
    bool nullable = true;
    int charLength() const;  // characters for text, digits for numbers (approximate)
    bool isDecimal() const;  // scaled integer (NUMERIC/DECIMAL)
    bool isText() const;
    bool isBlob() const { return sqltype == SQL_BLOB; }
};

// A read-only view of one column of the current row.
class Field {
public:
    Field(Statement& st, int index) : st_(&st), index_(index) {}
    const FieldInfo& info() const;
    const std::string& name() const { return info().name; }
    bool isNull() const;
    std::string asString() const;  // UTF-8; numbers with a point; dates yyyy-mm-dd
    int64_t asInt64() const;
    double asDouble() const;
    Decimal asDecimal() const;     // exact for scaled integers
    Date asDate() const;
    Time asTime() const;
    Timestamp asTimestamp() const;
    bool asBool() const;
    Value value() const;           // a self-contained copy (blobs read in full)
    // Raw access for the dataset: the message buffer of the column.
    const XSQLVAR& raw() const;

private:
    Statement* st_;
    int index_;
};

// A parameter (all occurrences of a name, or one position).
class Param {
public:
    Param(Statement& st, std::vector<int> positions) : st_(&st), pos_(std::move(positions)) {}
    void setNull();
    void setString(const std::string& utf8);
    void setInt64(int64_t v);
    void setInt(int v) { setInt64(v); }
    void setDouble(double v);
    void setDecimal(Decimal v);
    void setDate(Date v);
    void setTime(Time v);
    void setTimestamp(Timestamp v);
    void setBool(bool v);
    void setBlob(const std::string& bytes);  // binary or (UTF-8) text by the parameter's sub-type
    void setValue(const Value& v);

private:
    Statement* st_;
    std::vector<int> pos_;
};

class Statement {
public:
    Statement(Database& db, Transaction& tr);
    explicit Statement(Database& db);  // on the database's default transaction
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Database& database() const noexcept { return *db_; }
    Transaction& transaction() const noexcept { return *tr_; }
    void setTransaction(Transaction& tr);

    // SQL as lines; changing it unprepares the statement.
    std::vector<std::string>& sql();
    void setSql(const std::string& text);
    void addLine(const std::string& line);
    void clearSql();
    std::string sqlText() const;
    // Scanning of :NAME parameters (on by default).
    void setParamCheck(bool on);
    bool paramCheck() const noexcept { return paramCheck_; }

    void prepare();
    bool prepared() const noexcept { return handle_ != 0 && prepared_; }
    StatementType type() const noexcept { return type_; }
    // Executes; for a SELECT opens the cursor and fetches the first row. The
    // transaction is started when it is not active.
    void execute();
    // SELECT: moves to the next row; false (and eof) when there is none.
    bool next();
    bool eof() const noexcept { return eof_; }
    // Closes an open cursor; the statement stays prepared.
    void close();
    // Rows changed by the last INSERT/UPDATE/DELETE.
    int64_t rowsAffected();
    // The rows the last execute inserted, updated, deleted and read, each kind on its
    // own: an UPDATE OR INSERT or an EXECUTE BLOCK may do several kinds at once.
    struct RecordCounts {
        int64_t inserted = 0, updated = 0, deleted = 0, selected = 0;
    };
    RecordCounts recordCounts();

    int fieldCount() const noexcept { return int(fields_.size()); }
    const FieldInfo& fieldInfo(int i) const { return fields_.at(size_t(i)); }
    const std::vector<FieldInfo>& fieldInfos() const noexcept { return fields_; }
    int fieldIndex(const std::string& name) const;  // -1 when absent; case-insensitive
    Field field(int i);
    Field field(const std::string& name);  // throws fb::Error when absent

    int paramCount() const noexcept { return in_ ? in_->sqld : 0; }
    const std::vector<std::string>& paramNames() const noexcept { return paramNames_; }
    Param param(const std::string& name);  // throws when absent
    Param paramAt(int position);
    void clearParams();  // every parameter back to NULL

    // Low-level access for the dataset.
    const XSQLDA* outputArea() const noexcept { return out_.get(); }
    std::string readBlob(const ISC_QUAD& id, bool text);
    void forget() noexcept;  // the attachment went away
    void orphan() noexcept;  // the database object went away

private:
    friend class Field;
    friend class Param;
    struct ParamBuf;

    void unprepare() noexcept;
    void describeOutput();
    void describeInput();
    std::string parsedSql() const;
    XSQLVAR& inVar(int pos);
    ISC_QUAD writeBlob(const std::string& bytes, short subtype);
    const XSQLVAR& outVar(int i) const;

    Database* db_;
    Transaction* tr_;
    std::vector<std::string> lines_;
    bool paramCheck_ = true;
    bool prepared_ = false;
    bool open_ = false;
    bool eof_ = true;
    StatementType type_ = StatementType::Unknown;
    isc_stmt_handle handle_ = 0;

    struct XsqldaDeleter {
        void operator()(XSQLDA* p) const noexcept;
    };
    std::unique_ptr<XSQLDA, XsqldaDeleter> out_;
    std::unique_ptr<XSQLDA, XsqldaDeleter> in_;
    std::vector<char> outBuf_;
    std::vector<short> outInd_;
    std::vector<std::vector<char>> inBufs_;
    std::vector<short> inInd_;
    std::vector<FieldInfo> fields_;
    std::vector<FieldInfo> paramInfos_;          // as the server described them
    std::vector<std::string> paramNames_;        // in order of first appearance
    std::map<std::string, std::vector<int>> paramPositions_;
};

}  // namespace fb
