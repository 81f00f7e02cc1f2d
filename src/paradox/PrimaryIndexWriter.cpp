#include "paradox/PrimaryIndexWriter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "paradox/BlockChain.h"
#include "paradox/Error.h"
#include "paradox/PxDoc.h"

namespace px {
namespace {

constexpr int kEntryTrailer = 6;  // block number, records under it, unused

struct Entry {
    std::string key;
    int pointer = 0;
    int count = 0;
};

// The data blocks that hold records, in the order of their chain, each with
// the key of its first record.
std::vector<Entry> dataBlocks(pxdoc_t* data, FILE* stream, int keyLength) {
    std::vector<Entry> entries;
    for (auto& b : BlockChain::read(data, stream, keyLength)) {
        if (b.records > 0) entries.push_back({std::move(b.lead), b.number, b.records});
    }
    return entries;
}

}  // namespace

int PrimaryIndexWriter::levelsNeeded(pxdoc_t* data, pxdoc_t* index) {
    const int per = BlockChain::recordsPerBlock(index);
    int entries = static_cast<int>(data->px_head->px_fileblocks);
    int levels = 1;
    while (per > 1 && entries > per) {
        entries = (entries + per - 1) / per;
        ++levels;
    }
    return levels;
}

void PrimaryIndexWriter::write(pxdoc_t* data, FILE* dataStream, pxdoc_t* index) {
    if (levelsNeeded(data, index) > 2) {
        writeTree(data, dataStream, index);
    } else if (PX_write_primary_index(data, index) < 0) {
        throw Error("Impossibile scrivere l'indice della tabella");
    }
}

void PrimaryIndexWriter::writeTree(pxdoc_t* data, FILE* dataStream, pxdoc_t* index) {
    PxDoc::flush(data);
    const int keyLength = index->px_head->px_recordsize - kEntryTrailer;
    const int per = BlockChain::recordsPerBlock(index);
    if (keyLength <= 0 || keyLength > data->px_head->px_recordsize || per < 2) {
        throw Error("Struttura dell'indice non valida");
    }
    // Levels from the bottom: one entry per data block, then one per block
    // of the level below, until one block holds them all.
    std::vector<std::vector<Entry>> levels{dataBlocks(data, dataStream, keyLength)};
    while (static_cast<int>(levels.back().size()) > per) {
        const std::vector<Entry>& below = levels.back();
        std::vector<Entry> above;
        for (size_t i = 0; i < below.size(); i += static_cast<size_t>(per)) {
            Entry e;
            e.key = below[i].key;
            for (size_t j = i; j < std::min(below.size(), i + per); ++j) e.count += below[j].count;
            above.push_back(std::move(e));
        }
        levels.push_back(std::move(above));
    }
    const int depth = static_cast<int>(levels.size());
    // Blocks: the root first, then each level below it in turn.
    std::vector<int> firstBlock(static_cast<size_t>(depth));
    int next = 1;
    for (int l = depth - 1; l >= 0; --l) {
        firstBlock[l] = next;
        next += (static_cast<int>(levels[l].size()) + per - 1) / per;
    }
    for (int l = 1; l < depth; ++l) {
        for (size_t j = 0; j < levels[l].size(); ++j) {
            levels[l][j].pointer = firstBlock[l - 1] + static_cast<int>(j);
        }
    }
    index->px_head->px_indexroot = 1;
    index->px_head->px_numindexlevels = depth;
    std::string record(static_cast<size_t>(index->px_head->px_recordsize), '\0');
    char* trailer = record.data() + keyLength;
    for (int l = depth - 1; l >= 0; --l) {
        for (size_t j = 0; j < levels[l].size(); ++j) {
            const Entry& e = levels[l][j];
            std::copy(e.key.begin(), e.key.end(), record.begin());
            // Counts are kept in 16 bits, as pxlib keeps them.
            PX_put_data_short(index, trailer, 2, static_cast<short>(e.pointer));
            PX_put_data_short(index, trailer + 2, 2, static_cast<short>(e.count));
            PX_put_data_short(index, trailer + 4, 2, 0);
            int position = (firstBlock[l] - 1) * per + static_cast<int>(j);
            if (PX_put_recordn(index, record.data(), position) < 0) {
                throw Error("Impossibile scrivere l'indice della tabella");
            }
        }
    }
}

}  // namespace px
