#pragma once
// Writes the index of a table's blocks: the .PX of a keyed table, or the .Ynn
// of a secondary index file. Each entry holds the key of the first record of a
// block (the leading fields of the record), the block's number and the number
// of records under it; the entries of one level fill index blocks, and each
// level above holds one entry per block of the level below, up to a root of
// one block. The root is block 1, the levels below follow it in order.
//
// pxlib's own writer documents one or two levels; an index that needs more is
// written by the layer in the same layout.
extern "C" {
#include <paradox.h>
}

#include <cstdio>

namespace px {

class PrimaryIndexWriter {
public:
    // index: a new file created by PX_create_fp as a primary (or secondary
    // index) file whose fields are the leading fields of data's records.
    // dataStream: the stream data is read from. Throws Error.
    static void write(pxdoc_t* data, FILE* dataStream, pxdoc_t* index);
    // The layer's writer, for any number of levels.
    static void writeTree(pxdoc_t* data, FILE* dataStream, pxdoc_t* index);
    // Levels an index of data's blocks needs.
    static int levelsNeeded(pxdoc_t* data, pxdoc_t* index);
};

}  // namespace px
