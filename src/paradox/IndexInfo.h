#pragma once
// A secondary index of a Paradox table: its name and the fields it orders by,
// as they are given to create a table or read from the index's file.
#include <string>
#include <vector>

namespace px {

struct IndexInfo {
    std::string name;                 // UTF-8
    std::vector<std::string> fields;  // UTF-8 field names, in index order
    // The index's .Xnn or .XGn file as it is on disk; empty for an index that
    // is only being defined.
    std::string file;
    // Why the layer cannot read the index (its name is then the file's name
    // and it has no fields); empty when it can.
    std::string problem;

    bool readable() const noexcept { return problem.empty(); }
};

}  // namespace px
