/*
 * Keeps a whole Paradox table in memory while it is changed. load() takes the .DB exclusively
 * through a FileImage, finishes an interrupted commit, then reads the header, layout and secondary
 * indexes, every row with its memo values, and the next AutoInc number. Rows are found through
 * RowIndex searches, built per column set on first use and cached. They are changed through one
 * buffer: edit() or append() fills it, setField() alters it, and post() stores it back and updates
 * every cached search. commit() hands the rows to TableWriter, publishes the new files through
 * TableFiles and closes; close() drops everything unwritten.
 */
#include "paradox/WriteSession.h"

#include <algorithm>
#include <map>

#include "paradox/FileImage.h"
#include "paradox/FolderLookup.h"
#include "paradox/MemoFile.h"
#include "paradox/PxDoc.h"
#include "paradox/RecordCodec.h"
#include "paradox/RowIndex.h"
#include "paradox/SecondaryIndexReader.h"
#include "paradox/TableFiles.h"
#include "paradox/TableWriter.h"

namespace px {

// All session state lives here, so close() can discard all of it at once by replacing the Impl.
struct WriteSession::Impl {
    // Tells what the buffer holds: None outside edit()/append(), Edit for a copy of the current
    // row, Insert for a new row.
    enum class Pending { None, Edit, Insert };

    std::string folder;
    std::string fileName;  // as on disk
    std::string path;
    std::unique_ptr<FileImage> image;  // the table's .DB, held exclusively
    std::unique_ptr<PxDoc> doc;
    RecordCodec codec;
    int keyFields = 0;
    std::vector<IndexInfo> indexes;
    TableWriter::Options options;
    std::vector<int> blobSlot;  // by field: its place in Row::blobs, or -1
    std::vector<int> autoIncFields;
    // The number post() gives to the next AutoInc field left null. It is kept above the header's
    // counter and above every stored value.
    long nextAutoInc = 1;

    std::vector<TableWriter::Row> rows;
    // Searches keyed by a list of field positions. Each is built on first use and then kept in
    // step with rows by post().
    std::map<std::vector<int>, std::unique_ptr<RowIndex>> searches;
    // Position in rows of the record the cursor stands on; -1 until a locate(), moveTo() or post()
    // sets it.
    int current = -1;
    Pending pending = Pending::None;
    TableWriter::Row buffer;
    // Set by every successful post(); while it is false, commit() writes nothing.
    bool changed = false;

    void requireOpen() const {
        if (!doc) throw Error("Tabella non aperta");
    }

    int indexOf(std::string_view name) const {
        int i = codec.indexOf(name);
        if (i < 0) throw Error("Campo inesistente nella tabella " + path + ": " + std::string(name));
        return i;
    }

    // Returns the cached search for these columns. The first request builds it by inserting each
    // row's key under its row number; later row changes are applied by post(), not by a rebuild.
    RowIndex& search(const std::vector<int>& columns) {
        auto& slot = searches[columns];
        if (!slot) {
            slot = std::make_unique<RowIndex>();
            for (size_t r = 0; r < rows.size(); ++r) {
                slot->insert(static_cast<int>(r), codec.key(rows[r].record.data(), columns));
            }
        }
        return *slot;
    }

    // The primary key is the first keyFields fields, so its columns are 0..keyFields-1, for
    // example {0, 1} for two key fields.
    std::vector<int> keyColumns() const {
        std::vector<int> columns(static_cast<size_t>(keyFields));
        for (int k = 0; k < keyFields; ++k) columns[static_cast<size_t>(k)] = k;
        return columns;
    }

    // Joins the key values with commas for the duplicate-key message.
    std::string keyText(const std::string& record) const {
        std::string text;
        for (int k = 0; k < keyFields; ++k) text += (k ? ", " : "") + codec.text(record.data(), k);
        return text;
    }

    void load(const std::string& found) {
        // When found has no '/', find_last_of gives npos and npos + 1 wraps to 0, so the whole
        // string is kept.
        fileName = found.substr(found.find_last_of('/') + 1);
        path = found;
        TableFiles files(folder, fileName);
        // A commit interrupted after its journal is completed first; its
        // renames replace the file held here, which is then taken again.
        image = std::make_unique<FileImage>(path, FileImage::Mode::Write);
        if (files.recover()) image = std::make_unique<FileImage>(path, FileImage::Mode::Write);

        doc = std::make_unique<PxDoc>();
        // pxlib reads the table through the stream that image already holds open, not by reopening
        // the path.
        if (PX_open_fp(doc->get(), image->stream()) < 0) throw Error(doc->message("Tabella non valida: " + path));
        const pxhead_t* h = doc->head();
        if (h->px_filetype != pxfFileTypIndexDB && h->px_filetype != pxfFileTypNonIndexDB) {
            throw Error("Il file non è una tabella: " + path);
        }
        if (h->px_encryption != 0) throw Error("Tabella protetta da password: " + path);
        codec = RecordCodec(doc->get(), path);
        // Only a keyed table has a primary key. The header's count is clamped to the field count,
        // so a header claiming 5 key fields in a 3-field table gives 3.
        keyFields = h->px_filetype == pxfFileTypIndexDB ? std::clamp(h->px_primarykeyfields, 0, codec.fieldCount()) : 0;
        indexes = SecondaryIndexReader::readAll(folder, fileName, codec, keyFields);
        // Any unreadable secondary index stops the open before any row is read.
        for (const auto& index : indexes) {
            if (!index.readable()) {
                throw Error("Indice secondario " + index.name + " non leggibile (" + index.problem +
                            "): la tabella " + path + " non viene modificata");
            }
        }
        // These header values are carried into the rewrite; a null table name becomes empty text.
        options.tableName = h->px_tablename ? h->px_tablename : "";
        options.codePage = h->px_doscodepage;
        options.autoInc = h->px_autoinc;
        options.maxTableSize = h->px_maxtablesize;

        // blobSlot maps each field to its place in Row::blobs. With fields text, memo, number,
        // blob, blobFields gives {1, 3} and blobSlot becomes {-1, 0, -1, 1}.
        blobSlot.assign(static_cast<size_t>(codec.fieldCount()), -1);
        auto blobs = TableWriter::blobFields(codec);
        for (size_t k = 0; k < blobs.size(); ++k) blobSlot[static_cast<size_t>(blobs[k])] = static_cast<int>(k);
        MemoFile memo;
        // The memo file is looked up, case ignored, only for a table with memo or blob fields.
        // When none is found, memo stays unopened and readRows gets it that way.
        if (!blobs.empty()) {
            if (auto mb = findFileNoCase(folder, files.base() + ".MB")) memo.open(*mb);
        }
        rows = TableWriter::readRows(doc->get(), codec, memo);

        for (int i = 0; i < codec.fieldCount(); ++i) {
            if (codec.fields()[i].type == FieldType::AutoInc) autoIncFields.push_back(i);
        }
        // The next number exceeds both the header's counter and every stored AutoInc value: a
        // header counter of 7 and a stored maximum of 12 give 13.
        nextAutoInc = options.autoInc + 1;
        for (const auto& row : rows) {
            for (int f : autoIncFields) {
                if (auto v = codec.number(row.record.data(), f)) nextAutoInc = std::max(nextAutoInc, static_cast<long>(*v) + 1);
            }
        }
        if (keyFields > 0) search(keyColumns());
    }
};

WriteSession::WriteSession() : d_(std::make_unique<Impl>()) {}
WriteSession::~WriteSession() { close(); }

void WriteSession::open(const std::string& folder, const std::string& fileName) {
    // Any earlier session is dropped first, along with its unwritten changes.
    close();
    auto found = findFileNoCase(folder, fileName);
    if (!found) throw Error("Tabella inesistente: " + joinPath(folder, fileName));
    d_->folder = folder;
    try {
        d_->load(*found);
    } catch (...) {
        close();
        throw;
    }
}

void WriteSession::close() noexcept {
    // The pxlib document goes before the file it reads.
    d_->doc.reset();
    // The fresh Impl releases the held .DB and every row, search and pending record; isOpen()
    // turns false because its doc is null.
    d_ = std::make_unique<Impl>();
}

bool WriteSession::isOpen() const noexcept { return d_->doc != nullptr; }
const std::string& WriteSession::path() const noexcept { return d_->path; }
const std::vector<FieldDef>& WriteSession::fields() const noexcept { return d_->codec.fields(); }
int WriteSession::fieldIndex(std::string_view name) const noexcept { return d_->codec.indexOf(name); }
const std::vector<IndexInfo>& WriteSession::secondaryIndexes() const noexcept { return d_->indexes; }
int WriteSession::recordCount() const noexcept { return static_cast<int>(d_->rows.size()); }
bool WriteSession::hasRecord() const noexcept { return d_->current >= 0; }
bool WriteSession::editing() const noexcept { return d_->pending != Impl::Pending::None; }

std::vector<std::string> WriteSession::primaryKeyFields() const {
    std::vector<std::string> names;
    for (int k = 0; k < d_->keyFields; ++k) names.push_back(d_->codec.fields()[k].name);
    return names;
}

bool WriteSession::locate(const std::vector<std::string>& fieldNames,
                          const std::vector<std::string>& values) {
    Impl& d = *d_;
    d.requireOpen();
    // post() stores an edit at current, so moving the cursor during an edit would put the buffer
    // on another row.
    if (editing()) throw Error("Modifica in corso nella tabella " + d.path);
    if (fieldNames.empty() || fieldNames.size() != values.size()) {
        throw Error("Ricerca sulla tabella " + d.path + ": campi e valori non corrispondono");
    }
    std::vector<int> columns;
    OrderIndex::Key key;
    for (size_t i = 0; i < fieldNames.size(); ++i) {
        int c = d.indexOf(fieldNames[i]);
        // Memo and blob fields are refused because their bytes in the record are not used and
        // carry no key value.
        if (isBlobKind(d.codec.fields()[c].type)) {
            throw Error("Ricerca su un campo memo nella tabella " + d.path + ": " + fieldNames[i]);
        }
        columns.push_back(c);
    }
    // Each value is converted by its field's rules. A text that is no value of the field cannot
    // match any row, so the result is false rather than an error.
    for (size_t i = 0; i < columns.size(); ++i) {
        auto part = d.codec.partOf(columns[i], values[i]);
        if (!part) return false;
        key.push_back(std::move(*part));
    }
    // Searches are cached per exact column list, so the order of fieldNames matters: {A, B} and
    // {B, A} are two separate searches.
    int found = d.search(columns).find(key);
    if (found < 0) return false;
    d.current = found;
    return true;
}

// Only checks that the index exists and covers each named field, then searches the rows as the
// plain locate() does; the index file is not consulted. An empty fieldNames passes these checks
// and fails in locate().
bool WriteSession::locate(const std::string& indexName, const std::vector<std::string>& fieldNames,
                          const std::vector<std::string>& values) {
    Impl& d = *d_;
    d.requireOpen();
    auto index = std::find_if(d.indexes.begin(), d.indexes.end(),
                              [&](const IndexInfo& i) { return equalNoCase(i.name, indexName); });
    if (index == d.indexes.end()) throw Error("Indice inesistente nella tabella " + d.path + ": " + indexName);
    for (const auto& name : fieldNames) {
        if (std::none_of(index->fields.begin(), index->fields.end(),
                         [&](const std::string& f) { return equalNoCase(f, name); })) {
            throw Error("Il campo " + name + " non fa parte dell'indice " + index->name);
        }
    }
    return locate(fieldNames, values);
}

bool WriteSession::moveTo(int record) {
    Impl& d = *d_;
    d.requireOpen();
    if (editing()) throw Error("Modifica in corso nella tabella " + d.path);
    // Record numbers are positions in rows: the records as read, then those stored after append().
    if (record < 0 || record >= static_cast<int>(d.rows.size())) return false;
    d.current = record;
    return true;
}

std::string WriteSession::fieldAsString(std::string_view name) const {
    const Impl& d = *d_;
    d.requireOpen();
    int i = d.indexOf(name);
    // During an edit the pending buffer is read, even after append() with no current record.
    if (!editing() && d.current < 0) throw Error("Nessun record corrente nella tabella " + d.path);
    const TableWriter::Row& row = editing() ? d.buffer : d.rows[static_cast<size_t>(d.current)];
    int slot = d.blobSlot[static_cast<size_t>(i)];
    // Memo and blob values come from the row's blobs through blobSlot; other fields come from the
    // record bytes.
    if (slot >= 0) return d.codec.blobText(i, row.blobs[static_cast<size_t>(slot)]);
    return d.codec.text(row.record.data(), i);
}

void WriteSession::edit() {
    Impl& d = *d_;
    d.requireOpen();
    if (editing()) throw Error("Modifica in corso nella tabella " + d.path);
    if (d.current < 0) throw Error("Nessun record corrente nella tabella " + d.path);
    // The buffer is a copy of the row, so changes stay out of rows and the searches until post().
    d.buffer = d.rows[static_cast<size_t>(d.current)];
    d.pending = Impl::Pending::Edit;
}

void WriteSession::append() {
    Impl& d = *d_;
    d.requireOpen();
    if (editing()) throw Error("Modifica in corso nella tabella " + d.path);
    // A new record starts as recordSize zero bytes, plus one empty (null) value for each memo or
    // blob field.
    d.buffer.record.assign(static_cast<size_t>(d.codec.recordSize()), '\0');
    d.buffer.blobs.assign(TableWriter::blobFields(d.codec).size(), std::string());
    d.pending = Impl::Pending::Insert;
}

void WriteSession::setField(std::string_view name, std::string_view text) {
    Impl& d = *d_;
    d.requireOpen();
    if (!editing()) throw Error("Nessuna modifica in corso nella tabella " + d.path);
    int i = d.indexOf(name);
    int slot = d.blobSlot[static_cast<size_t>(i)];
    if (slot >= 0) {
        d.buffer.blobs[static_cast<size_t>(slot)] = d.codec.blobBytes(i, text);
        return;
    }
    // Encoding works on a copy that replaces the buffer's record only if encode() returns, so a
    // rejected text leaves the record unchanged.
    std::string record = d.buffer.record;
    d.codec.encode(record.data(), i, text);
    d.buffer.record = std::move(record);
}

void WriteSession::post() {
    Impl& d = *d_;
    d.requireOpen();
    if (!editing()) throw Error("Nessuna modifica in corso nella tabella " + d.path);
    const bool insert = d.pending == Impl::Pending::Insert;
    // The numbering and the key check work on a copy and a local counter. If a duplicate key
    // throws, the buffer and nextAutoInc are unchanged and the record stays pending.
    std::string record = d.buffer.record;
    long next = d.nextAutoInc;
    if (insert) {
        // Null AutoInc fields of a new record take successive numbers: with next at 5 and two null
        // fields, they get 5 and 6 and next becomes 7.
        for (int f : d.autoIncFields) {
            if (d.codec.isNull(record.data(), f)) d.codec.encode(record.data(), f, std::to_string(next++));
        }
        // next then moves past any value set by hand: an AutoInc field set to 10 makes next 11.
        for (int f : d.autoIncFields) {
            if (auto v = d.codec.number(record.data(), f)) next = std::max(next, static_cast<long>(*v) + 1);
        }
    }
    if (d.keyFields > 0) {
        // A key held by another row blocks the post. An edited row may keep its own key because
        // its holder is the current row.
        int holder = d.search(d.keyColumns()).find(d.codec.key(record.data(), d.keyFields));
        if (holder >= 0 && (insert || holder != d.current)) {
            throw Error("Chiave già presente nella tabella " + d.path + ": " + d.keyText(record));
        }
    }
    d.buffer.record = std::move(record);
    const int row = insert ? static_cast<int>(d.rows.size()) : d.current;
    // An edited row is first removed from every cached search under its old key, then reinserted
    // below under its new one. An inserted row takes the next position.
    if (!insert) {
        for (auto& entry : d.searches) entry.second->erase(row);
    }
    if (insert) {
        d.rows.push_back(std::move(d.buffer));
    } else {
        d.rows[static_cast<size_t>(row)] = std::move(d.buffer);
    }
    // Every cached search, not only the primary one, receives the stored row's key, so later
    // locate() calls find it.
    for (auto& [columns, index] : d.searches) {
        index->insert(row, d.codec.key(d.rows[static_cast<size_t>(row)].record.data(), columns));
    }
    d.nextAutoInc = next;
    d.current = row;
    d.pending = Impl::Pending::None;
    // The moved-from buffer is reset to empty, ready for the next edit().
    d.buffer = {};
    d.changed = true;
}

void WriteSession::cancel() noexcept {
    // Drops only the pending record; rows, searches, nextAutoInc and current are untouched.
    d_->pending = Impl::Pending::None;
    d_->buffer = {};
}

void WriteSession::commit() {
    Impl& d = *d_;
    d.requireOpen();
    if (editing()) throw Error("Modifica non confermata nella tabella " + d.path);
    if (d.changed) {
        TableFiles files(d.folder, d.fileName);
        TableWriter::Options options = d.options;
        // The header's counter is replaced only for a table with AutoInc fields. It becomes the
        // last number given or found, one below nextAutoInc.
        if (!d.autoIncFields.empty()) options.autoInc = d.nextAutoInc - 1;
        // If write() or publish() throws, close() is not reached and the session stays open with
        // its changes.
        auto result = TableWriter(d.codec, d.keyFields, d.indexes, options).write(files, d.rows);
        files.publish(result.names);
    }
    // A commit always ends the session, whether or not anything was written.
    close();
}

}  // namespace px
