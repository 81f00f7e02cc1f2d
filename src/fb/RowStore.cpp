/*
 * Encodes fetched or edited rows into packed byte strings kept in growing memory blocks, and
 * decodes single cells back into Values. reset() fixes the column list and codec that every later
 * call relies on. appendMessage() encodes straight from a fetched XSQLDA, while insertRow() and
 * replaceRow() encode Values through encodeValue(). store() copies each encoding into the current
 * block, and rows_ keeps one pointer per row, so reordering or erasing rows only moves pointers.
 * cell() walks a row once to find its column offsets and caches them for the last row read;
 * value(), blobId() and replaceRow() all share that cache.
 */
#include "fb/RowStore.h"

#include "fb/ClientApi.h"

#include <cstring>

#include "fb/Codec.h"
#include "fb/Error.h"

namespace fb {

namespace {

constexpr short kTypeMask = ~short(1);

// Powers of ten from 10^0 to 10^18, the largest that fits in int64_t; every lookup clamps its
// index to 18.
const int64_t kPow10[19] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL,
                            100000000LL, 1000000000LL, 10000000000LL, 100000000000LL,
                            1000000000000LL, 10000000000000LL, 100000000000000LL,
                            1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
                            1000000000000000000LL};

// Little-endian base-128: seven bits per byte, with the high bit set while more bytes follow. 300
// becomes 0xAC 0x02, and any value below 128 takes one byte.
void putVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out += char(uint8_t(v) | 0x80);
        v >>= 7;
    }
    out += char(uint8_t(v));
}

// Zig-zag maps signed to unsigned so that small magnitudes stay short: 0→0, -1→1, 1→2, -2→3. The
// arithmetic shift v >> 63 is all ones for a negative value and zero otherwise.
void putSigned(std::string& out, int64_t v) {
    putVarint(out, (uint64_t(v) << 1) ^ uint64_t(v >> 63));
}

// Reads one varint and leaves p just past its last byte; p must point at an encoding written by
// putVarint.
uint64_t getVarint(const char*& p) {
    uint64_t v = 0;
    int shift = 0;
    for (;;) {
        uint8_t b = uint8_t(*p++);
        v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) return v;
        shift += 7;
    }
}

// Undoes putSigned: z >> 1 is the magnitude, and -(z & 1) flips every bit when the low bit marks a
// negative. For example, 3 gives -2.
int64_t getSigned(const char*& p) {
    uint64_t z = getVarint(p);
    return int64_t(z >> 1) ^ -int64_t(z & 1);
}

// Length-prefixed bytes are the form that text and inline blobs share, so skip() can jump over
// them without decoding.
void putBytes(std::string& out, const char* data, size_t len) {
    putVarint(out, len);
    out.append(data, len);
}

// Widens the server's native integer to int64_t. Any type other than SQL_SHORT or SQL_LONG is read
// as 8 bytes, so callers pass only the three integer codes.
int64_t readInt(const char* d, short type) {
    if (type == SQL_SHORT) {
        int16_t t;
        std::memcpy(&t, d, 2);
        return t;
    }
    if (type == SQL_LONG) {
        int32_t t;
        std::memcpy(&t, d, 4);
        return t;
    }
    int64_t t;
    std::memcpy(&t, d, 8);
    return t;
}

}  // namespace

// Throws on the first column type it cannot encode (arrays among them), naming the column and its
// type code.
void RowStore::reset(const std::vector<FieldInfo>& columns, const Codec* codec) {
    cols_.clear();
    for (const auto& f : columns) {
        switch (f.sqltype) {
            case SQL_TEXT: case SQL_VARYING: case SQL_SHORT: case SQL_LONG: case SQL_INT64:
            case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT: case SQL_TYPE_DATE:
            case SQL_TYPE_TIME: case SQL_TIMESTAMP: case SQL_BOOLEAN: case SQL_BLOB:
                break;
            default:
                throw Error("Tipo di campo non gestito: " + f.name + " (" +
                            std::to_string(f.sqltype) + ")");
        }
        // octets is set for text whose character set byte (the low byte of the sub-type) is 1.
        // Such text keeps its trailing blanks and skips codec conversion.
        cols_.push_back(Column{f.sqltype, f.scale, f.length,
                               f.isText() && (f.subtype & 0xFF) == 1,
                               f.sqltype == SQL_BLOB && f.subtype == isc_blob_text});
    }
    codec_ = codec;
    // One null bit per column, rounded up: 10 columns need 2 bytes at the head of every row.
    bitmapBytes_ = (cols_.size() + 7) / 8;
    blocks_.clear();
    blockSizes_.clear();
    blockBytes_ = 0;
    used_ = 0;
    rows_.clear();
    // shrink_to_fit gives back the row index of a large previous result, not just its elements.
    rows_.shrink_to_fit();
    cachedRow_ = -1;
    // One offset slot per column; cell() overwrites them whenever it scans a different row.
    cachedOffsets_.assign(cols_.size(), 0);
}

void RowStore::clear() {
    // Keeping only the first block lets a refetch reuse its memory. blockBytes_ then counts just
    // that block, and used_ = 0 makes the next store() write from its start, over rows that no
    // pointer reaches any more.
    if (blocks_.size() > 1) {
        blocks_.resize(1);
        blockSizes_.resize(1);
        blockBytes_ = blockSizes_[0];
    }
    used_ = 0;
    rows_.clear();
    cachedRow_ = -1;
}

const char* RowStore::store(const std::string& encoded) {
    const size_t n = encoded.size();
    if (blocks_.empty() || used_ + n > blockSizes_.back()) {
        // A row never spans two blocks; a row larger than a block gets its own.
        // Blocks grow by half from 4 KB to 1 MB, so that a one-row lookup stays
        // small and the unused tail of the last block stays a small share of what
        // a short result holds.
        size_t size = blockSizes_.empty() ? 4096
                                          : std::min(kBlockSize, blockSizes_.back() * 3 / 2);
        // Worked sizes: 4096, 6144, 9216 and so on, capped at kBlockSize. A 5000-byte first row
        // gets a 5000-byte first block.
        size = std::max(size, n);
        // Blocks are separate heap arrays that never move, so pointers handed out earlier stay
        // valid while new blocks are added.
        blocks_.push_back(std::make_unique<char[]>(size));
        blockSizes_.push_back(size);
        blockBytes_ += size;
        used_ = 0;
    }
    // The returned pointer stays valid until clear() or reset() releases or reuses the block.
    char* p = blocks_.back().get() + used_;
    std::memcpy(p, encoded.data(), n);
    used_ += n;
    return p;
}

void RowStore::appendMessage(const Sqlda& area) {
    const XSQLDA& message = *sqlda(&area);
    // scratch_ is reused for every row, so a long fetch does not allocate a fresh string per row.
    std::string& out = scratch_;
    out.assign(bitmapBytes_, '\0');
    for (size_t i = 0; i < cols_.size(); ++i) {
        // Assumes the message's variables come in the same order and number as the columns passed
        // to reset().
        const XSQLVAR& v = message.sqlvar[i];
        const Column& c = cols_[i];
        // A negative indicator means NULL: the column's bit is set and no bytes are written, which
        // cell() accounts for by not skipping that column.
        if (v.sqlind && *v.sqlind < 0) {
            out[i / 8] = char(out[i / 8] | (1 << (i % 8)));
            continue;
        }
        const char* d = v.sqldata;
        switch (c.sqltype) {
            case SQL_TEXT: {
                size_t len = size_t(v.sqllen);
                // Blank trimming shrinks CHAR(100) holding 'abc' to a 1-byte length plus 3 bytes.
                // Octets keep every byte, because trailing blanks there are data.
                if (!c.octets)
                    while (len > 0 && d[len - 1] == ' ') --len;
                putBytes(out, d, len);
                break;
            }
            case SQL_VARYING: {
                uint16_t len;
                // The first two bytes of a VARCHAR buffer hold its byte length, and the text
                // follows.
                std::memcpy(&len, d, 2);
                putBytes(out, d + 2, len);
                break;
            }
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64: putSigned(out, readInt(d, c.sqltype)); break;
            case SQL_FLOAT: out.append(d, 4); break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT: out.append(d, 8); break;
            case SQL_TYPE_DATE: {
                ISC_DATE x;
                std::memcpy(&x, d, sizeof x);
                putSigned(out, x);
                break;
            }
            case SQL_TYPE_TIME: {
                ISC_TIME x;
                std::memcpy(&x, d, sizeof x);
                putVarint(out, x);
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP x;
                std::memcpy(&x, d, sizeof x);
                putSigned(out, x.timestamp_date);
                putVarint(out, x.timestamp_time);
                break;
            }
            case SQL_BOOLEAN: out += *d; break;
            case SQL_BLOB:
                // Tag 0 marks a blob id from the server; its contents are read only when value()
                // asks for them.
                out += '\0';
                out.append(d, sizeof(ISC_QUAD));
                break;
        }
    }
    rows_.push_back(store(out));
}

// Sets column col's bit in a bitmap the caller has already sized and zeroed.
void RowStore::encodeNull(std::string& out, int col) const {
    out[size_t(col) / 8] = char(out[size_t(col) / 8] | (1 << (col % 8)));
}

namespace {
// Encodes one value of the column's kind.
void encodeValue(std::string& out, short sqltype, short scale, bool octets, const Codec* codec,
                 const Value& x) {
    // Must produce exactly the bytes appendMessage() writes for the same value, since value() and
    // skip() decode both alike.
    switch (sqltype) {
        case SQL_TEXT:
        case SQL_VARYING: {
            // Values hold UTF-8. Text is stored in the connection character set unless it is
            // octets or no codec was given, which is the same form fetched rows take.
            std::string bytes = octets || !codec ? x.asString() : codec->fromUtf8(x.asString());
            if (sqltype == SQL_TEXT && !octets)
                while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
            putBytes(out, bytes.data(), bytes.size());
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // scale here is the server's, negative for decimals. NUMERIC(9,2) has -2, so 12.34 is
            // stored as the integer 1234, as the server would send it. A positive scale divides by
            // 10^scale, undoing value()'s multiply.
            if (scale < 0)
                putSigned(out, x.asDecimal(-scale).value);
            else if (scale > 0)
                putSigned(out, x.asInt64() / kPow10[std::min<int>(scale, 18)]);
            else
                putSigned(out, x.asInt64());
            break;
        case SQL_FLOAT: {
            float f = float(x.asDouble());
            out.append(reinterpret_cast<const char*>(&f), 4);
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double f = x.asDouble();
            out.append(reinterpret_cast<const char*>(&f), 8);
            break;
        }
        case SQL_TYPE_DATE: putSigned(out, x.asDate().toFirebirdDays()); break;
        case SQL_TYPE_TIME: putVarint(out, x.asTime().toFirebirdTime()); break;
        case SQL_TIMESTAMP: {
            Timestamp ts = x.asTimestamp();
            putSigned(out, ts.date.toFirebirdDays());
            putVarint(out, ts.time.toFirebirdTime());
            break;
        }
        case SQL_BOOLEAN: out += char(x.asBool() ? 1 : 0); break;
        case SQL_BLOB: {
            // Tag 1 marks an inline blob: the edited bytes themselves, since no blob id exists for
            // them yet.
            out += '\1';
            if (const Blob* b = x.blobIf())
                putBytes(out, b->bytes.data(), b->bytes.size());
            else {
                std::string s = x.asString();
                putBytes(out, s.data(), s.size());
            }
            break;
        }
    }
}
}  // namespace

void RowStore::insertRow(int at, const std::vector<Value>& values) {
    std::string& out = scratch_;
    out.assign(bitmapBytes_, '\0');
    for (size_t i = 0; i < cols_.size(); ++i) {
        const Column& c = cols_[i];
        // Columns beyond the values given are stored as NULL, so a short vector is allowed.
        if (i >= values.size() || values[i].isNull())
            encodeNull(out, int(i));
        else
            encodeValue(out, c.sqltype, c.scale, c.octets, codec_, values[i]);
    }
    // Positions after `at` shift, so the offset cache no longer matches its row index.
    rows_.insert(rows_.begin() + at, store(out));
    cachedRow_ = -1;
}

void RowStore::replaceRow(int row, const std::vector<const Value*>& values) {
    std::string out(bitmapBytes_, '\0');
    for (size_t i = 0; i < cols_.size(); ++i) {
        const Column& c = cols_[i];
        const Value* x = i < values.size() ? values[i] : nullptr;
        if (!x) {
            if (isNull(row, int(i))) {
                encodeNull(out, int(i));
            } else {
                // Unchanged columns copy their encoded bytes verbatim, from cell() up to where
                // skip() ends, with no decoding or re-encoding.
                const char* p = cell(row, int(i));
                out.append(p, size_t(skip(p, c) - p));
            }
        } else if (x->isNull()) {
            encodeNull(out, int(i));
        } else {
            encodeValue(out, c.sqltype, c.scale, c.octets, codec_, *x);
        }
    }
    // The new encoding goes at the end of the current block; the old bytes stay allocated until
    // clear() or reset().
    rows_[size_t(row)] = store(out);
    cachedRow_ = -1;
}

void RowStore::eraseRow(int row) {
    // Only the pointer is removed; the row's bytes stay in their block.
    rows_.erase(rows_.begin() + row);
    cachedRow_ = -1;
}

// Returns the address just past one non-null cell, following the layouts written above. A null
// cell has no bytes and is never passed here.
const char* RowStore::skip(const char* p, const Column& c) {
    switch (c.sqltype) {
        case SQL_TEXT:
        case SQL_VARYING: {
            uint64_t len = getVarint(p);
            return p + len;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME: getVarint(p); return p;
        case SQL_TIMESTAMP:
            getVarint(p);
            getVarint(p);
            return p;
        case SQL_FLOAT: return p + 4;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return p + 8;
        case SQL_BOOLEAN: return p + 1;
        case SQL_BLOB: {
            // Tag 0 is followed by the fixed-size blob id, and tag 1 by a varint length and the
            // bytes.
            if (*p++ == 0) return p + sizeof(ISC_QUAD);
            uint64_t len = getVarint(p);
            return p + len;
        }
    }
    return p;
}

bool RowStore::isNull(int row, int col) const {
    // rows_.at throws std::out_of_range for a row outside 0..size()-1.
    const char* r = rows_.at(size_t(row));
    return (uint8_t(r[col / 8]) >> (col % 8)) & 1;
}

const char* RowStore::cell(int row, int col) const {
    const char* base = rows_.at(size_t(row));
    // Checking the base pointer as well as the index means a row whose encoding was moved gets
    // rescanned, even when the index repeats.
    if (row != cachedRow_ || base != cachedBase_) {
        const char* p = base + bitmapBytes_;
        for (size_t i = 0; i < cols_.size(); ++i) {
            cachedOffsets_[i] = uint32_t(p - base);
            // A null column records the same offset as the next one, since it occupies no bytes.
            if (!((uint8_t(base[i / 8]) >> (i % 8)) & 1)) p = skip(p, cols_[i]);
        }
        cachedRow_ = row;
        cachedBase_ = base;
    }
    return base + cachedOffsets_[size_t(col)];
}

Value RowStore::value(int row, int col, const BlobReader& readBlob) const {
    // A null cell needs no offset lookup; a default Value is returned.
    if (isNull(row, col)) return {};
    const Column& c = cols_.at(size_t(col));
    const char* p = cell(row, col);
    switch (c.sqltype) {
        case SQL_TEXT:
        case SQL_VARYING: {
            size_t len = size_t(getVarint(p));
            std::string_view bytes(p, len);
            if (c.octets) return Value(std::string(bytes));
            std::string s = codec_ ? codec_->toUtf8(bytes) : std::string(bytes);
            // CHAR comes back padded to its width, as the server sends it.
            if (c.sqltype == SQL_TEXT && len < size_t(c.length)) s.append(size_t(c.length) - len, ' ');
            return Value(std::move(s));
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            int64_t x = getSigned(p);
            // A server scale of -2 turns 1234 into Decimal{1234, 2}, that is 12.34.
            if (c.scale < 0) return Value(Decimal{x, -c.scale});
            // A positive scale restores the trailing zeros removed at encoding: 5 with scale 3
            // gives 5000.
            if (c.scale > 0) return Value(x * kPow10[std::min<int>(c.scale, 18)]);
            return Value(x);
        }
        case SQL_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return Value(double(f));
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double f;
            std::memcpy(&f, p, 8);
            return Value(f);
        }
        case SQL_TYPE_DATE: return Value(Date::fromFirebirdDays(int32_t(getSigned(p))));
        case SQL_TYPE_TIME: return Value(Time::fromFirebirdTime(uint32_t(getVarint(p))));
        case SQL_TIMESTAMP: {
            int32_t days = int32_t(getSigned(p));
            uint32_t t = uint32_t(getVarint(p));
            return Value(Timestamp{Date::fromFirebirdDays(days), Time::fromFirebirdTime(t)});
        }
        case SQL_BOOLEAN: return Value(*p != 0);
        case SQL_BLOB: {
            if (*p++ == 0) {
                BlobId id;
                std::memcpy(&id, p, sizeof id);
                // Ids are resolved through the caller's reader; without one the contents cannot be
                // fetched, so this throws.
                if (!readBlob) throw Error("Lettura del blob non disponibile");
                return Value(Blob{readBlob(id, c.textBlob), c.textBlob});
            }
            size_t len = size_t(getVarint(p));
            return Value(Blob{std::string(p, len), c.textBlob});
        }
    }
    return {};
}

bool RowStore::blobId(int row, int col, BlobId& id) const {
    if (cols_.at(size_t(col)).sqltype != SQL_BLOB || isNull(row, col)) return false;
    const char* p = cell(row, col);
    // Tag 1 means inline bytes with no server id, so there is no id to report.
    if (*p++ != 0) return false;
    std::memcpy(&id, p, sizeof id);
    return true;
}

size_t RowStore::memoryBytes() const noexcept {
    // An estimate: whole blocks count at their allocated size, and each index and buffer counts at
    // its capacity, not just the live rows.
    return blockBytes_ + rows_.capacity() * sizeof(const char*) +
           blocks_.capacity() * (sizeof(void*) + sizeof(size_t)) + scratch_.capacity() +
           cachedOffsets_.capacity() * sizeof(uint32_t) + sizeof(*this);
}

}  // namespace fb
