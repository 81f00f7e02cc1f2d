#pragma once
// A statement prepared once and executed many times. SQL is held as lines;
// parameters are written ":NAME" (scanning can be turned off for EXECUTE BLOCK
// and texts with literal colons). For a SELECT the first row is current right
// after execute(); next() moves on; eof() tells when no row is current.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fb/Kind.h"
#include "fb/Types.h"
#include "fb/Value.h"

namespace fb {

class Database;
class Transaction;
class Statement;

// The kinds of statement, numbered as the server's statement-type answer numbers them.
enum class StatementType {
    Unknown = 0,
    Select = 1,
    Insert = 2,
    Update = 3,
    Delete = 4,
    Ddl = 5,
    ExecProcedure = 8,
    StartTrans = 9,
    Commit = 10,
    Rollback = 11,
    SelectForUpdate = 12,
    SetGenerator = 13,
    SavePoint = 14,
};

// The message area of a prepared statement, opaque above this layer.
struct Sqlda;

// Description of one result column or parameter.
struct FieldInfo {
    std::string name;      // unique in the result: CODICE, CODICE_1, CODICE_2
    std::string alias;     // as the server named it
    std::string field;     // origin column, when there is one
    std::string relation;  // origin table, when there is one
    std::string owner;
    ColumnType type;       // what the column is: the rest of the program reads this
    // The server's own description, for this layer's message handling.
    short sqltype = 0;     // the client library's type code, without the null flag
    short subtype = 0;     // blob sub-type, or character set id of text
    short scale = 0;       // 0 or negative
    short length = 0;      // bytes in the message (8 for a blob id)
    bool nullable = true;
    int charLength() const;  // characters for text, digits for numbers (approximate)
    bool isDecimal() const { return type.isScaled(); }  // scaled integer (NUMERIC/DECIMAL)
    bool isText() const { return type.isText(); }
    bool isBlob() const { return type.isBlob(); }
};

// A read-only view of one column of the current row.
class Field {
public:
    Field(Statement& st, int index) : st_(&st), index_(index) {}
    const FieldInfo& info() const;
    const std::string& name() const { return info().name; }
    const ColumnType& type() const { return info().type; }
    bool isNull() const;

    // Typed reads straight from the fetch buffer, never through text. Each one serves
    // the kinds named beside it and throws fb::Error on any other; none of them looks
    // at NULL (ask isNull() first: a NULL cell reads as zero or empty).
    int64_t integer() const;        // SmallInt, Integer, BigInt: the stored integer, before
                                    // its scale (type().scale digits after the point)
    double real() const;            // Float, Double
    std::string_view bytes() const; // Char (with its padding), Varchar: the bytes in the
                                    // connection character set, valid until the next fetch
    void appendText(std::string& out) const;  // Char, Varchar: appended as UTF-8 (OCTETS as is)
    Date date() const;              // Date
    Time time() const;              // Time
    Timestamp timestamp() const;    // Timestamp
    bool boolean() const;           // Boolean
    BlobId blobId() const;          // TextBlob, BinaryBlob
    std::string blob() const;       // TextBlob (UTF-8), BinaryBlob (bytes): read in full

    // Conversions through a Value.
    std::string asString() const;  // UTF-8; numbers with a point; dates yyyy-mm-dd
    int64_t asInt64() const;
    double asDouble() const;
    Decimal asDecimal() const;     // exact for scaled integers
    Date asDate() const;
    Time asTime() const;
    Timestamp asTimestamp() const;
    bool asBool() const;
    Value value() const;           // a self-contained copy (blobs read in full)

private:
    // The column's bytes in the fetch buffer, after checking that its kind is one of these.
    const char* data(Kind a, Kind b = Kind::Null, Kind c = Kind::Null) const;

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

    int paramCount() const noexcept { return inCount_; }
    const std::vector<std::string>& paramNames() const noexcept { return paramNames_; }
    Param param(const std::string& name);  // throws when absent
    Param paramAt(int position);
    void clearParams();  // every parameter back to NULL

    // The output message, for the dataset's row store.
    const Sqlda* outputArea() const noexcept { return out_.get(); }
    // The contents of a blob this statement's transaction can see (text as UTF-8).
    std::string readBlob(const BlobId& id, bool text);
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
    BlobId writeBlob(const std::string& bytes, short subtype);

    Database* db_;
    Transaction* tr_;
    std::vector<std::string> lines_;
    bool paramCheck_ = true;
    bool prepared_ = false;
    bool open_ = false;
    bool eof_ = true;
    StatementType type_ = StatementType::Unknown;
    ApiHandle handle_ = 0;

    struct SqldaDeleter {
        void operator()(Sqlda* p) const noexcept;
    };
    std::unique_ptr<Sqlda, SqldaDeleter> out_;
    std::unique_ptr<Sqlda, SqldaDeleter> in_;
    int inCount_ = 0;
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
