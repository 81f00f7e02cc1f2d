#pragma once
// The data blocks of a Paradox file in the order of their chain, read from
// the block headers: each block's number (from 1), its record count and the
// leading bytes of its first record.
extern "C" {
#include <paradox.h>
}

#include <cstdio>
#include <string>
#include <vector>

namespace px {

class BlockChain {
public:
    struct Block {
        int number = 0;
        int records = 0;
        std::string lead;  // the first leadLength bytes of the first record
    };

    // A block whose header claims no records or more than fit counts as
    // empty (0 records). Throws Error.
    static std::vector<Block> read(pxdoc_t* doc, FILE* stream, int leadLength = 0);
    // Records a block of doc holds.
    static int recordsPerBlock(pxdoc_t* doc) noexcept;
};

}  // namespace px
