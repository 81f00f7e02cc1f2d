/*
 * Writes a secondary index pair from the table's records. It resolves the index's columns, adds
 * the missing key fields and a trailing Short hint, and builds one row per table record by copying
 * field bytes. The rows are sorted by every field but the hint and written through pxlib into the
 * X file. The Y file is then built from X's blocks by PrimaryIndexWriter. Last, X's header is
 * patched in place: the per-field numbers that pxlib wrote are overwritten with table field
 * numbers, and the index's label is placed after the sort order.
 */
#include "paradox/SecondaryIndexWriter.h"

#include <algorithm>
#include <cstring>

#include "paradox/Cp1252.h"
#include "paradox/Error.h"
#include "paradox/FileImage.h"
#include "paradox/OrderIndex.h"
#include "paradox/PrimaryIndexWriter.h"
#include "paradox/PxDoc.h"
#include "paradox/RecordCodec.h"

namespace px {
namespace {

constexpr std::string_view kSortOrder = "ANSIINTL";

void writeAt(FILE* stream, long offset, const std::string& bytes) {
    if (std::fseek(stream, offset, SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
        throw Error("Impossibile scrivere l'intestazione dell'indice");
    }
}

// Returns an empty string on failure, which cannot equal the expected sort order, so the caller
// then throws.
std::string readAt(FILE* stream, long offset, size_t size) {
    std::string bytes(size, '\0');
    if (std::fseek(stream, offset, SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, size, stream) != size) {
        bytes.clear();
    }
    return bytes;
}

}  // namespace

void SecondaryIndexWriter::write(const IndexInfo& index, const RecordCodec& table, int keyFields,
                                 const std::vector<const std::string*>& records,
                                 int recordsPerBlock, const Target& target) {
    // The index file's fields: the index's own, the key fields it lacks, the hint.
    std::vector<int> columns;
    for (const auto& name : index.fields) {
        int c = table.indexOf(name);
        // Unknown, blob and repeated fields are rejected, and so is an index with no fields.
        if (c < 0) throw Error("Campo inesistente nell'indice " + index.name + ": " + name);
        if (isBlobKind(table.fields()[c].type) ||
            std::find(columns.begin(), columns.end(), c) != columns.end()) {
            throw Error("Campo non valido nell'indice " + index.name + ": " + name);
        }
        columns.push_back(c);
    }
    if (columns.empty()) throw Error("Indice senza campi: " + index.name);
    const size_t own = columns.size();
    // Key fields the index lacks are appended in table order; own marks where the index's own
    // fields end.
    for (int k = 0; k < keyFields; ++k) {
        if (std::find(columns.begin(), columns.end(), k) == columns.end()) columns.push_back(k);
    }
    std::vector<FieldDef> defs;
    for (int c : columns) defs.push_back(table.fields()[c]);
    defs.push_back({"Hint", FieldType::Short, 0});
    const int n = static_cast<int>(defs.size());

    PxDoc x;
    x.create(target.x->stream(), defs, n,
             target.composite ? pxfFileTypIncSecIndexG : pxfFileTypIncSecIndex);
    if (target.maxTableSize > 0) x.head()->px_maxtablesize = target.maxTableSize;
    // A single-field index stores its field's 1-based table number.
    if (!target.composite) x.head()->px_indexfieldnumber = columns.front() + 1;
    x.setPlaceholderName();
    RecordCodec xcodec(x.get(), target.x->path());

    // One record per table record, then in the order of all but the hint.
    std::vector<std::string> rows(records.size(), std::string(xcodec.recordSize(), '\0'));
    std::vector<OrderIndex::Key> keys(records.size());
    for (size_t r = 0; r < records.size(); ++r) {
        char* out = rows[r].data();
        for (size_t j = 0; j < columns.size(); ++j) {
            std::memcpy(out + xcodec.offset(static_cast<int>(j)),
                        records[r]->data() + table.offset(columns[j]),
                        static_cast<size_t>(table.length(columns[j])));
        }
        // The hint is the 1-based table block of the record. Example: 30 records per block, record
        // 65 gives 65 / 30 + 1 = 3.
        PX_put_data_short(x.get(), out + xcodec.offset(n - 1), 2,
                          static_cast<short>(static_cast<int>(r) / recordsPerBlock + 1));
        // The key covers the first n - 1 fields, so the hint never affects the order.
        keys[r] = xcodec.key(out, n - 1);
    }
    OrderIndex order(std::move(keys));
    for (int p = 0; p < order.size(); ++p) {
        // Row p of the file is the table record at position p of the sorted order.
        if (PX_put_recordn(x.get(), rows[static_cast<size_t>(order.recordAt(p))].data(), p) < 0) {
            throw Error(x.message("Impossibile scrivere l'indice " + index.name));
        }
    }
    x.setTableName(target.tableName);

    PxDoc y;
    y.create(target.y->stream(), defs, n - 1,
             target.composite ? pxfFileTypSecIndexG : pxfFileTypSecIndex);
    if (target.maxTableSize > 0) y.head()->px_maxtablesize = target.maxTableSize;
    y.setPlaceholderName();
    PrimaryIndexWriter::write(x.get(), target.x->stream(), y.get());
    y.setTableName(target.tableName);

    // After the field names pxlib writes the numbers 1..n and the sort order;
    // the index file wants the table's field numbers of the index's fields,
    // 0 for the others, and the index's name after the sort order.
    long at = 0x78 + 2L * n + 4 + 4L * n + 261;  // version 7 header
    for (const auto& d : defs) at += static_cast<long>(utf8ToCp1252(d.name).size()) + 1;
    std::string numbers;
    for (int j = 0; j < n; ++j) {
        // Index fields get their 1-based table number and all others 0. Example: own = 1 and
        // columns {4,0} give 5, 0, and 0 for the hint.
        int value = j < static_cast<int>(own) ? columns[static_cast<size_t>(j)] + 1 : 0;
        numbers += static_cast<char>(value & 0xFF);
        numbers += static_cast<char>(value >> 8);
    }
    const long sortAt = at + 2L * n;
    std::string label = utf8ToCp1252(index.name) + '\0';
    // Nothing is patched unless the sort order sits where it was expected and the label still ends
    // inside the header.
    if (readAt(target.x->stream(), sortAt, kSortOrder.size() + 1) != std::string(kSortOrder) + '\0' ||
        sortAt + static_cast<long>(kSortOrder.size() + 1 + label.size()) > x.head()->px_headersize) {
        throw Error("Intestazione dell'indice " + index.name + " non scrivibile");
    }
    writeAt(target.x->stream(), at, numbers);
    // The label goes right after the sort order's NUL.
    writeAt(target.x->stream(), sortAt + static_cast<long>(kSortOrder.size()) + 1, label);
}

}  // namespace px
