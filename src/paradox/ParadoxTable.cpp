/*
 * Implements ParadoxTable over pxlib through a private Impl that holds the file images, the pxlib
 * documents, the record codec, the cursor and the in-memory orders built so far. open reads the
 * layout, the memo file and the secondary index list, then loads record 0. The cursor is a
 * position that counts either physical records or places in an OrderIndex, and load copies the
 * record there into a buffer. append encodes a record, places it after the last record of the
 * block chain and drops the reader document and the cached orders. close rewrites a created keyed
 * table in key order with its index files, then releases everything and rethrows the first
 * failure.
 */
#include "paradox/ParadoxTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "paradox/BlockChain.h"
#include "paradox/Cp1252.h"
#include "paradox/FileImage.h"
#include "paradox/FolderLookup.h"
#include "paradox/MemoFile.h"
#include "paradox/OrderIndex.h"
#include "paradox/PxDoc.h"
#include "paradox/RecordCodec.h"
#include "paradox/SecondaryIndexReader.h"
#include "paradox/TableFiles.h"
#include "paradox/TableWriter.h"

namespace px {
namespace {

// Keeps the text after the last '/'. When there is none, npos + 1 wraps to 0 and the whole path is
// returned.
std::string fileNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Orders the set of keys of a created table. Keys that compare equal count as one element, which
// is how a repeated key is detected.
struct KeyLess {
    bool operator()(const OrderIndex::Key& a, const OrderIndex::Key& b) const {
        return OrderIndex::compare(a, b) < 0;
    }
};

// Throws on the first fault it finds. Alpha and Bytes sizes must be 1..255, Bcd 0..32 and memo or
// blob kinds 1..240. The key fields are the leading ones and may not be blobs. Index names must be
// unique without regard to case, and index fields must exist and not be blobs.
void checkDefinition(const std::vector<FieldDef>& fields, int keyFields,
                     const std::vector<IndexInfo>& indexes, const std::string& fileName) {
    if (fields.empty()) throw Error("Nessun campo per la tabella " + fileName);
    for (const auto& f : fields) {
        bool ok = !f.name.empty();
        switch (f.type) {
            case FieldType::Alpha:
            case FieldType::Bytes: ok = ok && f.size >= 1 && f.size <= 255; break;
            case FieldType::Bcd: ok = ok && f.size >= 0 && f.size <= 32; break;
            default:
                if (isBlobKind(f.type)) ok = ok && f.size >= 1 && f.size <= 240;
        }
        if (!ok) {
            throw Error("Definizione non valida del campo " + f.name + " (" +
                        std::string(fieldTypeName(f.type)) + ", " + std::to_string(f.size) + ")");
        }
    }
    if (keyFields < 0 || keyFields > static_cast<int>(fields.size())) {
        throw Error("Chiave non valida per la tabella " + fileName);
    }
    for (int k = 0; k < keyFields; ++k) {
        if (isBlobKind(fields[static_cast<size_t>(k)].type)) {
            throw Error("Il campo " + fields[static_cast<size_t>(k)].name + " non può far parte della chiave");
        }
    }
    // Secondary indexes are refused on a table without a primary key.
    if (!indexes.empty() && keyFields == 0) {
        throw Error("Indici secondari su una tabella senza chiave: " + fileName);
    }
    for (size_t i = 0; i < indexes.size(); ++i) {
        const IndexInfo& index = indexes[i];
        if (index.name.empty() || index.fields.empty()) {
            throw Error("Indice secondario senza nome o senza campi nella tabella " + fileName);
        }
        for (size_t j = 0; j < i; ++j) {
            if (equalNoCase(indexes[j].name, index.name)) throw Error("Indice ripetuto: " + index.name);
        }
        for (const auto& name : index.fields) {
            auto it = std::find_if(fields.begin(), fields.end(),
                                   [&](const FieldDef& f) { return equalNoCase(f.name, name); });
            if (it == fields.end() || isBlobKind(it->type)) {
                throw Error("Campo non valido nell'indice " + index.name + ": " + name);
            }
        }
    }
}

}  // namespace

struct ParadoxTable::Impl {
    // The .DB file. doc and a reopened reader both work on its stream.
    std::unique_ptr<FileImage> image;
    std::unique_ptr<FileImage> memoImage;  // the memo file of a table created here
    std::unique_ptr<PxDoc> doc;  // the table as opened or created; appends go through it
    // Reads the records. pxlib finds records through the list of blocks it
    // builds when it opens a file, which appends leave behind: after them
    // the file is read through a document opened anew.
    mutable std::unique_ptr<PxDoc> reader;
    // Starts as doc's own document. append sets it to null so that reading() opens the file
    // afresh.
    mutable pxdoc_t* readDoc = nullptr;
    std::string folder;
    std::string path;
    RecordCodec codec;
    int primaryKeys = 0;
    int recordCount = 0;
    MemoFile memo;
    std::vector<IndexInfo> secondary;

    bool created = false;
    std::set<OrderIndex::Key, KeyLess> keys;  // of a keyed table created here
    // The last block of the chain and its records, where appends go.
    std::optional<std::pair<int, int>> tail;

    // The current record, recordSize bytes long.
    std::vector<char> record;
    int position = 0;  // in the order, or the physical record number
    int current = -1;  // physical record number of the loaded record
    // Null means physical order. Otherwise it points into indexes, and append clears both together
    // so it never dangles.
    const OrderIndex* order = nullptr;
    // Keyed by the column list, so the same fields in the same order reuse one built order.
    std::map<std::vector<int>, std::unique_ptr<OrderIndex>> indexes;
    // Empty until the first AutoInc number is needed, or until an explicit value is seen after
    // that.
    std::optional<long> nextAutoInc;

    [[noreturn]] void fail(const std::string& what) const {
        throw Error(doc ? doc->message(what + ": " + path) : what + ": " + path);
    }

    // Only a file of the indexed type has primary key fields. Their count is clamped to the field
    // count so that later loops over the key fields stay inside the field list.
    void readLayout() {
        codec = RecordCodec(doc->get(), path);
        record.assign(static_cast<size_t>(codec.recordSize()), '\0');
        primaryKeys = doc->head()->px_filetype == pxfFileTypIndexDB
                          ? std::clamp(doc->head()->px_primarykeyfields, 0, codec.fieldCount())
                          : 0;
        recordCount = PX_get_num_records(doc->get());
    }

    // Only a table with memo or blob fields looks for a memo file, found by the table's base name
    // plus ".MB" without regard to case. A missing file is not an error here, and memo then stays
    // closed.
    void openMemoFile() {
        auto blobs = TableWriter::blobFields(codec);
        if (blobs.empty()) return;
        if (auto mb = findFileNoCase(folder, TableFiles(folder, fileNameOf(path)).base() + ".MB")) {
            memo.open(*mb);
        }
    }

    // The bound is the size of the order when there is one and the record count otherwise.
    // Negative positions also count as the end.
    bool atEnd() const noexcept {
        return position >= (order ? order->size() : recordCount) || position < 0;
    }

    // The flush comes before the reopen so that the new document reads what the appends wrote
    // through the shared image stream.
    pxdoc_t* reading() const {
        if (!readDoc) {
            doc->flush();
            reader = std::make_unique<PxDoc>();
            if (PX_open_fp(reader->get(), image->stream()) < 0) {
                throw Error(reader->message("Impossibile rileggere la tabella: " + path));
            }
            readDoc = reader->get();
        }
        return readDoc;
    }

    // recno is 0-based, and the error message reports it 1-based. The deleted flag is ignored.
    void readRecord(int recno, char* buffer) const {
        int deleted = 0;
        if (!PX_get_record2(reading(), recno, buffer, &deleted, nullptr)) {
            throw Error((reader ? *reader : *doc).message("Impossibile leggere il record " +
                                                          std::to_string(recno + 1) + ": " + path));
        }
    }

    // current is cleared first, so a read that throws leaves no current record and eof() reports
    // true.
    void load() {
        current = -1;
        if (atEnd()) return;
        int recno = order ? order->recordAt(position) : position;
        readRecord(recno, record.data());
        current = recno;
    }

    void requireRecord() const {
        if (!doc) throw Error("Tabella non aperta");
        if (current < 0) throw Error("Nessun record corrente nella tabella " + path);
    }

    void requireIndex(int index) const {
        if (!doc) throw Error("Tabella non aperta");
        if (index < 0 || index >= codec.fieldCount()) {
            throw Error("Campo inesistente nella tabella " + path + ": n. " + std::to_string(index + 1));
        }
    }

    int indexOf(std::string_view name) const {
        int i = codec.indexOf(name);
        if (i < 0) throw Error("Campo inesistente nella tabella " + path + ": " + std::string(name));
        return i;
    }

    // The stored bytes of a memo or blob field of buffer.
    std::string blobIn(const char* buffer, int i) const {
        if (memoImage) memoImage->flush();  // what pxlib wrote, for MemoFile to read
        return memo.read(std::string_view(buffer + codec.offset(i), static_cast<size_t>(codec.length(i))));
    }

    // Null fields give "". Blob kinds go through the memo value, and the other kinds are decoded
    // from the record bytes.
    std::string textIn(const char* buffer, int i) const {
        if (codec.isNull(buffer, i)) return {};
        if (isBlobKind(codec.fields()[i].type)) return codec.blobText(i, blobIn(buffer, i));
        return codec.text(buffer, i);
    }

    // A non-null memo or blob becomes a text part of its stored bytes. Every other case is left to
    // the codec.
    OrderIndex::Part partIn(const char* buffer, int i) const {
        if (isBlobKind(codec.fields()[i].type) && !codec.isNull(buffer, i)) {
            return OrderIndex::textPart(blobIn(buffer, i));
        }
        return codec.part(buffer, i);
    }

    // Reads every record into its own buffer, so the current record stays as it is. An order is
    // built only once per column list, until append clears the cache.
    const OrderIndex& indexFor(const std::vector<int>& columns) {
        auto& slot = indexes[columns];
        if (!slot) {
            std::vector<OrderIndex::Key> keys(static_cast<size_t>(recordCount));
            std::vector<char> buffer(record.size());
            for (int r = 0; r < recordCount; ++r) {
                readRecord(r, buffer.data());
                auto& key = keys[static_cast<size_t>(r)];
                key.reserve(columns.size());
                for (int c : columns) key.push_back(partIn(buffer.data(), c));
            }
            slot = std::make_unique<OrderIndex>(std::move(keys));
        }
        return *slot;
    }

    std::vector<int> columnsOf(const std::vector<std::string>& names) const {
        std::vector<int> columns;
        columns.reserve(names.size());
        for (const auto& n : names) columns.push_back(indexOf(n));
        return columns;
    }

    // The first call scans all records. It starts from the header counter plus one and raises that
    // past the largest value in the column. With a header of 5 and a largest value of 9, it
    // returns 10, then 11.
    long takeAutoInc(int column) {
        if (!nextAutoInc) {
            long next = static_cast<long>(doc->head()->px_autoinc) + 1;
            std::vector<char> buffer(record.size());
            for (int r = 0; r < recordCount; ++r) {
                readRecord(r, buffer.data());
                if (auto v = codec.number(buffer.data(), column)) {
                    next = std::max(next, static_cast<long>(*v) + 1);
                }
            }
            nextAutoInc = next;
        }
        return (*nextAutoInc)++;
    }

    // pxlib puts a record by its number as if every block were full, and
    // overwrites what is there; the next record goes after the last one of
    // the chain instead, or into a new block linked after it.
    int appendPosition() {
        // per is how many records one block holds.
        const int per = BlockChain::recordsPerBlock(doc->get());
        if (!tail) {
            doc->flush();
            auto chain = BlockChain::read(doc->get(), image->stream());
            // An empty chain gives (0, 0), so the next test falls through to a new block.
            tail = chain.empty() ? std::make_pair(0, 0) : std::make_pair(chain.back().number, chain.back().records);
        }
        doc->head()->px_lastblock = static_cast<unsigned>(tail->first);
        // Blocks are numbered from 1. With per = 10 and tail (3, 4) the record goes to 24, the
        // fifth slot of block 3. With fileblocks = 3 and a full tail it goes to 30, the first slot
        // of a fourth block.
        if (tail->first > 0 && tail->second < per) return (tail->first - 1) * per + tail->second;
        return static_cast<int>(doc->head()->px_fileblocks) * per;
    }

    // Must follow a successful put whose position came from appendPosition, since tail has to be
    // set. It counts one more record in the tail block, or treats the block the put added as the
    // new tail, numbered by fileblocks and holding one record.
    void appended() {
        const int per = BlockChain::recordsPerBlock(doc->get());
        if (tail->first > 0 && tail->second < per) {
            ++tail->second;
        } else {
            tail = std::make_pair(static_cast<int>(doc->head()->px_fileblocks), 1);
        }
    }

    // A keyed or indexed table created here, written anew in key order with
    // its index files.
    void rewriteInKeyOrder() {
        // Makes pxlib's memo writes visible to the MemoFile that readRows uses.
        if (memoImage) memoImage->flush();
        auto rows = TableWriter::readRows(reading(), codec, memo);
        TableFiles files(folder, fileNameOf(path));
        TableWriter::Options options;
        options.tableName = utf8ToCp1252(fileNameOf(path));
        options.codePage = doc->head()->px_doscodepage;
        options.autoInc = doc->head()->px_autoinc;
        options.maxTableSize = doc->head()->px_maxtablesize;
        // Writes the table and its index files anew with the header's code page, AutoInc counter
        // and maximum table size. The new names are then passed to publish.
        auto result = TableWriter(codec, primaryKeys, secondary, options).write(files, rows);
        files.publish(result.names);
        result.db->close();
    }
};

ParadoxTable::ParadoxTable() : d_(std::make_unique<Impl>()) {}
// Errors from close are dropped here.
ParadoxTable::~ParadoxTable() {
    try {
        close();
    } catch (...) {
    }
}
ParadoxTable::ParadoxTable(ParadoxTable&&) noexcept = default;
ParadoxTable& ParadoxTable::operator=(ParadoxTable&&) noexcept = default;

// A failure anywhere leaves a fresh Impl behind, so the object reads as closed. An exclusive open
// writes through the image, and a shared one only reads.
void ParadoxTable::open(const std::string& folder, const std::string& fileName, Access access) {
    close();
    auto found = findFileNoCase(folder, fileName);
    if (!found) throw Error("Tabella inesistente: " + joinPath(folder, fileName));
    d_ = std::make_unique<Impl>();
    Impl& d = *d_;
    d.folder = folder;
    d.path = *found;
    try {
        d.image = std::make_unique<FileImage>(
            d.path, access == Access::Exclusive ? FileImage::Mode::Write : FileImage::Mode::Read);
        d.doc = std::make_unique<PxDoc>();
        if (PX_open_fp(d.doc->get(), d.image->stream()) < 0) d.fail("Tabella non valida");
        d.readDoc = d.doc->get();
        char type = d.doc->head()->px_filetype;
        if (type != pxfFileTypIndexDB && type != pxfFileTypNonIndexDB) d.fail("Il file non è una tabella");
        // The layout has to come first, because the memo lookup needs the blob fields and the
        // secondary index reader needs the codec and the key count.
        d.readLayout();
        d.openMemoFile();
        d.secondary = SecondaryIndexReader::readAll(folder, fileNameOf(d.path), d.codec, d.primaryKeys);
        d.load();
    } catch (...) {
        d_ = std::make_unique<Impl>();
        throw;
    }
}

// The definition is checked before any file is made or removed. An existing file keeps the case of
// its name on disk.
void ParadoxTable::create(const std::string& folder, const std::string& fileName,
                          const std::vector<FieldDef>& fields, int keyFields,
                          const std::vector<IndexInfo>& indexes) {
    close();
    checkDefinition(fields, keyFields, indexes, fileName);
    d_ = std::make_unique<Impl>();
    Impl& d = *d_;
    d.folder = folder;
    d.path = findFileNoCase(folder, fileName).value_or(joinPath(folder, fileName));
    try {
        d.image = std::make_unique<FileImage>(d.path, FileImage::Mode::Create);
        // The files of the table this one replaces go with it.
        TableFiles files(folder, fileNameOf(d.path));
        files.removeAll();
        d.doc = std::make_unique<PxDoc>();
        d.doc->create(d.image->stream(), fields, static_cast<int>(fields.size()),
                      keyFields > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB);
        d.doc->setPlaceholderName();
        // The number of key fields is passed to pxlib as a float.
        if (keyFields > 0 && PX_set_value(d.doc->get(), "numprimkeys", static_cast<float>(keyFields)) < 0) {
            d.fail("Impossibile creare la chiave della tabella");
        }
        d.readLayout();
        if (!TableWriter::blobFields(d.codec).empty()) {
            std::string mb = files.path(files.companion("MB"));
            d.memoImage = std::make_unique<FileImage>(mb, FileImage::Mode::Create);
            if (PX_set_blob_fp(d.doc->get(), d.memoImage->stream()) < 0) d.fail("Impossibile creare il file memo");
            // The memo file is opened for reading as well, so values written through pxlib can be
            // read back.
            d.memo.open(mb);
        }
        d.created = true;
        d.secondary = indexes;
        // File names are cleared, and the index files are written at close.
        for (auto& index : d.secondary) index.file.clear();
        // The new table is empty, so the cursor ends up at the end.
        d.load();
    } catch (...) {
        d_ = std::make_unique<Impl>();
        throw;
    }
}

// Swaps in a fresh Impl before any writing, so the table is closed even when writing throws. Only
// the first failure is kept and rethrown. The documents are released before the images, and the
// memo image is closed before the table image.
void ParadoxTable::close() {
    if (!d_->doc && !d_->image) return;
    auto old = std::move(d_);
    d_ = std::make_unique<Impl>();
    Impl& d = *old;
    std::exception_ptr failure;
    try {
        if (d.created && d.primaryKeys > 0) {
            d.rewriteInKeyOrder();
        } else if (d.created) {
            d.doc->setTableName(utf8ToCp1252(fileNameOf(d.path)));
            if (d.memoImage) TableWriter::padMemoFile(d.memoImage->stream());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    d.reader.reset();
    d.doc.reset();
    for (auto* image : {&d.memoImage, &d.image}) {
        if (!*image) continue;
        try {
            (*image)->close();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        image->reset();
    }
    if (failure) std::rethrow_exception(failure);
}

bool ParadoxTable::isOpen() const noexcept { return d_->doc != nullptr; }
const std::string& ParadoxTable::path() const noexcept { return d_->path; }
const std::vector<FieldDef>& ParadoxTable::fields() const noexcept { return d_->codec.fields(); }
int ParadoxTable::fieldCount() const noexcept { return d_->codec.fieldCount(); }
int ParadoxTable::recordCount() const noexcept { return d_->recordCount; }
int ParadoxTable::fieldIndex(std::string_view name) const noexcept { return d_->codec.indexOf(name); }

std::vector<std::string> ParadoxTable::primaryKeyFields() const {
    std::vector<std::string> names;
    for (int i = 0; i < d_->primaryKeys; ++i) names.push_back(d_->codec.fields()[i].name);
    return names;
}

const std::vector<IndexInfo>& ParadoxTable::secondaryIndexes() const noexcept { return d_->secondary; }

void ParadoxTable::first() {
    if (!d_->doc) throw Error("Tabella non aperta");
    d_->position = 0;
    d_->load();
}

void ParadoxTable::next() {
    if (!d_->doc) throw Error("Tabella non aperta");
    if (d_->atEnd()) return;
    ++d_->position;
    d_->load();
}

// End means no loaded record, which includes a record that failed to load.
bool ParadoxTable::eof() const noexcept { return d_->current < 0; }
int ParadoxTable::recordNumber() const noexcept { return d_->current; }

void ParadoxTable::setOrder(const std::vector<std::string>& fieldNames) {
    if (!d_->doc) throw Error("Tabella non aperta");
    // An empty list returns to physical order. In either case the cursor goes back to the first
    // record.
    d_->order = fieldNames.empty() ? nullptr : &d_->indexFor(d_->columnsOf(fieldNames));
    first();
}

bool ParadoxTable::findKeys(const std::vector<std::string>& fieldNames,
                            const std::vector<std::string>& values) {
    if (!d_->doc) throw Error("Tabella non aperta");
    if (fieldNames.empty() || fieldNames.size() != values.size()) {
        throw Error("Ricerca sulla tabella " + d_->path + ": campi e valori non corrispondono");
    }
    std::vector<int> columns = d_->columnsOf(fieldNames);
    const OrderIndex& index = d_->indexFor(columns);
    // Moving to this order looks up where the current record now stands by a linear scan. When
    // there is no current record, the position is the end.
    if (d_->order != &index) {
        int current = d_->current;
        d_->order = &index;
        // Keep standing on the same record, now in key order.
        d_->position = index.size();
        for (int p = 0; current >= 0 && p < index.size(); ++p) {
            if (index.recordAt(p) == current) {
                d_->position = p;
                break;
            }
        }
    }
    OrderIndex::Key key;
    for (size_t i = 0; i < columns.size(); ++i) {
        // A text that is no value of the field gives nothing, and the search fails. The order has
        // already changed, but current has not.
        auto part = d_->codec.partOf(columns[i], values[i]);
        if (!part) return false;
        key.push_back(std::move(*part));
    }
    int found = index.find(key);
    if (found < 0) return false;
    d_->position = found;
    d_->load();
    return true;
}

bool ParadoxTable::findKey(std::string_view fieldName, std::string_view value) {
    return findKeys(std::vector<std::string>{std::string(fieldName)},
                    std::vector<std::string>{std::string(value)});
}

bool ParadoxTable::isNull(int index) const {
    d_->requireIndex(index);
    d_->requireRecord();
    return d_->codec.isNull(d_->record.data(), index);
}

bool ParadoxTable::isNull(std::string_view name) const { return isNull(d_->indexOf(name)); }

std::string ParadoxTable::fieldAsString(int index) const {
    d_->requireIndex(index);
    d_->requireRecord();
    return d_->textIn(d_->record.data(), index);
}

std::string ParadoxTable::fieldAsString(std::string_view name) const {
    return fieldAsString(d_->indexOf(name));
}

std::optional<double> ParadoxTable::fieldAsDouble(int index) const {
    d_->requireIndex(index);
    d_->requireRecord();
    return d_->codec.number(d_->record.data(), index);
}

std::optional<long long> ParadoxTable::fieldAsInteger(int index) const {
    auto v = fieldAsDouble(index);
    if (!v) return std::nullopt;
    // Rounds half away from zero: 2.5 gives 3, -2.5 gives -3.
    return std::llround(*v);
}

void ParadoxTable::append(const std::vector<std::string>& values) {
    Impl& d = *d_;
    if (!d.doc) throw Error("Tabella non aperta");
    if (!d.image->writable()) throw Error("Tabella aperta in sola lettura: " + d.path);
    if (d.doc->head()->px_encryption != 0) throw Error("Tabella protetta da password: " + d.path);
    // Existing keyed or indexed tables are refused here, since their index files are not written.
    if (!d.created && (d.primaryKeys > 0 || !d.secondary.empty())) {
        throw Error("Tabella con chiave o indici secondari, da aggiornare con una sessione di scrittura: " +
                    d.path);
    }
    const RecordCodec& codec = d.codec;
    // Fewer values than fields leave the rest null.
    if (values.size() > static_cast<size_t>(codec.fieldCount())) {
        throw Error("Troppi valori per la tabella " + d.path);
    }
    auto valueOf = [&](int i) -> const std::string& {
        static const std::string empty;
        return static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)] : empty;
    };
    std::vector<char> buffer(d.record.size(), '\0');
    // Plain fields first, so that a refused key leaves nothing in the memo file.
    for (int i = 0; i < codec.fieldCount(); ++i) {
        const FieldType type = codec.fields()[i].type;
        if (isBlobKind(type)) continue;
        if (!valueOf(i).empty()) {
            codec.encode(buffer.data(), i, valueOf(i));
            auto v = codec.number(buffer.data(), i);
            // An explicit value moves a counter that is already running past itself. With the next
            // number at 10, a value of 15 makes it 16.
            if (type == FieldType::AutoInc && d.nextAutoInc && v && *v >= *d.nextAutoInc) {
                d.nextAutoInc = static_cast<long>(*v) + 1;
            }
        } else if (type == FieldType::AutoInc) {
            codec.encode(buffer.data(), i, std::to_string(d.takeAutoInc(i)));
        }
    }
    OrderIndex::Key key;
    // Duplicate keys are checked only for a keyed table created here. The key is added to the set
    // only after the put succeeds.
    if (d.created && d.primaryKeys > 0) {
        key = codec.key(buffer.data(), d.primaryKeys);
        if (d.keys.count(key)) {
            std::string text;
            for (int i = 0; i < d.primaryKeys; ++i) text += (i ? ", " : "") + codec.text(buffer.data(), i);
            throw Error("Chiave già presente nella tabella " + d.path + ": " + text);
        }
    }
    for (int i = 0; i < codec.fieldCount(); ++i) {
        if (!isBlobKind(codec.fields()[i].type) || valueOf(i).empty()) continue;
        std::string bytes = codec.blobBytes(i, valueOf(i));
        // Bytes beyond the part of the field after its leader need a memo file. A table that was
        // not created here has no memo image, so longer values are refused.
        const int inRecord = codec.length(i) - RecordCodec::kBlobLeader;
        if ((static_cast<int>(bytes.size()) > inRecord && !d.memoImage) ||
            PX_put_data_blob(d.doc->get(), buffer.data() + codec.offset(i), codec.length(i),
                             bytes.data(), static_cast<int>(bytes.size())) < 0) {
            throw Error("Valore troppo lungo per il campo " + codec.fields()[i].name + " (" +
                        std::string(fieldTypeName(codec.fields()[i].type)) + ")");
        }
    }
    d.doc->clearError();
    if (PX_put_recordn(d.doc->get(), buffer.data(), d.appendPosition()) < 0) {
        d.fail("Impossibile aggiungere il record");
    }
    d.appended();
    // The header keeps the last number handed out, one less than the next.
    if (d.nextAutoInc) d.doc->head()->px_autoinc = static_cast<int>(*d.nextAutoInc - 1);
    if (d.created && d.primaryKeys > 0) d.keys.insert(std::move(key));
    // The old reader knows only the blocks that were there when it opened, so it is dropped, and
    // the next read reopens the file.
    d.reader.reset();
    d.readDoc = nullptr;
    d.recordCount = PX_get_num_records(d.doc->get());
    // Cached orders lack the new record, so they are discarded and the cursor returns to physical
    // order.
    d.indexes.clear();
    d.order = nullptr;
    // The new record is the last of the chain; it is at hand already.
    d.position = d.recordCount - 1;
    d.current = d.position;
    // The encoded record is kept as the current one, so it can be read without a re-read.
    std::copy(buffer.begin(), buffer.end(), d.record.begin());
}

}  // namespace px
