#pragma once
// The record layout of a Paradox file and the values of its fields: where each
// field lies in the record, its text form (FieldText.h) and its sort key, and
// the writing of a text into a record.
//
// Memo and blob values live partly outside the record; the functions that
// need them take the value's bytes as stored (code page 1252 for memos).
extern "C" {
#include <paradox.h>
}

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paradox/FieldDef.h"
#include "paradox/OrderIndex.h"

namespace px {

class RecordCodec {
public:
    // The leader that a memo or blob field keeps after its in-record part.
    static constexpr int kBlobLeader = 10;

    RecordCodec() = default;
    // The fields of doc; path names the file in messages. Throws Error on a
    // field type the layer does not know or a record size that does not add up.
    RecordCodec(pxdoc_t* doc, std::string path);

    const std::vector<FieldDef>& fields() const noexcept { return fields_; }
    int fieldCount() const noexcept { return static_cast<int>(fields_.size()); }
    int recordSize() const noexcept { return recordSize_; }
    int offset(int i) const { return offsets_.at(i); }
    int length(int i) const { return lengths_.at(i); }
    // Bytes taken by the first n fields.
    int leadingLength(int n) const;
    // Case-insensitive; -1 when there is no such field.
    int indexOf(std::string_view name) const noexcept;
    const std::string& path() const noexcept { return path_; }

    bool isNull(const char* record, int i) const;
    // Numeric, date, time, timestamp and logical fields by value; nothing when
    // null or for text kinds.
    std::optional<double> number(const char* record, int i) const;
    // Alpha and Bytes: the bytes as stored (code page 1252 for Alpha).
    std::string storedBytes(const char* record, int i) const;
    // Text form of a field that is not a memo or blob kind.
    std::string text(const char* record, int i) const;
    // Text form of a memo or blob value from its stored bytes.
    std::string blobText(int i, const std::string& stored) const;
    // Sort key of a field that is not a memo or blob kind.
    OrderIndex::Part part(const char* record, int i) const;
    // Sort key of the fields columns, or of the first count fields.
    OrderIndex::Key key(const char* record, const std::vector<int>& columns) const;
    OrderIndex::Key key(const char* record, int count) const;
    // The key part a text searches for; nothing when the text is no value of
    // the field's type.
    std::optional<OrderIndex::Part> partOf(int i, std::string_view text) const;

    // Writes text into field i (not a memo or blob kind); an empty text
    // writes null. Alpha texts longer than the field are cut. Throws Error
    // naming the field when the text is no value of its type.
    void encode(char* record, int i, std::string_view text) const;
    // The bytes a memo or blob field stores for text.
    std::string blobBytes(int i, std::string_view text) const;
    void clear(char* record, int i) const;

private:
    [[noreturn]] void badValue(int i, std::string_view text) const;

    pxdoc_t* doc_ = nullptr;
    std::string path_;
    std::vector<FieldDef> fields_;
    std::vector<int> offsets_;
    std::vector<int> lengths_;
    std::vector<int> decimals_;
    int recordSize_ = 0;
};

// pxlib's field type code of a field type, and back.
char pxTypeOf(FieldType type) noexcept;
std::optional<FieldType> fieldTypeOf(char pxType) noexcept;
// Bytes a field takes in the record, from its declared size.
int physicalLength(const FieldDef& field) noexcept;
// Case-insensitive comparison of ASCII names.
bool equalNoCase(std::string_view a, std::string_view b) noexcept;

}  // namespace px
