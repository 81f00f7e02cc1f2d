/*
 * Walks the table's chain of data blocks, starting at the header's first block and following each
 * block's "next" number, using fseek/fread on the given stream. For each block it reads the
 * six-byte block header and the first leadLength bytes of the first record. It turns the header's
 * "bytes in use" into a record count, and uses recordsPerBlock to treat implausible counts as
 * empty blocks.
 */
#include "paradox/BlockChain.h"

#include <cstdint>

#include "paradox/Error.h"

namespace px {
namespace {

constexpr int kBlockHeader = 6;  // next, previous, bytes in use after the first record

}  // namespace

int BlockChain::recordsPerBlock(pxdoc_t* doc) noexcept {
    const pxhead_t* h = doc->px_head;
    // The block size is px_maxtablesize kilobytes, less the block header, divided into whole
    // records. For example, a size of 4 and 100-byte records give (4096 - 6) / 100 = 40.
    return (h->px_maxtablesize * 0x400 - kBlockHeader) / h->px_recordsize;
}

std::vector<BlockChain::Block> BlockChain::read(pxdoc_t* doc, FILE* stream, int leadLength) {
    const pxhead_t* h = doc->px_head;
    const long blockSize = h->px_maxtablesize * 0x400L;
    std::vector<Block> blocks;
    int number = static_cast<int>(h->px_firstblock);
    // seen counts the blocks visited. Capping it at px_fileblocks stops the walk even when the
    // chain links loop back on themselves.
    for (unsigned seen = 0; number > 0 && seen < h->px_fileblocks; ++seen) {
        unsigned char head[kBlockHeader];
        Block b;
        b.number = number;
        b.lead.resize(static_cast<size_t>(leadLength));
        // Blocks are numbered from 1 and lie one after another after the file header, so block n
        // starts at px_headersize + (n - 1) * blockSize.
        if (std::fseek(stream, h->px_headersize + (number - 1) * blockSize, SEEK_SET) != 0 ||
            std::fread(head, 1, sizeof head, stream) != sizeof head ||
            std::fread(b.lead.data(), 1, b.lead.size(), stream) != b.lead.size()) {
            throw Error("Blocco " + std::to_string(number) + " della tabella non leggibile");
        }
        // Bytes 4..5 hold a little-endian value, read as signed so that a negative value yields a
        // count of 0 or less.
        auto used = static_cast<int16_t>(head[4] | (head[5] << 8));
        // The value measures the bytes up to the start of the last record. For example, 200 with
        // 100-byte records gives 200 / 100 + 1 = 3 records.
        b.records = used / h->px_recordsize + 1;
        if (b.records < 0 || b.records > recordsPerBlock(doc)) b.records = 0;
        blocks.push_back(std::move(b));
        // Bytes 0..1 give the next block's number; 0 ends the loop.
        number = head[0] | (head[1] << 8);
    }
    return blocks;
}

}  // namespace px
