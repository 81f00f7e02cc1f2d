/*
 * Wraps one DSQL statement handle. SQL is kept as lines; prepare() turns :NAME markers into '?'
 * and describes output and input into XSQLDA areas whose variables point into buffers the
 * Statement owns. execute() opens a cursor for selects, fetching the first row, or runs other
 * statements at once, and next() refills the output area row by row. Field reads typed values from
 * that area and Param writes into the input area. Changing the SQL, the transaction's cursor state
 * or parameter scanning resets these areas, so Field and Param objects taken earlier must not be
 * used afterwards.
 */
#include "fb/Statement.h"

#include "fb/ClientApi.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "fb/Codec.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/FieldType.h"
#include "fb/Transaction.h"

namespace fb {

namespace {

// Clears the low bit of a type code, which the client library uses to mark a nullable variable.
constexpr short kTypeMask = ~short(1);

// Rounds n up to a multiple of a: alignUp(13, 8) is 16.
size_t alignUp(size_t n, size_t a) { return (n + a - 1) / a * a; }

// Returns a zeroed area with room for n variables, at least one; SqldaDeleter frees it with
// std::free.
Sqlda* allocXsqlda(int n) {
    if (n < 1) n = 1;
    auto* p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    if (!p) throw std::bad_alloc();
    p->version = SQLDA_VERSION1;
    p->sqln = short(n);
    return reinterpret_cast<Sqlda*>(p);
}

std::string upper(std::string s) {
    for (auto& c : s) c = char(std::toupper((unsigned char)c));
    return s;
}

// Characters allowed in a parameter name after the colon.
bool isIdentChar(char c) {
    return std::isalnum((unsigned char)c) || c == '_' || c == '$';
}

const int64_t kPow10[19] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL,
                            100000000LL, 1000000000LL, 10000000000LL, 100000000000LL,
                            1000000000000LL, 10000000000000LL, 100000000000000LL,
                            1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
                            1000000000000000000LL};

}  // namespace

// ---------------------------------------------------------------- FieldInfo

int FieldInfo::charLength() const {
    switch (sqltype) {
        case SQL_TEXT:
        case SQL_VARYING: {
            int cs = subtype & 0xFF;
            // Bytes per character by character set id: 4 for id 4, 3 for id 3 and 1 otherwise. A
            // 40-byte VARCHAR with id 4 gives 10 characters.
            int bpc = (cs == 4) ? 4 : (cs == 3) ? 3 : 1;
            return length / bpc;
        }
        // Non-text types return a display width in characters rather than a byte count, such as 5
        // for SMALLINT and 19 for a timestamp.
        case SQL_SHORT: return 5;
        case SQL_LONG: return 10;
        case SQL_INT64: return 18;
        case SQL_FLOAT: return 7;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return 15;
        case SQL_TYPE_DATE: return 10;
        case SQL_TYPE_TIME: return 8;
        case SQL_TIMESTAMP: return 19;
        case SQL_BOOLEAN: return 5;
        default: return 0;
    }
}

// ---------------------------------------------------------------- Statement

void Statement::SqldaDeleter::operator()(Sqlda* p) const noexcept { std::free(p); }

// Registered with the Database for its whole life; the destructor unregisters it unless orphan()
// has cleared db_.
Statement::Statement(Database& db, Transaction& tr) : db_(&db), tr_(&tr) { db_->registerStatement(this); }

Statement::Statement(Database& db) : Statement(db, db.defaultTransaction()) {}

Statement::~Statement() {
    // The server handle is freed only while db_ is set and connected.
    unprepare();
    if (db_) db_->unregisterStatement(this);
}

// Zeroes the handle without freeing it, so a later unprepare() makes no server call on a handle
// that is already gone.
void Statement::forget() noexcept {
    // The attachment is closing: its statement handles die with it.
    handle_ = 0;
    prepared_ = false;
    open_ = false;
    eof_ = true;
}

void Statement::orphan() noexcept {
    forget();
    // With db_ null, later unprepare(), close() and the destructor skip every call into the
    // Database, and prepare() throws.
    db_ = nullptr;
}

void Statement::setTransaction(Transaction& tr) {
    if (&tr == tr_) return;
    // An open cursor belongs to the old transaction, so it is closed first; the prepared handle is
    // kept.
    close();
    tr_ = &tr;
}

std::vector<std::string>& Statement::sql() {
    // Handing out the lines for editing assumes they will change, so the prepared statement is
    // dropped even if the caller only reads them.
    unprepare();
    return lines_;
}

void Statement::setSql(const std::string& text) {
    unprepare();
    lines_.clear();
    size_t start = 0;
    // Splits on '\n' and drops a '\r' before it. Text ending in a newline yields a final empty
    // line, and empty text yields one empty line.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines_.push_back(text.substr(start));
            break;
        }
        std::string line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
        start = nl + 1;
    }
}

void Statement::addLine(const std::string& line) {
    unprepare();
    lines_.push_back(line);
}

void Statement::clearSql() {
    unprepare();
    lines_.clear();
}

std::string Statement::sqlText() const {
    std::string s;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i) s += '\n';
        s += lines_[i];
    }
    return s;
}

void Statement::setParamCheck(bool on) {
    // Scanning changes the text sent to the server, so toggling it needs a fresh prepare.
    if (on == paramCheck_) return;
    unprepare();
    paramCheck_ = on;
}

void Statement::unprepare() noexcept {
    // The server call is skipped when there is no connection, but local state is reset either way,
    // leaving the statement as if it had never been prepared.
    if (handle_ && db_ && db_->connected()) {
        ISC_STATUS_ARRAY status;
        // DSQL_drop releases the handle itself, not just its cursor.
        isc_dsql_free_statement(status, &handle_, DSQL_drop);
    }
    handle_ = 0;
    prepared_ = false;
    open_ = false;
    eof_ = true;
    type_ = StatementType::Unknown;
    out_.reset();
    in_.reset();
    inCount_ = 0;
    fields_.clear();
    paramInfos_.clear();
    paramNames_.clear();
    paramPositions_.clear();
    inBufs_.clear();
}

// Replaces :NAME outside strings, quoted names and comments with '?' and
// records where each name stands.
std::string Statement::parsedSql() const {
    // With scanning off the text goes to the server as written, :NAME included.
    std::string text = sqlText();
    if (!paramCheck_) return text;
    // Fills paramNames_ and paramPositions_ from a const method. prepare() calls unprepare()
    // first, which empties both, so repeated prepares do not pile up names.
    auto& names = const_cast<std::vector<std::string>&>(paramNames_);
    auto& positions = const_cast<std::map<std::string, std::vector<int>>&>(paramPositions_);
    std::string out;
    out.reserve(text.size());
    int pos = 0;
    size_t i = 0, n = text.size();
    while (i < n) {
        char c = text[i];
        // Quoted text is copied whole. A doubled quote inside it, as in 'it''s', is an escaped
        // quote and does not end it. An unterminated quote runs to the end of the text.
        if (c == '\'' || c == '"') {
            size_t j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.append(text, i, std::min(j + 1, n) - i);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            size_t j = text.find('\n', i);
            if (j == std::string::npos) j = n;
            out.append(text, i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            size_t j = text.find("*/", i + 2);
            j = (j == std::string::npos) ? n : j + 2;
            out.append(text, i, j - i);
            i = j;
        } else if (c == '?') {
            names.push_back("");
            positions[""].push_back(pos++);
            out += c;
            ++i;
        } else if (c == ':' && i + 1 < n && isIdentChar(text[i + 1])) {
            size_t j = i + 1;
            while (j < n && isIdentChar(text[j])) ++j;
            std::string name = upper(text.substr(i + 1, j - i - 1));
            if (!positions.count(name)) names.push_back(name);
            positions[name].push_back(pos++);
            out += '?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void Statement::prepare() {
    // An already prepared statement returns at once. Otherwise leftover state is dropped, the text
    // is scanned, and the transaction is started, since the prepare call takes its handle.
    if (prepared()) return;
    if (!db_ || !db_->connected()) throw Error("Database non connesso");
    unprepare();
    std::string text = parsedSql();
    tr_->ensureStarted();

    ISC_STATUS_ARRAY status;
    if (isc_dsql_allocate_statement(status, db_->handle(), &handle_)) throw Error::fromStatus(status);

    // Starts with room for 16 output columns; describeOutput() enlarges the area when the server
    // reports more.
    out_.reset(allocXsqlda(16));
    // The text is sent in the connection character set, and dialect 3 is passed to the prepare
    // call.
    std::string wire = db_->codec().fromUtf8(text);
    if (isc_dsql_prepare(status, tr_->handle(), &handle_, 0, wire.c_str(), 3, sqlda(out_.get()))) {
        Error e = Error::fromStatus(status);
        // The handle was allocated before the failure, so it is freed before the rethrow; the
        // error is captured first.
        unprepare();
        throw e;
    }

    char item = isc_info_sql_stmt_type;
    char info[16];
    if (isc_dsql_sql_info(status, &handle_, 1, &item, sizeof info, info) == 0 &&
        info[0] == isc_info_sql_stmt_type) {
        // The info reply is the item byte, a 2-byte little-endian length, then that many bytes of
        // value.
        short len = short(isc_vax_integer(info + 1, 2));
        type_ = StatementType(isc_vax_integer(info + 3, len));
    }

    describeOutput();
    describeInput();
    prepared_ = true;
}

void Statement::describeOutput() {
    ISC_STATUS_ARRAY status;
    // When prepare filled only part of the columns, a larger area is allocated and described
    // again.
    if (sqlda(out_.get())->sqld > sqlda(out_.get())->sqln) {
        out_.reset(allocXsqlda(sqlda(out_.get())->sqld));
        if (isc_dsql_describe(status, &handle_, 1, sqlda(out_.get()))) throw Error::fromStatus(status);
    }
    XSQLDA* out = sqlda(out_.get());
    const int n = out->sqld;
    size_t size = 0;
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = out->sqlvar[i];
        // VARYING variables need 2 extra bytes for the length prefix that comes before the text.
        size_t len = size_t(v.sqllen) + ((v.sqltype & kTypeMask) == SQL_VARYING ? 2 : 0);
        // Each variable starts at a multiple of 8: SMALLINT then VARCHAR(10) take offsets 0 and 8,
        // 20 bytes in all.
        size = alignUp(size, 8) + len;
    }
    outBuf_.assign(size + 8, 0);
    outInd_.assign(size_t(std::max(n, 1)), 0);
    // The second pass recomputes the same offsets and points each variable at them in outBuf_, and
    // at its own indicator slot.
    size = 0;
    fields_.clear();
    fields_.reserve(size_t(n));
    // The upper-case names given so far, for the renaming of repeated names.
    std::unordered_set<std::string> taken;
    taken.reserve(size_t(n) * 2);
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = out->sqlvar[i];
        size_t len = size_t(v.sqllen) + ((v.sqltype & kTypeMask) == SQL_VARYING ? 2 : 0);
        size = alignUp(size, 8);
        v.sqldata = outBuf_.data() + size;
        v.sqlind = &outInd_[size_t(i)];
        v.sqltype |= 1;  // always receive the null indicator
        size += len;

        FieldInfo f;
        f.alias = db_->codec().toUtf8(std::string_view(v.aliasname, size_t(v.aliasname_length)));
        f.field = db_->codec().toUtf8(std::string_view(v.sqlname, size_t(v.sqlname_length)));
        f.relation = db_->codec().toUtf8(std::string_view(v.relname, size_t(v.relname_length)));
        // Owner names are kept without codec conversion, unlike alias, field and relation names.
        f.owner = std::string(v.ownname, size_t(v.ownname_length));
        f.sqltype = short(v.sqltype & kTypeMask);
        f.subtype = v.sqlsubtype;
        f.scale = v.sqlscale;
        f.length = v.sqllen;
        // Every output field is reported nullable, whatever the server's flag says.
        f.nullable = true;
        f.type = columnType(f);
        // Two columns with the same name: the second is NAME_1, the third NAME_2, each
        // skipping a name already taken.
        const std::string base = f.alias.empty() ? f.field : f.alias;
        std::string name = base;
        // Columns named ID, ID and ID_1 become ID, ID_1 and ID_1_1, because the third name's own
        // base is already taken.
        for (int k = 1; taken.count(upper(name)); ++k) name = base + "_" + std::to_string(k);
        taken.insert(upper(name));
        f.name = std::move(name);
        fields_.push_back(std::move(f));
    }
}

void Statement::describeInput() {
    ISC_STATUS_ARRAY status;
    // Parameters get a fresh area of 8 variables, enlarged and described again when the statement
    // has more.
    in_.reset(allocXsqlda(8));
    if (isc_dsql_describe_bind(status, &handle_, 1, sqlda(in_.get()))) throw Error::fromStatus(status);
    if (sqlda(in_.get())->sqld > sqlda(in_.get())->sqln) {
        in_.reset(allocXsqlda(sqlda(in_.get())->sqld));
        if (isc_dsql_describe_bind(status, &handle_, 1, sqlda(in_.get()))) throw Error::fromStatus(status);
    }
    XSQLDA* in = sqlda(in_.get());
    const int n = in->sqld;
    inCount_ = n;
    inBufs_.assign(size_t(n), {});
    // Indicator -1 means NULL.
    inInd_.assign(size_t(std::max(n, 1)), -1);
    paramInfos_.clear();
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = in->sqlvar[i];
        FieldInfo f;
        f.sqltype = short(v.sqltype & kTypeMask);
        f.subtype = v.sqlsubtype;
        f.scale = v.sqlscale;
        f.length = v.sqllen;
        f.type = columnType(f);
        paramInfos_.push_back(f);
        // Every parameter starts as NULL.
        v.sqltype |= 1;
        v.sqlind = &inInd_[size_t(i)];
        // Each buffer holds sqllen bytes, plus 2 for a VARYING length and 8 spare; bind() later
        // resizes it to fit the value actually set.
        inBufs_[size_t(i)].assign(size_t(v.sqllen) + 2 + 8, 0);
        v.sqldata = inBufs_[size_t(i)].data();
    }
    if (!paramCheck_) {
        // Without scanning, parameters (if any) are reachable by position only.
        paramNames_.clear();
        paramPositions_.clear();
    }
}

void Statement::execute() {
    // Prepares on demand, makes sure the transaction is running and closes any cursor left open by
    // a previous execution.
    if (!prepared()) prepare();
    tr_->ensureStarted();
    close();
    ISC_STATUS_ARRAY status;
    // A null input area is passed when the statement has no parameters.
    XSQLDA* in = inCount_ ? sqlda(in_.get()) : nullptr;
    if (type_ == StatementType::Select || type_ == StatementType::SelectForUpdate) {
        if (isc_dsql_execute(status, tr_->handle(), &handle_, 3, in)) throw Error::fromStatus(status);
        open_ = true;
        eof_ = false;
        // After execute a select already stands on its first row; for an empty result eof_ is true
        // at once.
        next();
    } else if (out_ && sqlda(out_.get())->sqld > 0) {
        // EXECUTE PROCEDURE and statements with RETURNING: one row of output.
        if (isc_dsql_execute2(status, tr_->handle(), &handle_, 3, in, sqlda(out_.get())))
            throw Error::fromStatus(status);
        // The single output row is current, and open_ stays false, so next() returns false after
        // it.
        eof_ = false;
    } else {
        if (isc_dsql_execute(status, tr_->handle(), &handle_, 3, in)) throw Error::fromStatus(status);
        eof_ = true;
    }
}

bool Statement::next() {
    if (!open_) {
        eof_ = true;
        return false;
    }
    ISC_STATUS_ARRAY status;
    ISC_STATUS rc = isc_dsql_fetch(status, &handle_, 3, sqlda(out_.get()));
    // Status 100 marks the end of the cursor. The cursor is closed there so the handle can be
    // executed again.
    if (rc == 100) {
        eof_ = true;
        close();
        return false;
    }
    if (rc) {
        // The error is built from this status before close() makes its own server call.
        Error e = Error::fromStatus(status);
        eof_ = true;
        close();
        throw e;
    }
    eof_ = false;
    return true;
}

void Statement::close() {
    // DSQL_close ends the cursor but keeps the prepared handle for re-execution.
    if (open_ && handle_ && db_ && db_->connected()) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &handle_, DSQL_close);
    }
    open_ = false;
}

int64_t Statement::rowsAffected() {
    const RecordCounts c = recordCounts();
    // Other statement types, such as EXECUTE PROCEDURE, sum the three write counts.
    switch (type_) {
        case StatementType::Insert: return c.inserted;
        case StatementType::Update: return c.updated;
        case StatementType::Delete: return c.deleted;
        case StatementType::Select: return c.selected;
        default: return c.inserted + c.updated + c.deleted;
    }
}

Statement::RecordCounts Statement::recordCounts() {
    RecordCounts c;
    // An unprepared statement reports all counts as zero.
    if (!handle_) return c;
    ISC_STATUS_ARRAY status;
    char item = isc_info_sql_records;
    char buf[128];
    if (isc_dsql_sql_info(status, &handle_, 1, &item, sizeof buf, buf)) throw Error::fromStatus(status);
    if (buf[0] != isc_info_sql_records) return c;
    // Skips the item byte and its 2-byte length. Each cluster after that is a code byte, a 2-byte
    // length and a little-endian value, up to isc_info_end.
    const char* p = buf + 3;
    while (*p != isc_info_end) {
        char code = *p++;
        short len = short(isc_vax_integer(p, 2));
        p += 2;
        int64_t v = isc_vax_integer(p, len);
        p += len;
        switch (code) {
            case isc_info_req_insert_count: c.inserted = v; break;
            case isc_info_req_update_count: c.updated = v; break;
            case isc_info_req_delete_count: c.deleted = v; break;
            case isc_info_req_select_count: c.selected = v; break;
            default: break;
        }
    }
    return c;
}

// Case-insensitive, and the first match wins; describeOutput() has already made names unique
// regardless of case.
int Statement::fieldIndex(const std::string& name) const {
    std::string u = upper(name);
    for (size_t i = 0; i < fields_.size(); ++i)
        if (upper(fields_[i].name) == u) return int(i);
    return -1;
}

Field Statement::field(int i) {
    if (i < 0 || i >= fieldCount()) throw Error("Campo inesistente: #" + std::to_string(i));
    return Field(*this, i);
}

Field Statement::field(const std::string& name) {
    int i = fieldIndex(name);
    if (i < 0) throw Error("Campo inesistente: " + name);
    return Field(*this, i);
}

Param Statement::param(const std::string& name) {
    if (!prepared()) prepare();
    // When every name occurs once (the usual INSERT or UPDATE), the i-th name
    // is the i-th parameter: a short scan, cheaper than the map in a row loop.
    if (!name.empty() && paramNames_.size() == size_t(paramCount()))
        for (size_t i = 0; i < paramNames_.size(); ++i)
            if (paramNames_[i] == name) return Param(*this, {int(i)});
    // Callers mostly write the name in upper case already: no copy then.
    auto it = paramPositions_.find(name);
    // Falls back to an upper-cased copy, since parsedSql() stored every name upper case. The fast
    // path above matches only that exact spelling.
    if (it == paramPositions_.end()) it = paramPositions_.find(upper(name));
    if (it == paramPositions_.end()) throw Error("Parametro inesistente: " + name);
    return Param(*this, it->second);
}

Param Statement::paramAt(int position) {
    if (!prepared()) prepare();
    if (position < 0 || position >= paramCount())
        throw Error("Parametro inesistente: #" + std::to_string(position));
    // The position is the index into the input area, counting markers in the order they appear in
    // the text.
    return Param(*this, {position});
}

void Statement::clearParams() {
    // Marks every parameter NULL; the bound buffers and types stay as they were until the next
    // set.
    for (auto& ind : inInd_) ind = -1;
}

std::string Statement::readBlob(const BlobId& idIn, bool text) {
    // Opens, sizes, reads and closes the blob within this statement's transaction.
    ISC_QUAD id = toQuad(idIn);
    isc_blob_handle blob = 0;
    ISC_STATUS_ARRAY status;
    if (isc_open_blob2(status, db_->handle(), tr_->handle(), &blob, &id, 0, nullptr))
        throw Error::fromStatus(status);
    std::string bytes;
    char item = isc_info_blob_total_length;
    char info[32];
    // The total length, when the server gives it, only reserves memory; the loop does not rely on
    // it.
    if (isc_blob_info(status, &blob, 1, &item, sizeof info, info) == 0 && info[0] == item) {
        short len = short(isc_vax_integer(info + 1, 2));
        bytes.reserve(size_t(isc_vax_integer(info + 3, len)));
    }
    char seg[32768];
    for (;;) {
        unsigned short got = 0;
        ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof seg, seg);
        // isc_segment means the segment was larger than the buffer and the rest follows. Such
        // partial reads are appended like full ones.
        if (rc == isc_segstr_eof) break;
        if (rc && rc != isc_segment) {
            Error e = Error::fromStatus(status);
            // Closed before the throw so the blob handle is released; the error was captured
            // first, because the close overwrites status.
            isc_close_blob(status, &blob);
            throw e;
        }
        bytes.append(seg, got);
    }
    isc_close_blob(status, &blob);
    // Text blobs arrive in the connection character set and are decoded to UTF-8.
    return text ? db_->codec().toUtf8(bytes) : bytes;
}

BlobId Statement::writeBlob(const std::string& bytes, short subtype) {
    ISC_QUAD id{};
    isc_blob_handle blob = 0;
    ISC_STATUS_ARRAY status;
    // A text blob is written in the connection character set; the server
    // converts it to the column's own.
    std::string bpb;
    // The BPB asks for text to be converted from the connection character set. Each clumplet is a
    // tag, a length of 1 and a value.
    if (subtype == isc_blob_text) {
        bpb += char(isc_bpb_version1);
        bpb += char(isc_bpb_source_type);
        bpb += char(1);
        bpb += char(isc_blob_text);
        bpb += char(isc_bpb_source_interp);
        bpb += char(1);
        bpb += char(db_->codec().charsetId());
        bpb += char(isc_bpb_target_type);
        bpb += char(1);
        bpb += char(isc_blob_text);
    }
    // Binary blobs pass no BPB at all.
    if (isc_create_blob2(status, db_->handle(), tr_->handle(), &blob, &id, short(bpb.size()),
                         bpb.empty() ? nullptr : bpb.data()))
        throw Error::fromStatus(status);
    const std::string data = subtype == isc_blob_text ? db_->codec().fromUtf8(bytes) : bytes;
    size_t off = 0;
    while (off < data.size()) {
        // Writes at most 32768 bytes per segment, a length that fits the unsigned short the call
        // takes. Empty data writes no segment and yields an empty blob.
        unsigned short chunk = (unsigned short)std::min<size_t>(32768, data.size() - off);
        if (isc_put_segment(status, &blob, chunk, data.data() + off)) {
            Error e = Error::fromStatus(status);
            // Cancelling discards the partly written blob instead of closing it.
            isc_cancel_blob(status, &blob);
            throw e;
        }
        off += chunk;
    }
    if (isc_close_blob(status, &blob)) throw Error::fromStatus(status);
    return fromQuad(id);
}

// ---------------------------------------------------------------- Field

const FieldInfo& Field::info() const { return st_->fields_[size_t(index_)]; }

// Before the first row and after the last, every field reads as NULL.
bool Field::isNull() const { return st_->eof_ || st_->outInd_[size_t(index_)] < 0; }

const char* Field::data(Kind a, Kind b, Kind c) const {
    const Kind k = type().kind;
    // Each typed read names the kinds it accepts. A column of another kind, or of Kind::Null,
    // throws with the field's name and kind instead of misreading the bytes.
    if (k == Kind::Null || (k != a && k != b && k != c))
        throw Error("Lettura non adatta al tipo del campo " + name() + " (" + std::string(kindName(k)) +
                    ")");
    return sqlda(st_->out_.get())->sqlvar[index_].sqldata;
}

int64_t Field::integer() const {
    const char* d = data(Kind::SmallInt, Kind::Integer, Kind::BigInt);
    switch (type().kind) {
        case Kind::SmallInt: {
            int16_t t;
            std::memcpy(&t, d, 2);
            return t;
        }
        case Kind::Integer: {
            int32_t t;
            std::memcpy(&t, d, 4);
            return t;
        }
        default: {
            int64_t t;
            std::memcpy(&t, d, 8);
            return t;
        }
    }
}

double Field::real() const {
    const char* d = data(Kind::Float, Kind::Double);
    if (type().kind == Kind::Float) {
        float f;
        std::memcpy(&f, d, 4);
        return double(f);
    }
    double f;
    std::memcpy(&f, d, 8);
    return f;
}

std::string_view Field::bytes() const {
    const char* d = data(Kind::Char, Kind::Varchar);
    // CHAR data is its full declared byte length, blanks included, while VARCHAR starts with a
    // 2-byte length.
    if (type().kind == Kind::Char) return std::string_view(d, size_t(info().length));
    uint16_t len;
    std::memcpy(&len, d, 2);
    return std::string_view(d + 2, len);
}

void Field::appendText(std::string& out) const {
    const std::string_view b = bytes();
    // Octets text is copied as raw bytes; other text is converted to UTF-8 by the codec.
    if (type().isOctets())
        out.append(b);
    else
        st_->db_->codec().appendUtf8(out, b);
}

Date Field::date() const {
    ISC_DATE x;
    std::memcpy(&x, data(Kind::Date), sizeof x);
    return Date::fromFirebirdDays(x);
}

Time Field::time() const {
    ISC_TIME x;
    std::memcpy(&x, data(Kind::Time), sizeof x);
    return Time::fromFirebirdTime(x);
}

Timestamp Field::timestamp() const {
    ISC_TIMESTAMP x;
    std::memcpy(&x, data(Kind::Timestamp), sizeof x);
    return Timestamp{Date::fromFirebirdDays(x.timestamp_date), Time::fromFirebirdTime(x.timestamp_time)};
}

bool Field::boolean() const { return *reinterpret_cast<const unsigned char*>(data(Kind::Boolean)) != 0; }

BlobId Field::blobId() const {
    BlobId id;
    std::memcpy(&id, data(Kind::TextBlob, Kind::BinaryBlob), sizeof id);
    return id;
}

// Reads the whole blob contents from the server on each call.
std::string Field::blob() const { return st_->readBlob(blobId(), type().kind == Kind::TextBlob); }

Value Field::value() const {
    if (isNull()) return {};
    const ColumnType& t = type();
    switch (t.kind) {
        case Kind::Char:
        case Kind::Varchar: {
            const std::string_view b = bytes();
            if (t.isOctets()) return Value(std::string(b));
            return Value(st_->db_->codec().toUtf8(b));
        }
        case Kind::SmallInt:
        case Kind::Integer:
        case Kind::BigInt: {
            const int64_t x = integer();
            // ColumnType's scale is positive for decimals, so NUMERIC(9,2) holding 1234 gives
            // Decimal{1234, 2}. A negative scale multiplies instead, with the exponent capped at
            // 18.
            if (t.scale > 0) return Value(Decimal{x, t.scale});
            if (t.scale < 0) return Value(x * kPow10[std::min(-t.scale, 18)]);
            return Value(x);
        }
        case Kind::Float:
        case Kind::Double: return Value(real());
        case Kind::Date: return Value(date());
        case Kind::Time: return Value(time());
        case Kind::Timestamp: return Value(timestamp());
        case Kind::Boolean: return Value(boolean());
        case Kind::TextBlob:
        case Kind::BinaryBlob: return Value(Blob{blob(), t.kind == Kind::TextBlob});
        // Array and typeless columns cannot be turned into a Value.
        default: throw Error("Tipo di campo non gestito: " + std::to_string(info().sqltype));
    }
}

// Every as...() reader goes through value(), so it converts from whatever the column holds,
// following Value's rules.
std::string Field::asString() const { return value().asString(); }
int64_t Field::asInt64() const { return value().asInt64(); }
double Field::asDouble() const { return value().asDouble(); }
Decimal Field::asDecimal() const {
    Value x = value();
    // A decimal is taken at its own scale, and any other value as a whole number with scale 0.
    if (x.kind() == Value::Kind::Decimal) return x.asDecimal(type().scale);
    return x.asDecimal(0);
}
Date Field::asDate() const { return value().asDate(); }
Time Field::asTime() const { return value().asTime(); }
Timestamp Field::asTimestamp() const { return value().asTimestamp(); }
bool Field::asBool() const { return value().asBool(); }

// ---------------------------------------------------------------- Param

namespace {
// Character sets whose first 128 codes are ASCII and that the codec converts itself.
bool asciiSafe(const Codec& codec) {
    const std::string& n = codec.charsetName();
    // Any other character set goes through fromUtf8 even for plain ASCII text.
    return codec.isUtf8() || n == "WIN1252" || n == "NONE" || n == "ISO8859_1";
}

bool isAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Points the variable at a buffer of the given size, holding the value.
void bind(XSQLVAR& v, std::vector<char>& buf, short type, short len, const void* data,
          size_t dataLen, short scale = 0, short subtype = 0) {
    // Type, length and scale come from the value rather than from the description. Resizing can
    // move the buffer, so sqldata is set after it, and the indicator is set to 0 last.
    buf.resize(std::max<size_t>(dataLen, 1) + 8);
    if (dataLen) std::memcpy(buf.data(), data, dataLen);
    v.sqltype = short(type | 1);
    v.sqllen = len;
    v.sqlscale = scale;
    v.sqlsubtype = subtype;
    v.sqldata = buf.data();
    *v.sqlind = 0;
}
}  // namespace

void Param::setNull() {
    // Every position of a named parameter is set, since one name may stand in several places.
    for (int p : pos_) *sqlda(st_->in_.get())->sqlvar[p].sqlind = -1;
}

void Param::setString(const std::string& utf8) {
    for (int p : pos_) {
        const FieldInfo& info = st_->paramInfos_[size_t(p)];
        XSQLVAR& v = sqlda(st_->in_.get())->sqlvar[p];
        // A blob parameter is written as a blob first, and its id is then bound in place of the
        // text.
        if (info.sqltype == SQL_BLOB) {
            ISC_QUAD id = toQuad(st_->writeBlob(utf8, info.subtype == isc_blob_text ? isc_blob_text : 0));
            bind(v, st_->inBufs_[size_t(p)], SQL_BLOB, sizeof id, &id, sizeof id, 0, info.subtype);
            continue;
        }
        const bool octets = info.isText() && (info.subtype & 0xFF) == 1;
        const Codec& codec = st_->db_->codec();
        // Plain ASCII is the same in every character set the codec handles
        // itself: no conversion, no copy.
        std::string converted;
        std::string_view bytes(utf8);
        // For example, 'abc' under WIN1252 is passed as is, while 'è' is converted; octets are
        // never converted.
        if (!octets && !(asciiSafe(codec) && isAscii(utf8))) bytes = converted = codec.fromUtf8(utf8);
        // 32765 bytes is the limit enforced here for a text parameter.
        if (bytes.size() > 32765) throw Error("Testo troppo lungo per il parametro");
        // The text's character set id goes into the sub-type: 1 for octets, the connection's
        // otherwise.
        short cs = octets ? 1 : short(codec.charsetId());
        bind(v, st_->inBufs_[size_t(p)], SQL_TEXT, short(bytes.size()), bytes.data(), bytes.size(), 0, cs);
    }
}

void Param::setInt64(int64_t x) {
    for (int p : pos_)
        bind(sqlda(st_->in_.get())->sqlvar[p], st_->inBufs_[size_t(p)], SQL_INT64, 8, &x, 8);
}

void Param::setDouble(double x) {
    for (int p : pos_)
        bind(sqlda(st_->in_.get())->sqlvar[p], st_->inBufs_[size_t(p)], SQL_DOUBLE, 8, &x, 8);
}

void Param::setDecimal(Decimal x) {
    // The server scale is the negative of Decimal's, so Decimal{1234, 2} binds as 1234 with scale
    // -2.
    for (int p : pos_)
        bind(sqlda(st_->in_.get())->sqlvar[p], st_->inBufs_[size_t(p)], SQL_INT64, 8, &x.value, 8, short(-x.scale));
}

void Param::setDate(Date x) {
    ISC_DATE d = x.toFirebirdDays();
    for (int p : pos_)
        bind(sqlda(st_->in_.get())->sqlvar[p], st_->inBufs_[size_t(p)], SQL_TYPE_DATE, sizeof d, &d, sizeof d);
}

void Param::setTime(Time x) {
    ISC_TIME t = x.toFirebirdTime();
    for (int p : pos_)
        bind(sqlda(st_->in_.get())->sqlvar[p], st_->inBufs_[size_t(p)], SQL_TYPE_TIME, sizeof t, &t, sizeof t);
}

void Param::setTimestamp(Timestamp x) {
    ISC_TIMESTAMP ts{x.date.toFirebirdDays(), x.time.toFirebirdTime()};
    for (int p : pos_)
        bind(sqlda(st_->in_.get())->sqlvar[p], st_->inBufs_[size_t(p)], SQL_TIMESTAMP, sizeof ts, &ts, sizeof ts);
}

void Param::setBool(bool x) {
    unsigned char b = x ? 1 : 0;
    for (int p : pos_)
        bind(sqlda(st_->in_.get())->sqlvar[p], st_->inBufs_[size_t(p)], SQL_BOOLEAN, 1, &b, 1);
}

void Param::setBlob(const std::string& bytes) {
    for (int p : pos_) {
        const FieldInfo& info = st_->paramInfos_[size_t(p)];
        if (info.sqltype != SQL_BLOB) {
            // A non-blob parameter takes the bytes as text, through setString for that one
            // position.
            Param(*st_, {p}).setString(bytes);
            continue;
        }
        short sub = info.subtype == isc_blob_text ? isc_blob_text : info.subtype;
        ISC_QUAD id = toQuad(st_->writeBlob(bytes, sub));
        bind(sqlda(st_->in_.get())->sqlvar[p], st_->inBufs_[size_t(p)], SQL_BLOB, sizeof id, &id, sizeof id, 0, info.subtype);
    }
}

void Param::setValue(const Value& x) {
    // Dispatches on the Value's own kind, not the parameter's described type, so an Int bound to a
    // VARCHAR parameter goes as SQL_INT64.
    switch (x.kind()) {
        case Value::Kind::Null: setNull(); break;
        case Value::Kind::Int: setInt64(x.asInt64()); break;
        case Value::Kind::Decimal: setDecimal(*x.decimalIf()); break;
        case Value::Kind::Double: setDouble(x.asDouble()); break;
        case Value::Kind::Text: setString(*x.textIf()); break;
        case Value::Kind::Blob: setBlob(x.blobIf()->bytes); break;
        case Value::Kind::Date: setDate(x.asDate()); break;
        case Value::Kind::Time: setTime(x.asTime()); break;
        case Value::Kind::Timestamp: setTimestamp(x.asTimestamp()); break;
        case Value::Kind::Bool: setBool(x.asBool()); break;
    }
}

}  // namespace fb
