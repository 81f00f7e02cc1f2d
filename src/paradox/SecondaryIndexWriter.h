#pragma once
// Writes a secondary index of a table: its .Xnn/.XGn file, one record per
// table record in the order of the index (the index's fields, the table's key
// fields it does not hold, and the hint: the table block of the record), and
// its .Ynn/.YGn file, the index of the first one's blocks. The layout is the
// one SecondaryIndexReader reads.
#include <string>
#include <vector>

#include "paradox/IndexInfo.h"

namespace px {

class FileImage;
class RecordCodec;

class SecondaryIndexWriter {
public:
    struct Target {
        FileImage* x = nullptr;
        FileImage* y = nullptr;
        bool composite = false;    // .XGn rather than .Xnn
        std::string tableName;     // code page 1252, for the headers
        int maxTableSize = 0;      // block size in KB of the table
    };

    // records: the table's records in the order they were written,
    // recordsPerBlock of them to a block. Throws Error.
    static void write(const IndexInfo& index, const RecordCodec& table, int keyFields,
                      const std::vector<const std::string*>& records, int recordsPerBlock,
                      const Target& target);
};

}  // namespace px
