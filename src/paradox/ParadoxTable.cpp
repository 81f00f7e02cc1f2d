#include "paradox/ParadoxTable.h"

extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "paradox/Cp1252.h"
#include "paradox/FieldText.h"
#include "paradox/FileImage.h"
#include "paradox/FolderLookup.h"
#include "paradox/MemoFile.h"
#include "paradox/OrderIndex.h"

namespace px {
namespace {

struct TypeInfo {
    FieldType type;
    char pxType;
};

constexpr TypeInfo kTypes[] = {
    {FieldType::Alpha, pxfAlpha},         {FieldType::Date, pxfDate},
    {FieldType::Short, pxfShort},         {FieldType::Long, pxfLong},
    {FieldType::Currency, pxfCurrency},   {FieldType::Number, pxfNumber},
    {FieldType::Logical, pxfLogical},     {FieldType::Memo, pxfMemoBLOb},
    {FieldType::Blob, pxfBLOb},           {FieldType::FmtMemo, pxfFmtMemoBLOb},
    {FieldType::Ole, pxfOLE},             {FieldType::Graphic, pxfGraphic},
    {FieldType::Time, pxfTime},           {FieldType::Timestamp, pxfTimestamp},
    {FieldType::AutoInc, pxfAutoInc},     {FieldType::Bcd, pxfBCD},
    {FieldType::Bytes, pxfBytes},
};

std::optional<FieldType> typeOf(char pxType) {
    for (const auto& t : kTypes) {
        if (t.pxType == pxType) return t.type;
    }
    return std::nullopt;
}

char pxTypeOf(FieldType type) {
    for (const auto& t : kTypes) {
        if (t.type == type) return t.pxType;
    }
    return pxfAlpha;
}

constexpr int kBlobLeader = 10;
constexpr int kBcdLength = 17;

// Bytes a field takes in the record, from its declared size.
int physicalLength(const FieldDef& f) {
    switch (f.type) {
        case FieldType::Alpha:
        case FieldType::Bytes: return f.size;
        case FieldType::Short: return 2;
        case FieldType::Logical: return 1;
        case FieldType::Date:
        case FieldType::Long:
        case FieldType::Time:
        case FieldType::AutoInc: return 4;
        case FieldType::Currency:
        case FieldType::Number:
        case FieldType::Timestamp: return 8;
        case FieldType::Bcd: return kBcdLength;
        default: return f.size + kBlobLeader;  // memo and blob kinds
    }
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

struct ParadoxTable::Impl {
    std::unique_ptr<FileImage> image;
    pxdoc_t* doc = nullptr;
    std::string path;
    std::string lastError;
    std::vector<FieldDef> fields;
    std::vector<int> offsets;
    std::vector<int> lengths;
    std::vector<int> decimals;  // Bcd
    int primaryKeys = 0;
    int recordCount = 0;
    MemoFile memo;

    std::vector<char> record;
    int position = 0;  // in the order, or the physical record number
    int current = -1;  // physical record number of the loaded record
    const OrderIndex* order = nullptr;
    std::map<std::string, std::unique_ptr<OrderIndex>> indexes;
    std::optional<long> nextAutoInc;

    ~Impl() { release(); }

    static void onError(pxdoc_t*, int type, const char* msg, void* data) {
        auto* self = static_cast<Impl*>(data);
        if (type != PX_Warning && msg) self->lastError = msg;
    }

    void release() noexcept {
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
            doc = nullptr;
        }
        image.reset();
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw Error(lastError.empty() ? what + ": " + path : what + ": " + path + " (" + lastError + ")");
    }

    void newDoc() {
        lastError.clear();
        doc = PX_new3(&Impl::onError, nullptr, nullptr, nullptr, this);
        if (!doc) throw Error("Memoria insufficiente per la tabella " + path);
    }

    void readLayout() {
        int n = PX_get_num_fields(doc);
        int offset = 0;
        fields.clear();
        offsets.clear();
        lengths.clear();
        decimals.clear();
        for (int i = 0; i < n; ++i) {
            pxfield_t* f = PX_get_field(doc, i);
            if (!f) fail("Struttura della tabella non valida");
            auto type = typeOf(f->px_ftype);
            if (!type) fail("Tipo di campo sconosciuto nella tabella");
            FieldDef def;
            def.name = cp1252ToUtf8(f->px_fname ? f->px_fname : "");
            def.type = *type;
            switch (*type) {
                case FieldType::Alpha:
                case FieldType::Bytes: def.size = f->px_flen; break;
                case FieldType::Bcd: def.size = f->px_fdc; break;
                default: def.size = isBlobKind(*type) ? f->px_flen - kBlobLeader : 0;
            }
            fields.push_back(std::move(def));
            offsets.push_back(offset);
            lengths.push_back(f->px_flen);
            decimals.push_back(f->px_fdc);
            offset += f->px_flen;
        }
        if (offset != PX_get_recordsize(doc)) fail("Struttura della tabella non valida");
        record.assign(static_cast<size_t>(offset), '\0');
        primaryKeys = std::clamp(doc->px_head->px_primarykeyfields, 0, n);
        recordCount = PX_get_num_records(doc);
    }

    void openMemoFile(const std::string& folder, const std::string& fileName) {
        bool hasBlobs = std::any_of(fields.begin(), fields.end(),
                                    [](const FieldDef& f) { return isBlobKind(f.type); });
        if (!hasBlobs) return;
        std::string base = fileName;
        if (auto dot = base.rfind('.'); dot != std::string::npos) base.erase(dot);
        if (auto mb = findFileNoCase(folder, base + ".MB")) memo.open(*mb);
    }

    bool atEnd() const noexcept {
        return position >= (order ? order->size() : recordCount) || position < 0;
    }

    void readRecord(int recno, char* buffer) const {
        int deleted = 0;
        if (!PX_get_record2(doc, recno, buffer, &deleted, nullptr)) {
            fail("Impossibile leggere il record " + std::to_string(recno + 1));
        }
    }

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
        if (index < 0 || index >= static_cast<int>(fields.size())) {
            throw Error("Campo inesistente nella tabella " + path + ": n. " +
                        std::to_string(index + 1));
        }
    }

    int indexOf(std::string_view name) const {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (equalNoCase(fields[i].name, name)) return static_cast<int>(i);
        }
        throw Error("Campo inesistente nella tabella " + path + ": " + std::string(name));
    }

    char* fieldData(const char* buffer, int i) const {
        return const_cast<char*>(buffer) + offsets[i];
    }

    bool nullIn(const char* buffer, int i) const {
        const char* p = buffer + offsets[i];
        FieldType t = fields[i].type;
        if (t == FieldType::Alpha) return p[0] == '\0';
        if (isBlobKind(t)) {
            const char* len = p + lengths[i] - kBlobLeader + 4;
            return len[0] == 0 && len[1] == 0 && len[2] == 0 && len[3] == 0;
        }
        return std::all_of(p, p + lengths[i], [](char c) { return c == '\0'; });
    }

    // Text fields: the bytes as stored (code page 1252 for text kinds).
    std::string bytesIn(const char* buffer, int i) const {
        const char* p = buffer + offsets[i];
        switch (fields[i].type) {
            case FieldType::Alpha: return std::string(p, strnlen(p, lengths[i]));
            case FieldType::Bytes: return std::string(p, lengths[i]);
            default: return memo.read(std::string_view(p, lengths[i]));
        }
    }

    std::optional<double> numberIn(const char* buffer, int i) const {
        if (nullIn(buffer, i)) return std::nullopt;
        char* p = fieldData(buffer, i);
        int len = lengths[i];
        switch (fields[i].type) {
            case FieldType::Short: {
                short v = 0;
                if (PX_get_data_short(doc, p, len, &v) < 0) break;
                return v;
            }
            case FieldType::Long:
            case FieldType::AutoInc:
            case FieldType::Date:
            case FieldType::Time: {
                long v = 0;
                if (PX_get_data_long(doc, p, len, &v) < 0) break;
                return static_cast<double>(v);
            }
            case FieldType::Number:
            case FieldType::Currency:
            case FieldType::Timestamp: {
                double v = 0;
                if (PX_get_data_double(doc, p, len, &v) < 0) break;
                return v;
            }
            case FieldType::Logical: {
                char v = 0;
                if (PX_get_data_byte(doc, p, len, &v) < 0) break;
                return v ? 1.0 : 0.0;
            }
            case FieldType::Bcd: return parseNumber(bcdText(buffer, i));
            default: return std::nullopt;
        }
        fail("Valore non leggibile nel campo " + fields[i].name);
    }

    std::string bcdText(const char* buffer, int i) const {
        char* value = nullptr;
        int rc = PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(fieldData(buffer, i)),
                                 decimals[i], &value);
        if (rc < 0) fail("Valore non leggibile nel campo " + fields[i].name);
        std::string text = value ? normalizeBcd(value) : std::string();
        if (value) doc->free(doc, value);
        return text;
    }

    std::string textIn(const char* buffer, int i) const {
        if (nullIn(buffer, i)) return {};
        FieldType t = fields[i].type;
        switch (t) {
            case FieldType::Alpha:
            case FieldType::Memo:
            case FieldType::FmtMemo: return cp1252ToUtf8(bytesIn(buffer, i));
            case FieldType::Blob:
            case FieldType::Ole:
            case FieldType::Graphic:
            case FieldType::Bytes: return bytesIn(buffer, i);
            case FieldType::Bcd: return bcdText(buffer, i);
            default: break;
        }
        double v = *numberIn(buffer, i);
        switch (t) {
            case FieldType::Date: return formatDate(static_cast<long>(v));
            case FieldType::Time: return formatTime(static_cast<long>(v));
            case FieldType::Timestamp: return formatTimestamp(v);
            case FieldType::Logical: return v != 0 ? "True" : "False";
            default: return formatNumber(v);
        }
    }

    OrderIndex::Part partIn(const char* buffer, int i) const {
        if (nullIn(buffer, i)) return {};
        FieldType t = fields[i].type;
        if (t == FieldType::Alpha || isBlobKind(t) || t == FieldType::Bytes) {
            return OrderIndex::textPart(bytesIn(buffer, i));
        }
        return OrderIndex::numberPart(*numberIn(buffer, i));
    }

    std::optional<OrderIndex::Part> partOf(int i, std::string_view text) const {
        if (text.empty()) return OrderIndex::Part{};
        FieldType t = fields[i].type;
        std::optional<double> v;
        switch (t) {
            case FieldType::Alpha:
            case FieldType::Memo:
            case FieldType::FmtMemo: return OrderIndex::textPart(utf8ToCp1252(text));
            case FieldType::Blob:
            case FieldType::Ole:
            case FieldType::Graphic:
            case FieldType::Bytes: return OrderIndex::textPart(text);
            case FieldType::Date:
                if (auto d = parseDate(text)) v = static_cast<double>(*d);
                break;
            case FieldType::Time:
                if (auto ms = parseTime(text)) v = static_cast<double>(*ms);
                break;
            case FieldType::Timestamp: v = parseTimestamp(text); break;
            case FieldType::Logical:
                if (auto b = parseLogical(text)) v = *b ? 1.0 : 0.0;
                break;
            default: v = parseNumber(text);
        }
        if (!v) return std::nullopt;
        return OrderIndex::numberPart(*v);
    }

    const OrderIndex& indexFor(const std::vector<int>& columns) {
        std::string id;
        for (int c : columns) id += std::to_string(c) + ",";
        auto& slot = indexes[id];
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

    void encode(char* buffer, int i, const std::string& text) {
        const FieldDef& f = fields[i];
        char* p = buffer + offsets[i];
        int len = lengths[i];
        auto bad = [&]() {
            return Error("Valore non valido per il campo " + f.name + " (" +
                         std::string(fieldTypeName(f.type)) + "): " + text);
        };
        switch (f.type) {
            case FieldType::Alpha: {
                std::string bytes = utf8ToCp1252(text);
                std::memcpy(p, bytes.data(), std::min<size_t>(bytes.size(), len));
                return;
            }
            case FieldType::Bytes:
                std::memcpy(p, text.data(), std::min<size_t>(text.size(), len));
                return;
            case FieldType::Short: {
                auto v = parseInteger(text);
                if (!v || *v < -32767 || *v > 32767) throw bad();
                PX_put_data_short(doc, p, len, static_cast<short>(*v));
                return;
            }
            case FieldType::Long:
            case FieldType::AutoInc: {
                auto v = parseInteger(text);
                if (!v || *v < -2147483647LL || *v > 2147483647LL) throw bad();
                PX_put_data_long(doc, p, len, static_cast<int>(*v));
                if (f.type == FieldType::AutoInc && nextAutoInc && *v >= *nextAutoInc) {
                    nextAutoInc = static_cast<long>(*v) + 1;
                }
                return;
            }
            case FieldType::Number:
            case FieldType::Currency: {
                auto v = parseNumber(text);
                if (!v) throw bad();
                PX_put_data_double(doc, p, len, *v);
                return;
            }
            case FieldType::Date: {
                auto v = parseDate(text);
                if (!v) {
                    if (auto ts = parseTimestamp(text)) v = static_cast<long>(*ts / 86400000.0);
                }
                if (!v) throw bad();
                PX_put_data_long(doc, p, len, static_cast<int>(*v));
                return;
            }
            case FieldType::Time: {
                auto v = parseTime(text);
                if (!v) throw bad();
                PX_put_data_long(doc, p, len, static_cast<int>(*v));
                return;
            }
            case FieldType::Timestamp: {
                auto v = parseTimestamp(text);
                if (!v) throw bad();
                PX_put_data_double(doc, p, len, *v);
                return;
            }
            case FieldType::Logical: {
                auto v = parseLogical(text);
                if (!v) throw bad();
                PX_put_data_byte(doc, p, len, *v ? 1 : 0);
                return;
            }
            case FieldType::Bcd: {
                auto v = bcdFromText(text);
                if (!v) throw bad();
                PX_put_data_bcd(doc, p, decimals[i], v->data());
                return;
            }
            default: {
                bool textual = f.type == FieldType::Memo || f.type == FieldType::FmtMemo;
                std::string bytes = textual ? utf8ToCp1252(text) : text;
                if (static_cast<int>(bytes.size()) > len - kBlobLeader ||
                    PX_put_data_blob(doc, p, len, bytes.data(), static_cast<int>(bytes.size())) < 0) {
                    throw Error("Valore troppo lungo per il campo " + f.name + " (" +
                                std::string(fieldTypeName(f.type)) + ")");
                }
                return;
            }
        }
    }

    long takeAutoInc(int column) {
        if (!nextAutoInc) {
            long next = static_cast<long>(doc->px_head->px_autoinc) + 1;
            std::vector<char> buffer(record.size());
            for (int r = 0; r < recordCount; ++r) {
                readRecord(r, buffer.data());
                if (auto v = numberIn(buffer.data(), column)) {
                    next = std::max(next, static_cast<long>(*v) + 1);
                }
            }
            nextAutoInc = next;
        }
        return (*nextAutoInc)++;
    }
};

ParadoxTable::ParadoxTable() : d_(std::make_unique<Impl>()) {}
ParadoxTable::~ParadoxTable() = default;
ParadoxTable::ParadoxTable(ParadoxTable&&) noexcept = default;
ParadoxTable& ParadoxTable::operator=(ParadoxTable&&) noexcept = default;

void ParadoxTable::open(const std::string& folder, const std::string& fileName, Access access) {
    close();
    auto found = findFileNoCase(folder, fileName);
    if (!found) throw Error("Tabella inesistente: " + joinPath(folder, fileName));
    d_ = std::make_unique<Impl>();
    Impl& d = *d_;
    d.path = *found;
    d.image = std::make_unique<FileImage>(
        d.path, access == Access::Exclusive ? FileImage::Mode::Write : FileImage::Mode::Read);
    try {
        d.newDoc();
        if (PX_open_fp(d.doc, d.image->stream()) < 0) d.fail("Tabella non valida");
        char type = d.doc->px_head->px_filetype;
        if (type != pxfFileTypIndexDB && type != pxfFileTypNonIndexDB) {
            d.fail("Il file non è una tabella");
        }
        d.readLayout();
        d.openMemoFile(folder, d.path.substr(d.path.find_last_of('/') + 1));
        d.load();
    } catch (...) {
        d_ = std::make_unique<Impl>();
        throw;
    }
}

void ParadoxTable::create(const std::string& folder, const std::string& fileName,
                          const std::vector<FieldDef>& fields) {
    close();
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
    d_ = std::make_unique<Impl>();
    Impl& d = *d_;
    d.path = findFileNoCase(folder, fileName).value_or(joinPath(folder, fileName));
    d.image = std::make_unique<FileImage>(d.path, FileImage::Mode::Create);
    try {
        d.newDoc();
        auto* defs = static_cast<pxfield_t*>(
            d.doc->malloc(d.doc, fields.size() * sizeof(pxfield_t), "ParadoxTable::create"));
        for (size_t i = 0; i < fields.size(); ++i) {
            defs[i].px_fname = PX_strdup(d.doc, utf8ToCp1252(fields[i].name).c_str());
            defs[i].px_ftype = pxTypeOf(fields[i].type);
            defs[i].px_flen = physicalLength(fields[i]);
            defs[i].px_fdc = fields[i].type == FieldType::Bcd ? fields[i].size : 0;
        }
        if (PX_create_fp(d.doc, defs, static_cast<int>(fields.size()), d.image->stream(),
                         pxfFileTypNonIndexDB) < 0) {
            d.fail("Impossibile creare la tabella");
        }
        std::string name = utf8ToCp1252(d.path.substr(d.path.find_last_of('/') + 1));
        PX_set_parameter(d.doc, "tablename", name.c_str());
        d.readLayout();
        d.load();
    } catch (...) {
        d_ = std::make_unique<Impl>();
        throw;
    }
}

void ParadoxTable::close() {
    if (!d_->doc && !d_->image) return;
    auto old = std::move(d_);
    d_ = std::make_unique<Impl>();
    PX_close(old->doc);
    PX_delete(old->doc);
    old->doc = nullptr;
    auto image = std::move(old->image);
    image->close();
}

bool ParadoxTable::isOpen() const noexcept { return d_->doc != nullptr; }
const std::string& ParadoxTable::path() const noexcept { return d_->path; }
const std::vector<FieldDef>& ParadoxTable::fields() const noexcept { return d_->fields; }
int ParadoxTable::fieldCount() const noexcept { return static_cast<int>(d_->fields.size()); }
int ParadoxTable::recordCount() const noexcept { return d_->recordCount; }

int ParadoxTable::fieldIndex(std::string_view name) const noexcept {
    for (size_t i = 0; i < d_->fields.size(); ++i) {
        if (equalNoCase(d_->fields[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> ParadoxTable::primaryKeyFields() const {
    std::vector<std::string> names;
    for (int i = 0; i < d_->primaryKeys; ++i) names.push_back(d_->fields[i].name);
    return names;
}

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

bool ParadoxTable::eof() const noexcept { return d_->current < 0; }
int ParadoxTable::recordNumber() const noexcept { return d_->current; }

void ParadoxTable::setOrder(const std::vector<std::string>& fieldNames) {
    if (!d_->doc) throw Error("Tabella non aperta");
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
        auto part = d_->partOf(columns[i], values[i]);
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
    return d_->nullIn(d_->record.data(), index);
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
    return d_->numberIn(d_->record.data(), index);
}

std::optional<long long> ParadoxTable::fieldAsInteger(int index) const {
    auto v = fieldAsDouble(index);
    if (!v) return std::nullopt;
    return std::llround(*v);
}

void ParadoxTable::append(const std::vector<std::string>& values) {
    Impl& d = *d_;
    if (!d.doc) throw Error("Tabella non aperta");
    if (!d.image->writable()) throw Error("Tabella aperta in sola lettura: " + d.path);
    if (values.size() > d.fields.size()) {
        throw Error("Troppi valori per la tabella " + d.path);
    }
    std::vector<char> buffer(d.record.size(), '\0');
    for (size_t i = 0; i < d.fields.size(); ++i) {
        const std::string empty;
        const std::string& text = i < values.size() ? values[i] : empty;
        if (!text.empty()) {
            d.encode(buffer.data(), static_cast<int>(i), text);
        } else if (d.fields[i].type == FieldType::AutoInc) {
            long v = d.takeAutoInc(static_cast<int>(i));
            PX_put_data_long(d.doc, buffer.data() + d.offsets[i], 4, static_cast<int>(v));
        }
    }
    d.lastError.clear();
    int recno = PX_put_recordn(d.doc, buffer.data(), d.recordCount);
    if (recno < 0) d.fail("Impossibile aggiungere il record");
    if (d.nextAutoInc) d.doc->px_head->px_autoinc = static_cast<int>(*d.nextAutoInc - 1);
    d.recordCount = PX_get_num_records(d.doc);
    d.indexes.clear();
    d.order = nullptr;
    d.position = recno;
    d.load();
}

}  // namespace px
