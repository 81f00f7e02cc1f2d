/*
 * Maps pxlib's field descriptions to the layer's FieldDefs, and reads and writes single field
 * values inside a raw record buffer. The constructor walks pxlib's fields once and records each
 * field's offset, length and decimals. Every later call addresses a field by its index into those
 * parallel vectors. Reads check isNull first, then use pxlib's typed getters (number), text
 * formatting (text) or sort keys (part, key). Writes go through encode, which clears the field,
 * then parses and stores the text. Alpha and memo texts are UTF-8 outside and code page 1252 in
 * the file.
 */
#include "paradox/RecordCodec.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "paradox/Cp1252.h"
#include "paradox/Error.h"
#include "paradox/FieldText.h"

namespace px {
namespace {

struct TypeInfo {
    FieldType type;
    char pxType;
};

// Both directions of the type mapping search this one table. A code missing from it reads as
// unknown in fieldTypeOf, and any type missing from it writes as Alpha in pxTypeOf.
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

constexpr int kBcdLength = 17;

// These kinds store code page 1252 text, which is converted to and from UTF-8. The other blob
// kinds pass their bytes through unchanged.
bool isTextual(FieldType t) {
    return t == FieldType::Alpha || t == FieldType::Memo || t == FieldType::FmtMemo;
}

}  // namespace

char pxTypeOf(FieldType type) noexcept {
    for (const auto& t : kTypes) {
        if (t.type == type) return t.pxType;
    }
    return pxfAlpha;
}

std::optional<FieldType> fieldTypeOf(char pxType) noexcept {
    for (const auto& t : kTypes) {
        if (t.pxType == pxType) return t.type;
    }
    return std::nullopt;
}

// Memo and blob kinds add the leader to their declared size, so a memo of size 20 takes 30 bytes.
// The constructor subtracts the leader again to recover the size.
int physicalLength(const FieldDef& f) noexcept {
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
        default: return f.size + RecordCodec::kBlobLeader;  // memo and blob kinds
    }
}

// Lengths must match first. Each byte goes to std::tolower as unsigned char, so bytes above 127
// stay in its valid range.
bool equalNoCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Offsets are the running sum of field lengths: lengths 10, 4 and 8 give offsets 0, 10 and 14 and
// a record of 22 bytes. That total must equal pxlib's record size, or the layout is rejected.
RecordCodec::RecordCodec(pxdoc_t* doc, std::string path) : doc_(doc), path_(std::move(path)) {
    int n = PX_get_num_fields(doc);
    int offset = 0;
    for (int i = 0; i < n; ++i) {
        pxfield_t* f = PX_get_field(doc, i);
        if (!f) throw Error("Struttura della tabella non valida: " + path_);
        auto type = fieldTypeOf(f->px_ftype);
        if (!type) throw Error("Tipo di campo sconosciuto nella tabella: " + path_);
        FieldDef def;
        def.name = cp1252ToUtf8(f->px_fname ? f->px_fname : "");
        def.type = *type;
        // def.size inverts physicalLength: Alpha and Bytes keep their length, Bcd keeps its
        // decimal count, blob kinds drop the leader, and fixed kinds get 0.
        switch (*type) {
            case FieldType::Alpha:
            case FieldType::Bytes: def.size = f->px_flen; break;
            case FieldType::Bcd: def.size = f->px_fdc; break;
            default: def.size = isBlobKind(*type) ? f->px_flen - kBlobLeader : 0;
        }
        fields_.push_back(std::move(def));
        offsets_.push_back(offset);
        lengths_.push_back(f->px_flen);
        decimals_.push_back(f->px_fdc);
        offset += f->px_flen;
    }
    if (offset != PX_get_recordsize(doc)) throw Error("Struttura della tabella non valida: " + path_);
    recordSize_ = offset;
}

int RecordCodec::leadingLength(int n) const {
    int total = 0;
    for (int i = 0; i < n && i < fieldCount(); ++i) total += lengths_[i];
    return total;
}

int RecordCodec::indexOf(std::string_view name) const noexcept {
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (equalNoCase(fields_[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

// An Alpha field is null when its first byte is zero. Any other non-blob field is null only when
// every byte is zero.
bool RecordCodec::isNull(const char* record, int i) const {
    const char* p = record + offsets_[i];
    FieldType t = fields_[i].type;
    if (t == FieldType::Alpha) return p[0] == '\0';
    if (isBlobKind(t)) {
        // For memo and blob kinds only four bytes are tested, the four that start four bytes into
        // the leader.
        const char* len = p + lengths_[i] - kBlobLeader + 4;
        return len[0] == 0 && len[1] == 0 && len[2] == 0 && len[3] == 0;
    }
    return std::all_of(p, p + lengths_[i], [](char c) { return c == '\0'; });
}

// A null field returns nothing before pxlib is called. When a getter fails, control breaks out of
// the switch to the throw below. Bcd is parsed from its text form.
std::optional<double> RecordCodec::number(const char* record, int i) const {
    if (isNull(record, i)) return std::nullopt;
    char* p = const_cast<char*>(record) + offsets_[i];
    int len = lengths_[i];
    switch (fields_[i].type) {
        case FieldType::Short: {
            short v = 0;
            if (PX_get_data_short(doc_, p, len, &v) < 0) break;
            return v;
        }
        case FieldType::Long:
        case FieldType::AutoInc:
        case FieldType::Date:
        case FieldType::Time: {
            long v = 0;
            if (PX_get_data_long(doc_, p, len, &v) < 0) break;
            return static_cast<double>(v);
        }
        case FieldType::Number:
        case FieldType::Currency:
        case FieldType::Timestamp: {
            double v = 0;
            if (PX_get_data_double(doc_, p, len, &v) < 0) break;
            return v;
        }
        case FieldType::Logical: {
            char v = 0;
            if (PX_get_data_byte(doc_, p, len, &v) < 0) break;
            return v ? 1.0 : 0.0;
        }
        case FieldType::Bcd: return parseNumber(text(record, i));
        default: return std::nullopt;
    }
    throw Error("Valore non leggibile nel campo " + fields_[i].name + ": " + path_);
}

std::string RecordCodec::storedBytes(const char* record, int i) const {
    const char* p = record + offsets_[i];
    // An Alpha value stops at the first zero byte, or at the field length when a full field has no
    // terminator.
    if (fields_[i].type == FieldType::Alpha) return std::string(p, strnlen(p, lengths_[i]));
    return std::string(p, lengths_[i]);
}

std::string RecordCodec::text(const char* record, int i) const {
    if (isNull(record, i)) return {};
    FieldType t = fields_[i].type;
    switch (t) {
        case FieldType::Alpha: return cp1252ToUtf8(storedBytes(record, i));
        case FieldType::Bytes: return storedBytes(record, i);
        case FieldType::Bcd: {
            // pxlib allocates the decimal text. It is normalized, then released with the
            // document's own free.
            char* value = nullptr;
            auto* p = reinterpret_cast<unsigned char*>(const_cast<char*>(record) + offsets_[i]);
            if (PX_get_data_bcd(doc_, p, decimals_[i], &value) < 0) {
                throw Error("Valore non leggibile nel campo " + fields_[i].name + ": " + path_);
            }
            std::string out = value ? normalizeBcd(value) : std::string();
            if (value) doc_->free(doc_, value);
            return out;
        }
        default: break;
    }
    if (isBlobKind(t)) throw Error("Campo memo letto come valore semplice: " + fields_[i].name);
    // Only non-null fixed numeric, date, time and logical kinds reach this point, and number()
    // returns a value or throws for each of them.
    double v = *number(record, i);
    switch (t) {
        case FieldType::Date: return formatDate(static_cast<long>(v));
        case FieldType::Time: return formatTime(static_cast<long>(v));
        case FieldType::Timestamp: return formatTimestamp(v);
        case FieldType::Logical: return v != 0 ? "True" : "False";
        default: return formatNumber(v);
    }
}

std::string RecordCodec::blobText(int i, const std::string& stored) const {
    return isTextual(fields_[i].type) ? cp1252ToUtf8(stored) : stored;
}

// Alpha and Bytes sort on their raw stored bytes, and every other kind sorts by numeric value. A
// null field gives a default-constructed part.
OrderIndex::Part RecordCodec::part(const char* record, int i) const {
    if (isNull(record, i)) return {};
    FieldType t = fields_[i].type;
    if (t == FieldType::Alpha || t == FieldType::Bytes) {
        return OrderIndex::textPart(storedBytes(record, i));
    }
    return OrderIndex::numberPart(*number(record, i));
}

OrderIndex::Key RecordCodec::key(const char* record, const std::vector<int>& columns) const {
    OrderIndex::Key key;
    key.reserve(columns.size());
    for (int c : columns) key.push_back(part(record, c));
    return key;
}

// count must not exceed fieldCount(); the key takes fields 0 to count-1 in order.
OrderIndex::Key RecordCodec::key(const char* record, int count) const {
    OrderIndex::Key key;
    key.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) key.push_back(part(record, i));
    return key;
}

// Builds the part that part() would build for a stored value, so searches compare like with like.
// An empty text gives the null part, and Alpha and memo texts go to code page 1252 to match
// storedBytes. Nothing means the text is no value of the type, so no record can hold it.
std::optional<OrderIndex::Part> RecordCodec::partOf(int i, std::string_view text) const {
    if (text.empty()) return OrderIndex::Part{};
    std::optional<double> v;
    switch (fields_[i].type) {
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

// Being [[noreturn]] lets encode dereference the parsed optional right after the check.
void RecordCodec::badValue(int i, std::string_view text) const {
    throw Error("Valore non valido per il campo " + fields_[i].name + " (" +
                std::string(fieldTypeName(fields_[i].type)) + "): " + std::string(text));
}

void RecordCodec::clear(char* record, int i) const {
    std::memset(record + offsets_[i], 0, static_cast<size_t>(lengths_[i]));
}

// Clearing first means an empty text leaves the field null, and a shorter value leaves none of the
// old bytes behind. A rejected text also leaves the field cleared.
void RecordCodec::encode(char* record, int i, std::string_view text) const {
    const FieldDef& f = fields_[i];
    char* p = record + offsets_[i];
    int len = lengths_[i];
    clear(record, i);
    if (text.empty()) return;
    switch (f.type) {
        case FieldType::Alpha: {
            std::string bytes = utf8ToCp1252(text);
            // A longer text is cut to the field length, with no terminator when it fills the
            // field.
            std::memcpy(p, bytes.data(), std::min<size_t>(bytes.size(), len));
            return;
        }
        case FieldType::Bytes:
            std::memcpy(p, text.data(), std::min<size_t>(text.size(), len));
            return;
        case FieldType::Short: {
            auto v = parseInteger(text);
            // The accepted range is -32767 to 32767. A text that is not an integer, or lies
            // outside that range, is rejected before anything is stored.
            if (!v || *v < -32767 || *v > 32767) badValue(i, text);
            PX_put_data_short(doc_, p, len, static_cast<short>(*v));
            return;
        }
        case FieldType::Long:
        case FieldType::AutoInc: {
            auto v = parseInteger(text);
            // The same rule holds for 32-bit fields, from -2147483647 to 2147483647.
            if (!v || *v < -2147483647LL || *v > 2147483647LL) badValue(i, text);
            PX_put_data_long(doc_, p, len, static_cast<int>(*v));
            return;
        }
        case FieldType::Number:
        case FieldType::Currency: {
            auto v = parseNumber(text);
            if (!v) badValue(i, text);
            PX_put_data_double(doc_, p, len, *v);
            return;
        }
        case FieldType::Date: {
            auto v = parseDate(text);
            if (!v) {
                // A timestamp text is accepted too. Its value is divided by 86400000 and cut to
                // whole days, so 172800000 gives day 2.
                if (auto ts = parseTimestamp(text)) v = static_cast<long>(*ts / 86400000.0);
            }
            if (!v) badValue(i, text);
            PX_put_data_long(doc_, p, len, static_cast<int>(*v));
            return;
        }
        case FieldType::Time: {
            auto v = parseTime(text);
            if (!v) badValue(i, text);
            PX_put_data_long(doc_, p, len, static_cast<int>(*v));
            return;
        }
        case FieldType::Timestamp: {
            auto v = parseTimestamp(text);
            if (!v) badValue(i, text);
            PX_put_data_double(doc_, p, len, *v);
            return;
        }
        case FieldType::Logical: {
            auto v = parseLogical(text);
            if (!v) badValue(i, text);
            PX_put_data_byte(doc_, p, len, *v ? 1 : 0);
            return;
        }
        case FieldType::Bcd: {
            auto v = bcdFromText(text);
            if (!v) badValue(i, text);
            // The field holds 32 digits; pxlib would drop the integer digits
            // that do not fit.
            std::string_view digits(*v);
            // Only integer digits count. For "-00123.45" with 2 decimals, the sign, the fraction
            // and the leading zeros go, leaving 3 digits against a limit of 30.
            if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
            digits = digits.substr(0, digits.find('.'));
            while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
            if (static_cast<int>(digits.size()) > 32 - decimals_[i]) badValue(i, text);
            PX_put_data_bcd(doc_, p, decimals_[i], v->data());
            return;
        }
        // Memo and blob kinds are not encoded into the record here.
        default: throw Error("Campo memo scritto come valore semplice: " + f.name);
    }
}

// Memo kinds are converted to code page 1252. Blob, Ole, Graphic and Bytes values are kept as
// given.
std::string RecordCodec::blobBytes(int i, std::string_view text) const {
    return isTextual(fields_[i].type) ? utf8ToCp1252(text) : std::string(text);
}

}  // namespace px
