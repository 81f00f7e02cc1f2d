/*
 * Implements Dataset on top of a select Statement and a RowStore. open() prepares and executes the
 * query, builds field definitions from the server's description refined by catalogue queries, and
 * buffers the first row; navigation pulls further rows through fetchOne(). In unidirectional mode
 * the store holds only the newest row, and storeRow() maps result row numbers through
 * fetchedTotal_. Editing fills buffer_ and touched_, and post() or remove() run the update
 * statements, which are prepared on demand and bound by field name, before changing the store.
 * Bookmark ids equal store indexes until the first insert or delete, when ensureIds() builds ids_
 * so that later shifts keep them stable.
 */
#include "fb/Dataset.h"

#include "fb/ClientApi.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <set>

#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Transaction.h"

namespace fb {

namespace {

// Upper-cases a copy byte by byte through std::toupper; the cast to unsigned char keeps bytes
// above 127 from reaching toupper as negative values.
std::string upper(std::string s) {
    for (auto& c : s) c = char(std::toupper((unsigned char)c));
    return s;
}

// Joins with '\n' and no trailing newline, so {"A","B"} gives "A\nB"; prepared() compares this
// with the cached statement's sqlText() to decide whether to rebuild it.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) s += '\n';
        s += lines[i];
    }
    return s;
}

// Default digit counts by storage type, used until the catalogue supplies a declared precision;
// unlisted types get 0.
int derivedPrecision(short sqltype) {
    switch (sqltype) {
        case SQL_SHORT: return 4;
        case SQL_LONG: return 9;
        case SQL_INT64: return 18;
        case SQL_FLOAT: return 7;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return 15;
        default: return 0;
    }
}

// Width in characters. Text uses its character length. Integers add one for a sign, and one more
// for the decimal point when the scale is negative, so a NUMERIC(9,2) held as SQL_LONG with
// catalogue precision 9 gets 9 + 2 = 11.
int defaultDisplayWidth(const FieldDef& f) {
    if (f.isText()) return f.size;
    switch (f.sqltype) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: return f.precision + (f.scale < 0 ? 2 : 1);
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return f.precision + 2;
        case SQL_BLOB: return 10;
        default: return f.size;
    }
}

}  // namespace

// The lambda captures this, so blob contents are read through the select statement whenever a blob
// value is asked for; Dataset cannot be copied, so the captured pointer cannot end up in a copy.
Dataset::Dataset(Database& db, Transaction& tr) : db_(&db), tr_(&tr), select_(db, tr) {
    blobReader_ = [this](const BlobId& id, bool text) { return select_.readBlob(id, text); };
}

// Delegates to the main constructor with the database's default transaction.
Dataset::Dataset(Database& db) : Dataset(db, db.defaultTransaction()) {}

// Releases the cursor and the buffered rows; a pending edit is dropped, not posted.
Dataset::~Dataset() { close(); }

void Dataset::setTransaction(Transaction& tr) {
    // Closing first releases the cursor on the old transaction. The cached update statements are
    // dropped because they were built on it; prepared() would also rebuild them on a transaction
    // mismatch.
    close();
    select_.setTransaction(tr);
    tr_ = &tr;
    modifySt_.reset();
    insertSt_.reset();
    deleteSt_.reset();
}

// Returns the live line vector, so the dataset is closed first because the caller may change the
// text through the reference.
std::vector<std::string>& Dataset::sql() {
    close();
    return select_.sql();
}

void Dataset::setSql(const std::string& text) {
    close();
    select_.setSql(text);
}

void Dataset::addLine(const std::string& line) {
    close();
    select_.addLine(line);
}

void Dataset::clearSql() {
    close();
    select_.clearSql();
}

void Dataset::setParamCheck(bool on) {
    close();
    select_.setParamCheck(on);
}

void Dataset::setUnidirectional(bool on) {
    close();
    unidirectional_ = on;
}

void Dataset::execSql() {
    // Runs a statement without opening the dataset: it is closed before, and the cursor is closed
    // after, so no rows are kept.
    close();
    select_.execute();
    select_.close();
}

// ---------------------------------------------------------------- open, close

void Dataset::open() {
    // Clearing any previous result comes first; prepare() reveals the statement type, so anything
    // other than a select is refused before it runs.
    close();
    select_.prepare();
    if (select_.type() != StatementType::Select && select_.type() != StatementType::SelectForUpdate)
        throw Error("L'istruzione non restituisce righe");
    select_.execute();

    // FieldDef derives from FieldInfo, so the sliced assignment copies the server's description;
    // size and precision then get defaults that readCatalogue() may refine.
    defs_.clear();
    for (const FieldInfo& info : select_.fieldInfos()) {
        FieldDef f;
        static_cast<FieldInfo&>(f) = info;
        f.size = info.charLength();
        f.precision = derivedPrecision(info.sqltype);
        defs_.push_back(std::move(f));
    }
    // Labels and widths are set after the catalogue pass so that the width uses the refined size
    // and precision.
    readCatalogue();
    for (FieldDef& f : defs_) {
        f.displayLabel = f.name;
        f.displayWidth = defaultDisplayWidth(f);
    }
    // Display order starts as the identity 0..n-1.
    order_.resize(defs_.size());
    std::iota(order_.begin(), order_.end(), 0);

    store_.reset(select_.fieldInfos(), &db_->codec());
    ids_.clear();
    ownIds_ = false;
    nextId_ = 0;
    fetchedTotal_ = 0;
    allFetched_ = false;
    state_ = State::Browse;
    // The select leaves its first row in the output area unless the result is empty. A non-empty
    // result therefore opens on row 0 with bof true and eof false, and an empty one opens with
    // current_ -1 and eof true.
    if (select_.eof()) {
        allFetched_ = true;
    } else {
        store_.appendMessage(*select_.outputArea());
        ++fetchedTotal_;
        ++nextId_;
    }
    current_ = store_.size() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = current_ < 0;
}

// Reads NOT NULL, precision, length in characters and COMPUTED BY of the origin
// columns from the catalogue: one query per table of the result.
void Dataset::readCatalogue() {
    // Only columns traced to a table and a column are looked up; expressions have an empty
    // relation or field and keep the server's description.
    std::set<std::string> relations;
    for (const FieldDef& f : defs_)
        if (!f.relation.empty() && !f.field.empty()) relations.insert(f.relation);
    if (relations.empty()) return;
    // One statement is executed once per table with :R bound; each returned column updates every
    // result field taken from it, so a column selected twice is updated twice.
    try {
        Statement st(*db_, *tr_);
        st.setSql(
            "SELECT TRIM(RF.RDB$FIELD_NAME), COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0),\n"
            " F.RDB$FIELD_PRECISION, F.RDB$CHARACTER_LENGTH,\n"
            " CASE WHEN F.RDB$COMPUTED_BLR IS NULL THEN 0 ELSE 1 END\n"
            "FROM RDB$RELATION_FIELDS RF\n"
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
            "WHERE RF.RDB$RELATION_NAME = :R");
        for (const std::string& rel : relations) {
            st.param("R").setString(rel);
            for (st.execute(); !st.eof(); st.next()) {
                const std::string name = st.field(0).asString();
                for (FieldDef& f : defs_) {
                    if (f.relation != rel || f.field != name) continue;
                    // The column's own NULL_FLAG wins over its domain's, and 0 is used when both
                    // are null.
                    f.required = st.field(1).asInt64() == 1;
                    // A precision is taken only when positive, so a null or 0 in the catalogue
                    // keeps the derivedPrecision() value.
                    if (!st.field(2).isNull() && st.field(2).asInt64() > 0)
                        f.precision = int(st.field(2).asInt64());
                    // The character length replaces size only for text fields.
                    if (f.isText() && !st.field(3).isNull()) f.size = int(st.field(3).asInt64());
                    f.computed = st.field(4).asInt64() == 1;
                }
            }
        }
    } catch (const Error&) {
        // Without access to the catalogue the server's description stands.
    }
}

void Dataset::close() {
    // Does nothing when already inactive. Otherwise it drops the cursor, rows, bookmark ids
    // (freeing their capacity) and any edit buffer without posting. allFetched_ true makes
    // fetchOne() return false until the next open().
    if (state_ == State::Inactive) return;
    select_.close();
    store_.reset({}, nullptr);
    ids_.clear();
    ids_.shrink_to_fit();
    ownIds_ = false;
    buffer_.clear();
    touched_.clear();
    state_ = State::Inactive;
    current_ = -1;
    eof_ = bof_ = true;
    allFetched_ = true;
    fetchedTotal_ = 0;
}

// ---------------------------------------------------------------- rows

void Dataset::checkActive() const {
    if (state_ == State::Inactive) throw Error("Dataset non aperto");
}

void Dataset::checkBrowse() {
    checkActive();
    // Each move or new edit first posts a pending edit or insert; if that post throws, the move
    // does not happen.
    if (state_ == State::Edit || state_ == State::Insert) post();
}

void Dataset::checkBidirectional() const {
    if (unidirectional_) throw Error("Operazione non ammessa su un dataset unidirezionale");
}

int Dataset::recordCount() const noexcept {
    // A unidirectional dataset holds one row, so it counts every row fetched rather than the rows
    // held.
    return unidirectional_ ? fetchedTotal_ : store_.size();
}

int Dataset::currentRow() const noexcept {
    if (current_ < 0) return -1;
    // In unidirectional mode the held row is always the newest, so after 5 fetches the current row
    // is 4.
    return unidirectional_ ? fetchedTotal_ - 1 : current_;
}

int Dataset::storeRow(int row) const {
    // Maps a 0-based result row to a store index. In unidirectional mode only row fetchedTotal_-1
    // maps to 0: with 5 fetched, row 4 gives 0 and row 3 gives -1.
    int r = unidirectional_ ? row - (fetchedTotal_ - 1) : row;
    return r >= 0 && r < store_.size() ? r : -1;
}

// Pulls one row from the cursor. nextId_ counts every row fetched; ids_ grows only once
// ensureIds() has built it, since before that a row's id is its index.
bool Dataset::fetchOne() {
    if (allFetched_) return false;
    if (!select_.next()) {
        allFetched_ = true;
        return false;
    }
    // Unidirectional: the store is emptied first so it holds only the new row.
    if (unidirectional_) store_.clear();
    store_.appendMessage(*select_.outputArea());
    ++fetchedTotal_;
    if (ownIds_) ids_.push_back(nextId_);
    ++nextId_;
    return true;
}

void Dataset::fetchAll() {
    checkActive();
    while (fetchOne()) {
    }
    // After reading everything unidirectionally the only row held is the last one, at store index
    // 0.
    if (unidirectional_ && store_.size() > 0) current_ = 0;
}

bool Dataset::fetchTo(int count) {
    checkActive();
    // For example, fetchTo(100) on a 40-row result fetches all 40 and returns false.
    while (recordCount() < count && fetchOne()) {
    }
    return recordCount() >= count;
}

void Dataset::first() {
    checkBrowse();
    // Unidirectional: first() is allowed only while the first row is still the one held; after a
    // second fetch checkBidirectional() throws.
    if (unidirectional_ && fetchedTotal_ > 1) checkBidirectional();
    current_ = store_.size() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = current_ < 0;
}

bool Dataset::next() {
    checkBrowse();
    // No current row means the result was empty, so next() only reports eof.
    if (current_ < 0) {
        eof_ = true;
        return false;
    }
    if (current_ + 1 < store_.size() || fetchOne()) {
        // Unidirectional, the store holds only the new row after fetchOne(), so current_ stays 0.
        // At the end current_ stays on the last row with eof true.
        current_ = unidirectional_ ? 0 : current_ + 1;
        bof_ = eof_ = false;
        return true;
    }
    eof_ = true;
    bof_ = false;
    return false;
}

bool Dataset::prior() {
    checkBrowse();
    checkBidirectional();
    if (current_ <= 0) {
        bof_ = true;
        return false;
    }
    --current_;
    bof_ = eof_ = false;
    return true;
}

void Dataset::last() {
    checkBrowse();
    fetchAll();
    // eof is set although a row is current, marking the position as the end; bof is true only when
    // the result is empty.
    current_ = store_.size() - 1;
    eof_ = true;
    bof_ = current_ < 0;
}

int Dataset::moveBy(int distance) {
    int moved = 0;
    // Steps through next() and prior(), so each step may post a pending edit or fetch a row, and
    // counting stops at the first failed step: from row 8 of 10, moveBy(5) returns 1.
    for (; distance > 0 && next(); --distance) ++moved;
    for (; distance < 0 && prior(); ++distance) --moved;
    return moved;
}

void Dataset::moveTo(int row) {
    checkBrowse();
    if (row < 0) throw Error("Riga inesistente: " + std::to_string(row));
    // Fetches until the row is among those counted or the result ends; storeRow() then rejects a
    // row beyond the end, or, unidirectionally, a row no longer held.
    while (row >= recordCount() && fetchOne()) {
    }
    int r = storeRow(row);
    if (r < 0) throw Error("Riga inesistente: " + std::to_string(row));
    current_ = r;
    bof_ = eof_ = false;
}

// ---------------------------------------------------------------- bookmarks

void Dataset::ensureIds() {
    // Built once, before the first insert or delete shifts rows. The ids are set to the current
    // indexes, so bookmarks taken earlier, which were plain indexes, still find their rows.
    if (ownIds_) return;
    ids_.resize(size_t(store_.size()));
    std::iota(ids_.begin(), ids_.end(), 0u);
    ownIds_ = true;
}

int Dataset::indexOf(const Bookmark& b) const {
    // Unidirectional datasets have no bookmarks. Without own ids a bookmark is the index itself;
    // with them, a linear search by id, so a deleted row's bookmark gives -1.
    if (!b.valid() || unidirectional_) return -1;
    if (!ownIds_) return b.id < uint64_t(store_.size()) ? int(b.id) : -1;
    auto it = std::find(ids_.begin(), ids_.end(), uint32_t(b.id));
    return it == ids_.end() ? -1 : int(it - ids_.begin());
}

Bookmark Dataset::bookmark() const {
    // No bookmark while inserting, since the new row is not in the store yet.
    if (current_ < 0 || unidirectional_ || state_ == State::Insert) return {};
    return Bookmark{ownIds_ ? ids_[size_t(current_)] : uint64_t(current_)};
}

bool Dataset::bookmarkValid(const Bookmark& b) const { return active() && indexOf(b) >= 0; }

void Dataset::gotoBookmark(const Bookmark& b) {
    checkBrowse();
    int row = indexOf(b);
    if (row < 0) throw Error("Segnalibro non valido");
    current_ = row;
    bof_ = eof_ = false;
}

// ---------------------------------------------------------------- fields

int Dataset::fieldIndex(const std::string& name) const {
    // Both sides are upper-cased; the length check skips most non-matching names before the field
    // name is upper-cased.
    const std::string u = upper(name);
    for (size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].name.size() == u.size() && upper(defs_[i].name) == u) return int(i);
    return -1;
}

int Dataset::fieldIndexOrThrow(const std::string& name) const {
    int i = fieldIndex(name);
    if (i < 0) throw Error("Campo inesistente: " + name);
    return i;
}

int Dataset::fieldPosition(int field) const {
    auto it = std::find(order_.begin(), order_.end(), field);
    return it == order_.end() ? -1 : int(it - order_.begin());
}

void Dataset::setFieldPosition(int field, int position) {
    // The field is removed, then reinserted with the position clamped to the shortened list: order
    // {0,1,2} with field 0 moved to 5 becomes {1,2,0}.
    int from = fieldPosition(field);
    if (from < 0) throw Error("Campo inesistente: #" + std::to_string(field));
    order_.erase(order_.begin() + from);
    position = std::clamp(position, 0, int(order_.size()));
    order_.insert(order_.begin() + position, field);
}

Value Dataset::storedValue(int row, int col) const {
    if (col < 0 || col >= fieldCount()) throw Error("Campo inesistente: #" + std::to_string(col));
    // Blob values are read through blobReader_ on demand.
    return store_.value(row, col, blobReader_);
}

Value Dataset::value(int col) const {
    checkActive();
    if (col < 0 || col >= fieldCount()) throw Error("Campo inesistente: #" + std::to_string(col));
    // While inserting, fields not yet set read as null from the fresh buffer; while editing,
    // fields not set fall through to the stored row.
    if (state_ == State::Insert) return buffer_[size_t(col)];
    if (state_ == State::Edit && touched_[size_t(col)]) return buffer_[size_t(col)];
    if (current_ < 0) return {};
    return storedValue(current_, col);
}

bool Dataset::isNull(const std::string& name) const {
    int col = fieldIndexOrThrow(name);
    checkActive();
    if (state_ == State::Insert || (state_ == State::Edit && touched_[size_t(col)]))
        return buffer_[size_t(col)].isNull();
    return current_ < 0 || store_.isNull(current_, col);
}

Decimal Dataset::asDecimal(const std::string& name) const {
    int col = fieldIndexOrThrow(name);
    const FieldDef& f = defs_[size_t(col)];
    Value v = value(col);
    // Decimal fields are read at their own scale, passed as -scale, so scale -2 gives
    // asDecimal(2). Integers use 0 and other types 4.
    if (f.isDecimal()) return v.asDecimal(-f.scale);
    if (f.sqltype == SQL_SHORT || f.sqltype == SQL_LONG || f.sqltype == SQL_INT64)
        return v.asDecimal(0);
    return v.asDecimal(4);
}

Value Dataset::rowValue(int row, int col) const {
    checkActive();
    // The row being edited reads through value(), so fields already set show the buffer.
    if (state_ == State::Edit && row == currentRow()) return value(col);
    int r = storeRow(row);
    if (r < 0) throw Error("Riga non disponibile: " + std::to_string(row));
    return storedValue(r, col);
}

bool Dataset::rowIsNull(int row, int col) const {
    checkActive();
    if (state_ == State::Edit && row == currentRow() && touched_[size_t(col)])
        return buffer_[size_t(col)].isNull();
    int r = storeRow(row);
    if (r < 0) throw Error("Riga non disponibile: " + std::to_string(row));
    return store_.isNull(r, col);
}

// ---------------------------------------------------------------- editing

bool Dataset::modified() const noexcept {
    // True only while editing or inserting with at least one field set, even if it was set to the
    // value it already had.
    return (state_ == State::Edit || state_ == State::Insert) &&
           std::find(touched_.begin(), touched_.end(), true) != touched_.end();
}

void Dataset::edit() {
    checkActive();
    // A second edit(), or edit() during an insert, keeps the current buffer untouched.
    if (state_ == State::Edit || state_ == State::Insert) return;
    checkBidirectional();
    if (!canModify()) throw Error("Dataset in sola lettura");
    if (current_ < 0) throw Error("Nessuna riga da modificare");
    // The buffer starts null with nothing touched; only touched fields are sent as new values in a
    // modify and written back on post.
    buffer_.assign(defs_.size(), Value());
    touched_.assign(defs_.size(), false);
    state_ = State::Edit;
}

void Dataset::append() {
    checkBrowse();
    checkBidirectional();
    if (!canModify()) throw Error("Dataset in sola lettura");
    // Everything is fetched first so that store_.size() really is the end; rowBeforeInsert_ lets
    // cancel() return to the previous row.
    fetchAll();
    rowBeforeInsert_ = current_;
    insertAt_ = store_.size();
    buffer_.assign(defs_.size(), Value());
    touched_.assign(defs_.size(), false);
    state_ = State::Insert;
}

void Dataset::insert() {
    checkBrowse();
    checkBidirectional();
    if (!canModify()) throw Error("Dataset in sola lettura");
    rowBeforeInsert_ = current_;
    // The new row takes the current index, pushing the current row down; an empty dataset inserts
    // at 0.
    insertAt_ = std::max(current_, 0);
    buffer_.assign(defs_.size(), Value());
    touched_.assign(defs_.size(), false);
    state_ = State::Insert;
}

// A value of the field's own kind, so that the row store can keep it and the
// grid shows what the server would give back.
Value Dataset::coerce(int col, const Value& v) const {
    // Null stays null for every type. For a field of scale -2 a value becomes v.asDecimal(2);
    // others convert to the type's natural kind.
    if (v.isNull()) return {};
    const FieldDef& f = defs_[size_t(col)];
    switch (f.sqltype) {
        case SQL_TEXT:
        case SQL_VARYING: return Value(v.asString());
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            if (f.scale < 0) return Value(v.asDecimal(-f.scale));
            return Value(v.asInt64());
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return Value(v.asDouble());
        case SQL_TYPE_DATE: return Value(v.asDate());
        case SQL_TYPE_TIME: return Value(v.asTime());
        case SQL_TIMESTAMP: return Value(v.asTimestamp());
        case SQL_BOOLEAN: return Value(v.asBool());
        case SQL_BLOB: {
            // A blob's bytes are kept and any other value becomes its string bytes; the text flag
            // comes from the field's subtype.
            if (const Blob* b = v.blobIf()) return Value(Blob{b->bytes, f.subtype == isc_blob_text});
            return Value(Blob{v.asString(), f.subtype == isc_blob_text});
        }
        default: return v;
    }
}

void Dataset::setValue(int col, const Value& v) {
    checkActive();
    if (state_ != State::Edit && state_ != State::Insert)
        throw Error("Dataset non in modifica o inserimento");
    if (col < 0 || col >= fieldCount()) throw Error("Campo inesistente: #" + std::to_string(col));
    // Computed fields are refused because the update statements never write them.
    if (defs_[size_t(col)].computed) throw Error("Campo calcolato: " + defs_[size_t(col)].name);
    buffer_[size_t(col)] = coerce(col, v);
    touched_[size_t(col)] = true;
}

Statement& Dataset::prepared(std::unique_ptr<Statement>& st, const std::vector<std::string>& lines) {
    // An empty text means this kind of change is not configured, which is reported as read-only.
    if (lines.empty()) throw Error("Dataset in sola lettura");
    // The cached statement is reused only when it exists, runs on the current transaction and has
    // the same text; otherwise a new one is built from the lines.
    if (!st || &st->transaction() != tr_ || st->sqlText() != joinLines(lines)) {
        st = std::make_unique<Statement>(*db_, *tr_);
        for (const auto& line : lines) st->addLine(line);
    }
    st->prepare();
    return *st;
}

// Binds :NAME to the new value of field NAME (the buffer, or the row as it is
// when the field was not set) and :OLD_NAME to the row as it was fetched.
void Dataset::bindRow(Statement& st, int row, const std::vector<Value>* newValues) {
    // Every parameter must name a field or OLD_ plus a field, or binding throws before execution.
    // A field literally called OLD_X matches the first branch, because it is tried first.
    for (const std::string& name : st.paramNames()) {
        int col = fieldIndex(name);
        if (col >= 0) {
            // In insert mode every field takes the buffer, so fields never set are sent as null;
            // in edit mode only touched fields do, and the rest take the stored row.
            if (newValues && (state_ == State::Insert || touched_[size_t(col)]))
                st.param(name).setValue((*newValues)[size_t(col)]);
            else if (row >= 0)
                st.param(name).setValue(storedValue(row, col));
            else
                st.param(name).setNull();
            continue;
        }
        if (name.rfind("OLD_", 0) == 0 && (col = fieldIndex(name.substr(4))) >= 0) {
            // For an insert, row is -1, so every OLD_ parameter is null.
            if (row >= 0)
                st.param(name).setValue(storedValue(row, col));
            else
                st.param(name).setNull();
            continue;
        }
        throw Error("Parametro senza campo corrispondente: " + name);
    }
}

void Dataset::post() {
    checkActive();
    if (state_ == State::Edit) {
        // The stored row changes only after the statement succeeds and passes the single-row
        // check, so a throw leaves both store and buffer for a retry or cancel().
        Statement& st = prepared(modifySt_, update_.modify);
        bindRow(st, current_, &buffer_);
        st.execute();  // a failure leaves the buffer as it is
        if (singleRow_) {
            const int64_t n = st.rowsAffected();
            if (n != 1)
                throw Error("La modifica ha interessato " + std::to_string(n) +
                            " righe invece di una");
        }
        // Null entries leave the stored value; only touched columns are replaced.
        std::vector<const Value*> changes(defs_.size(), nullptr);
        for (size_t i = 0; i < defs_.size(); ++i)
            if (touched_[i]) changes[i] = &buffer_[i];
        store_.replaceRow(current_, changes);
    } else if (state_ == State::Insert) {
        Statement& st = prepared(insertSt_, update_.insert);
        bindRow(st, -1, &buffer_);
        st.execute();
        // Inserting shifts later rows, so ids are built before, and the new row gets a fresh id
        // from nextId_ that no existing bookmark holds.
        ensureIds();
        store_.insertRow(insertAt_, buffer_);
        ids_.insert(ids_.begin() + insertAt_, nextId_++);
        current_ = insertAt_;
        bof_ = eof_ = false;
    } else {
        // In browse state post() does nothing.
        return;
    }
    state_ = State::Browse;
    buffer_.clear();
    touched_.clear();
}

void Dataset::cancel() {
    // Allowed in any state; after an insert the row current before it becomes current again.
    if (state_ == State::Insert) current_ = rowBeforeInsert_;
    if (state_ == State::Edit || state_ == State::Insert) state_ = State::Browse;
    buffer_.clear();
    touched_.clear();
}

void Dataset::remove() {
    checkActive();
    // During an insert, remove() only discards the new row; otherwise a pending edit is discarded,
    // not posted, before deleting.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    cancel();
    checkBidirectional();
    if (current_ < 0) throw Error("Nessuna riga da cancellare");
    Statement& st = prepared(deleteSt_, update_.remove);
    bindRow(st, current_, nullptr);
    st.execute();
    if (singleRow_) {
        const int64_t n = st.rowsAffected();
        if (n != 1)
            throw Error("La cancellazione ha interessato " + std::to_string(n) +
                        " righe invece di una");
    }
    // Ids are built before the row goes so that bookmarks of later rows keep their rows.
    ensureIds();
    store_.eraseRow(current_);
    ids_.erase(ids_.begin() + current_);
    // If the last held row was deleted, one more row is fetched to take its place; failing that
    // the cursor steps back. Deleting row 2 of 3 fully fetched leaves size 2, so current_ becomes
    // 1; deleting the only row gives -1.
    if (current_ >= store_.size() && !fetchOne()) current_ = store_.size() - 1;
    bof_ = eof_ = current_ < 0;
}

}  // namespace fb
