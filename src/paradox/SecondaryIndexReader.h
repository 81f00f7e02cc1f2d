#pragma once
// Reads the name and the fields of a table's secondary indexes from the
// headers of their .Xnn and .XGn files (pxlib reads none of this).
//
// An index file has the layout of a table: its fields are the index's fields,
// then the table's key fields that the index does not hold already, then a
// short field "Hint" (the table block of the record). After the field names
// the header holds one 16-bit number per field (the first ones: the table's
// field numbers of the index's fields, counted from 1, the others 0), the
// name of the sort order and the index's name.
#include <string>
#include <vector>

#include "paradox/IndexInfo.h"

namespace px {

class RecordCodec;

class SecondaryIndexReader {
public:
    // The index files beside the table dbFileName in folder (any case):
    // .Xnn by field number, then .XGn by number. One the layer cannot read
    // is listed with its file name as name and the reason.
    static std::vector<IndexInfo> readAll(const std::string& folder, const std::string& dbFileName,
                                          const RecordCodec& table, int keyFields);
    // One file; fileName as on disk.
    static IndexInfo read(const std::string& folder, const std::string& fileName,
                          const RecordCodec& table, int keyFields);
};

}  // namespace px
