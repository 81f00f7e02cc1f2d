#pragma once
// Writes a whole table anew as the temporary files of its TableFiles: the .DB
// through pxlib with its records in key order, the memo file through pxlib,
// the primary index and the secondary indexes. Publishing them is the
// caller's (TableFiles::publish).
#include <memory>
#include <string>
#include <vector>

#include "paradox/FileImage.h"
#include "paradox/IndexInfo.h"
#include "paradox/RecordCodec.h"

namespace px {

class MemoFile;
class TableFiles;

class TableWriter {
public:
    struct Row {
        // The record's bytes; those of memo and blob fields are not used.
        std::string record;
        // The value of each memo and blob field, in field order, as stored
        // (code page 1252 for memos); empty for null.
        std::vector<std::string> blobs;
    };
    // Header values carried over from the table being rewritten.
    struct Options {
        std::string tableName;  // code page 1252
        int codePage = 1252;
        long autoInc = 0;
        int maxTableSize = 0;   // block size in KB; 0 leaves pxlib's choice
    };
    struct Result {
        // The new .DB, still locked, so that it is locked as soon as it is
        // renamed into place.
        std::unique_ptr<FileImage> db;
        // The names to publish, the .DB last.
        std::vector<std::string> names;
    };

    // codec: the table's layout; indexes: its secondary indexes (an index's
    // file, when given, keeps its name).
    TableWriter(const RecordCodec& codec, int keyFields, std::vector<IndexInfo> indexes,
                Options options);

    // Writes the temporary files. Throws Error naming the table on a
    // duplicate key or a failed write; the temporary files are then removed.
    Result write(const TableFiles& files, const std::vector<Row>& rows) const;

    // Which fields are memo or blob kinds, in field order.
    static std::vector<int> blobFields(const RecordCodec& codec);
    // The rows of a table opened by pxlib, memo values read from memo.
    static std::vector<Row> readRows(pxdoc_t* doc, const RecordCodec& codec, const MemoFile& memo);
    // Memo files are made of 4 KB blocks; pxlib leaves the last one short.
    static void padMemoFile(FILE* stream);

private:
    std::vector<int> keyOrder(const std::vector<Row>& rows) const;
    std::vector<std::pair<IndexInfo, std::string>> indexFiles(const TableFiles& files) const;

    const RecordCodec& codec_;
    int keyFields_;
    std::vector<IndexInfo> indexes_;
    Options options_;
};

}  // namespace px
