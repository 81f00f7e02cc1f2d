#pragma once
// Compact storage of the rows a dataset has fetched.
//
// Rows live in large blocks of memory, one after the other, each encoded as a
// null bitmap followed by the non-null columns packed by type:
//   integers (also scaled), dates  zig-zag varint
//   time, timestamp                 varints (day, then ten-thousandths of a second)
//   float, double                   4 or 8 raw bytes
//   boolean                         1 byte
//   CHAR                            varint length + bytes, trailing blanks cut
//                                   (put back on access, up to the column's width)
//   VARCHAR                         varint length + bytes
//   BLOB                            tag 0 + the 8-byte blob id (read when asked), or
//                                   tag 1 + varint length + bytes (a value posted by
//                                   an edit: text already UTF-8)
// Text is kept in the connection character set and decoded to UTF-8 when read.
// A vector of row pointers gives random access. Rewriting a row appends its new
// encoding and repoints the row; the old bytes stay until clear().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fb/Statement.h"
#include "fb/Value.h"

namespace fb {

class Codec;

class RowStore {
public:
    // Reads the contents of a blob id: (id, text) -> bytes (UTF-8 for text).
    using BlobReader = std::function<std::string(const BlobId&, bool)>;

    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Sets the columns and drops every row and block.
    void reset(const std::vector<FieldInfo>& columns, const Codec* codec);
    // Drops the rows; keeps the first block for reuse.
    void clear();

    int size() const noexcept { return int(rows_.size()); }
    int columnCount() const noexcept { return int(cols_.size()); }

    // Appends the row that the output message of a statement holds.
    void appendMessage(const Sqlda& message);
    // Encodes values (one per column, already of the column's kind) as a new row
    // at position `at` (size() appends).
    void insertRow(int at, const std::vector<Value>& values);
    // Rewrites a row; a null pointer keeps that column as it was.
    void replaceRow(int row, const std::vector<const Value*>& values);
    void eraseRow(int row);

    bool isNull(int row, int col) const;
    Value value(int row, int col, const BlobReader& readBlob) const;
    // The blob id of a column that holds one; false when null or held inline.
    bool blobId(int row, int col, BlobId& id) const;

    // Bytes held: blocks, row index and bookkeeping.
    size_t memoryBytes() const noexcept;

private:
    struct Column {
        short sqltype;
        short scale;
        short length;
        bool octets;  // CHARACTER SET OCTETS: raw bytes, zero padding
        bool textBlob;
    };

    void encodeNull(std::string& out, int col) const;
    const char* store(const std::string& encoded);
    // Offsets of every column inside a row (cached for the last row asked).
    const char* cell(int row, int col) const;
    static const char* skip(const char* p, const Column& c);

    std::vector<Column> cols_;
    const Codec* codec_ = nullptr;
    size_t bitmapBytes_ = 0;

    static constexpr size_t kBlockSize = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<size_t> blockSizes_;
    size_t used_ = 0;  // bytes used in the last block
    size_t blockBytes_ = 0;

    std::vector<const char*> rows_;
    std::string scratch_;

    mutable int cachedRow_ = -1;
    mutable const char* cachedBase_ = nullptr;
    mutable std::vector<uint32_t> cachedOffsets_;
};

}  // namespace fb
