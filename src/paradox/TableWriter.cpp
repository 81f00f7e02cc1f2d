/*
 * Rewrites a whole table into temporary files beside the old ones. Records are put in key order,
 * with duplicate keys rejected, and written to the .DB, with blob values stored through pxlib in
 * the .MB. When the table is keyed the .PX is built, and then each secondary index pair is
 * written. All images are synced. The .DB image is returned open, and the names are listed for
 * publishing with the .DB last. Any failure discards every temporary file opened so far and
 * rethrows. readRows loads an existing table into the same Row form.
 */
#include "paradox/TableWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "paradox/Error.h"
#include "paradox/MemoFile.h"
#include "paradox/PrimaryIndexWriter.h"
#include "paradox/PxDoc.h"
#include "paradox/SecondaryIndexWriter.h"
#include "paradox/TableFiles.h"

namespace px {
namespace {

constexpr long kMemoBlock = 4096;

}  // namespace

void TableWriter::padMemoFile(FILE* stream) {
    if (std::fseek(stream, 0, SEEK_END) != 0) throw Error("Impossibile scrivere il file memo");
    long size = std::ftell(stream);
    // Pads to the next 4096-byte boundary: a size of 5000 gets 3192 zeros, reaching 8192, and a
    // size of 8192 gets none.
    std::string zeros(static_cast<size_t>((kMemoBlock - size % kMemoBlock) % kMemoBlock), '\0');
    if (!zeros.empty() && std::fwrite(zeros.data(), 1, zeros.size(), stream) != zeros.size()) {
        throw Error("Impossibile scrivere il file memo");
    }
}

TableWriter::TableWriter(const RecordCodec& codec, int keyFields, std::vector<IndexInfo> indexes,
                         Options options)
    : codec_(codec), keyFields_(keyFields), indexes_(std::move(indexes)), options_(std::move(options)) {}

std::vector<int> TableWriter::blobFields(const RecordCodec& codec) {
    std::vector<int> out;
    for (int i = 0; i < codec.fieldCount(); ++i) {
        if (isBlobKind(codec.fields()[i].type)) out.push_back(i);
    }
    return out;
}

std::vector<TableWriter::Row> TableWriter::readRows(pxdoc_t* doc, const RecordCodec& codec,
                                                    const MemoFile& memo) {
    const std::vector<int> blobs = blobFields(codec);
    const int n = PX_get_num_records(doc);
    // A negative record count is treated as an empty table.
    std::vector<Row> rows(static_cast<size_t>(std::max(n, 0)));
    for (int r = 0; r < n; ++r) {
        Row& row = rows[static_cast<size_t>(r)];
        row.record.resize(static_cast<size_t>(codec.recordSize()));
        int deleted = 0;
        if (!PX_get_record2(doc, r, row.record.data(), &deleted, nullptr)) {
            throw Error("Impossibile leggere il record " + std::to_string(r + 1) + ": " + codec.path());
        }
        // One blob per blob field, in blobFields order; a null field gives an empty string.
        for (int f : blobs) {
            row.blobs.push_back(codec.isNull(row.record.data(), f)
                                    ? std::string()
                                    : memo.read(std::string_view(row.record.data() + codec.offset(f),
                                                                 static_cast<size_t>(codec.length(f)))));
        }
    }
    return rows;
}

std::vector<int> TableWriter::keyOrder(const std::vector<Row>& rows) const {
    std::vector<int> order(rows.size());
    // A table without key fields keeps the order in which rows were read.
    if (keyFields_ == 0) {
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        return order;
    }
    std::vector<OrderIndex::Key> keys;
    keys.reserve(rows.size());
    for (const auto& row : rows) keys.push_back(codec_.key(row.record.data(), keyFields_));
    OrderIndex index(keys);
    for (int p = 0; p < index.size(); ++p) {
        order[static_cast<size_t>(p)] = index.recordAt(p);
        // In sorted order, duplicate keys are adjacent. The message lists the key values of the
        // later of the two rows.
        if (p > 0 && OrderIndex::compare(keys[static_cast<size_t>(index.recordAt(p - 1))],
                                         keys[static_cast<size_t>(index.recordAt(p))]) == 0) {
            std::string text;
            for (int i = 0; i < keyFields_; ++i) {
                text += (i ? ", " : "") + codec_.text(rows[static_cast<size_t>(index.recordAt(p))].record.data(), i);
            }
            throw Error("Chiave duplicata nella tabella " + codec_.path() + ": " + text);
        }
    }
    return order;
}

std::vector<std::pair<IndexInfo, std::string>> TableWriter::indexFiles(const TableFiles& files) const {
    std::vector<std::pair<IndexInfo, std::string>> out;
    // Collects composite numbers already used by named files, so that new files do not reuse them.
    std::vector<int> taken;  // numbers of the .XGn files
    for (const auto& index : indexes_) {
        const std::string ext = TableFiles::upperExtension(index.file);
        if (TableFiles::isCompositeIndex(ext)) taken.push_back(TableFiles::indexNumber(ext));
    }
    int nextComposite = 0;
    for (const auto& index : indexes_) {
        std::string name = index.file;
        if (name.empty()) {
            // An index without a file becomes .Xnn when it has one field and its name equals that
            // field's name, ignoring case. Example: field index 9 gives "X0A". Otherwise it takes
            // the lowest free composite number, 0-9 and then A-Z.
            int field = index.fields.size() == 1 ? codec_.indexOf(index.fields.front()) : -1;
            char ext[16];
            if (field >= 0 && equalNoCase(index.name, index.fields.front())) {
                std::snprintf(ext, sizeof ext, "X%02X", field + 1);
            } else {
                while (std::find(taken.begin(), taken.end(), nextComposite) != taken.end()) ++nextComposite;
                if (nextComposite >= 36) throw Error("Troppi indici secondari: " + codec_.path());
                std::snprintf(ext, sizeof ext, "XG%c",
                              nextComposite < 10 ? '0' + nextComposite : 'A' + nextComposite - 10);
                taken.push_back(nextComposite);
            }
            name = files.companion(ext);
        }
        out.emplace_back(index, name);
    }
    return out;
}

TableWriter::Result TableWriter::write(const TableFiles& files, const std::vector<Row>& rows) const {
    std::vector<std::unique_ptr<FileImage>> images;
    std::vector<std::string> names;
    // Each opened name is recorded together with its image, so names[i] pairs with images[i] and
    // the catch can remove every one.
    auto open = [&](const std::string& name) -> FileImage& {
        names.push_back(name);
        images.push_back(std::make_unique<FileImage>(files.tempPath(name), FileImage::Mode::Create));
        return *images.back();
    };
    try {
        const std::vector<int> order = keyOrder(rows);
        const std::vector<int> blobs = blobFields(codec_);
        const bool keyed = keyFields_ > 0;

        {  // pxlib's documents end before the files they write are closed
            FileImage& db = open(files.dbName());
            PxDoc doc;
            doc.create(db.stream(), codec_.fields(), codec_.fieldCount(),
                       keyed ? pxfFileTypIndexDB : pxfFileTypNonIndexDB);
            doc.head()->px_doscodepage = options_.codePage;
            doc.head()->px_autoinc = static_cast<int>(options_.autoInc);
            if (options_.maxTableSize > 0) doc.head()->px_maxtablesize = options_.maxTableSize;
            doc.setPlaceholderName();
            if (keyed && PX_set_value(doc.get(), "numprimkeys", static_cast<float>(keyFields_)) < 0) {
                throw Error(doc.message("Impossibile creare la chiave della tabella " + codec_.path()));
            }
            FileImage* memo = nullptr;
            if (!blobs.empty()) {
                memo = &open(files.companion("MB"));
                if (PX_set_blob_fp(doc.get(), memo->stream()) < 0) {
                    throw Error(doc.message("Impossibile creare il file memo di " + codec_.path()));
                }
            }

            std::string buffer;
            std::vector<const std::string*> written;
            written.reserve(rows.size());
            for (size_t p = 0; p < order.size(); ++p) {
                const Row& row = rows[static_cast<size_t>(order[p])];
                // Blob fields are cleared in the copy; only nonempty values are then stored in the
                // memo, and missing or empty ones stay cleared.
                buffer = row.record;
                for (size_t k = 0; k < blobs.size(); ++k) {
                    const int f = blobs[k];
                    codec_.clear(buffer.data(), f);
                    if (k >= row.blobs.size() || row.blobs[k].empty()) continue;
                    const std::string& value = row.blobs[k];
                    if (PX_put_data_blob(doc.get(), buffer.data() + codec_.offset(f), codec_.length(f),
                                         const_cast<char*>(value.data()),
                                         static_cast<int>(value.size())) < 0) {
                        throw Error(doc.message("Impossibile scrivere il campo " + codec_.fields()[f].name));
                    }
                }
                if (PX_put_recordn(doc.get(), buffer.data(), static_cast<int>(p)) < 0) {
                    throw Error(doc.message("Impossibile scrivere il record " + std::to_string(p + 1)));
                }
                // written lists records in file order, which SecondaryIndexWriter needs to compute
                // each hint's block.
                written.push_back(&row.record);
            }
            if (memo) padMemoFile(memo->stream());
            doc.setTableName(options_.tableName);

            if (keyed) {
                FileImage& index = open(files.companion("PX"));
                PxDoc px;
                px.create(index.stream(), codec_.fields(), keyFields_, pxfFileTypPrimIndex);
                px.head()->px_maxtablesize = doc.head()->px_maxtablesize;
                px.setPlaceholderName();
                PrimaryIndexWriter::write(doc.get(), db.stream(), px.get());
                px.setTableName(options_.tableName);
            }
            // Records per block: the block size in bytes minus 6, divided by the record size.
            // Example: 2 KB blocks and 100-byte records give (2048 - 6) / 100 = 20.
            const int perBlock = (doc.head()->px_maxtablesize * 0x400 - 6) / codec_.recordSize();
            for (const auto& [info, xName] : indexFiles(files)) {
                std::string yExt = TableFiles::upperExtension(xName);
                // The Y file's extension is the X file's with its first letter replaced.
                yExt[0] = 'Y';
                SecondaryIndexWriter::Target target;
                target.x = &open(xName);
                target.y = &open(files.companion(yExt));
                target.composite = TableFiles::isCompositeIndex(yExt);
                target.tableName = options_.tableName;
                target.maxTableSize = doc.head()->px_maxtablesize;
                SecondaryIndexWriter::write(info, codec_, keyFields_, written, perBlock, target);
            }
        }

        for (auto& image : images) image->sync();
        Result result;
        // The .DB was opened first, so it is the first image.
        result.db = std::move(images.front());
        for (size_t i = 1; i < images.size(); ++i) {
            images[i]->close();
            result.names.push_back(names[i]);
        }
        // The .DB comes last in the list, so publish renames it after its companions.
        result.names.push_back(names.front());
        return result;
    } catch (...) {
        // The images are dropped before their temporary files are unlinked.
        images.clear();
        for (const auto& name : names) ::unlink(files.tempPath(name).c_str());
        throw;
    }
}

}  // namespace px
