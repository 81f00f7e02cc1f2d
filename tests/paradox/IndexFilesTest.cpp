// Index files: the primary index beyond two levels, damaged secondary index
// files, and the completion of an interrupted commit.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "ArtTable.h"
#include "ParadoxFixtures.h"
#include "paradox/FileImage.h"
#include "paradox/ParadoxTable.h"
#include "paradox/PrimaryIndexWriter.h"
#include "paradox/PxDoc.h"
#include "paradox/TableFiles.h"
#include "paradox/WriteSession.h"

using pxtest::PxlibReader;
using pxtest::TempFolder;

namespace {

// A keyed table of 1 KB blocks written by pxlib: records of 204 bytes, 4 to
// a block, keys of 200 characters, so that an index block holds 4 entries.
void writeLongKeyTable(const std::string& path, int count) {
    pxdoc_t* doc = PX_new();
    auto* f = static_cast<pxfield_t*>(doc->malloc(doc, 2 * sizeof(pxfield_t), "test"));
    f[0] = {PX_strdup(doc, "Chiave"), pxfAlpha, 200, 0};
    f[1] = {PX_strdup(doc, "Numero"), pxfLong, 4, 0};
    ASSERT_EQ(PX_create_file(doc, f, 2, path.c_str(), pxfFileTypIndexDB), 0);
    doc->px_head->px_maxtablesize = 1;
    PX_set_value(doc, "numprimkeys", 1);
    std::vector<char> rec(204);
    for (int i = 0; i < count; ++i) {
        std::fill(rec.begin(), rec.end(), '\0');
        std::snprintf(rec.data(), 200, "chiave %06d", i);
        PX_put_data_long(doc, rec.data() + 200, 4, i);
        PX_put_recordn(doc, rec.data(), i);
    }
    PX_delete(doc);
}

// Writes the index of path's blocks through the layer: its own writer or
// the one that picks pxlib's up to two levels.
std::string writeIndex(const std::string& path, bool own) {
    px::FileImage data(path, px::FileImage::Mode::Write);
    px::PxDoc table;
    EXPECT_EQ(PX_open_fp(table.get(), data.stream()), 0);
    const std::string out = path + (own ? ".own" : ".pxlib");
    {
        px::FileImage image(out, px::FileImage::Mode::Create);
        px::PxDoc index;
        index.create(image.stream(), {{"Chiave", px::FieldType::Alpha, 200}}, 1, pxfFileTypPrimIndex);
        index.head()->px_maxtablesize = 1;
        if (own) {
            px::PrimaryIndexWriter::writeTree(table.get(), data.stream(), index.get());
        } else {
            px::PrimaryIndexWriter::write(table.get(), data.stream(), index.get());
        }
    }
    return out;
}

struct IndexBlock {
    int next = 0;
    std::vector<std::pair<std::string, std::pair<int, int>>> entries;  // key, (block, count)
};

IndexBlock readIndexBlock(pxdoc_t* index, const std::string& bytes, int block) {
    const int recordSize = index->px_head->px_recordsize;
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t at = static_cast<size_t>(index->px_head->px_headersize) + static_cast<size_t>(block - 1) * 0x400;
    IndexBlock b;
    b.next = u[at] | (u[at + 1] << 8);
    int used = static_cast<int16_t>(u[at + 4] | (u[at + 5] << 8));
    for (int i = 0; i <= used / recordSize; ++i) {
        const char* rec = bytes.data() + at + 6 + static_cast<size_t>(i) * recordSize;
        short pointer = 0, count = 0;
        PX_get_data_short(index, const_cast<char*>(rec) + recordSize - 6, 2, &pointer);
        PX_get_data_short(index, const_cast<char*>(rec) + recordSize - 4, 2, &count);
        b.entries.push_back({std::string(rec, strnlen(rec, 200)), {pointer, count}});
    }
    return b;
}

}  // namespace

TEST(IndexFiles, PrimaryIndexBeyondTwoLevelsIsATreeOverEveryBlockAndMatchesPxlibUpToTwo) {
    TempFolder dir;
    // Two levels: the layer's writer lays the index out as pxlib's does
    // (the headers differ in what pxlib writes of its own memory).
    writeLongKeyTable(dir.file("due.db"), 60);
    const std::string own = writeIndex(dir.file("due.db"), true);
    const std::string theirs = writeIndex(dir.file("due.db"), false);
    {
        PxlibReader a(own), b(theirs);
        ASSERT_TRUE(a.ok() && b.ok()) << a.errors() << b.errors();
        EXPECT_EQ(a.doc()->px_head->px_numindexlevels, 2);
        EXPECT_EQ(b.doc()->px_head->px_numindexlevels, 2);
        EXPECT_EQ(a.doc()->px_head->px_indexroot, b.doc()->px_head->px_indexroot);
        EXPECT_EQ(a.records(), b.records());
        EXPECT_EQ(a.doc()->px_head->px_fileblocks, b.doc()->px_head->px_fileblocks);
        const size_t header = static_cast<size_t>(a.doc()->px_head->px_headersize);
        EXPECT_TRUE(pxtest::fileBytes(own).substr(header) == pxtest::fileBytes(theirs).substr(header));
    }

    // 400 records: 100 blocks, indexed from 25 index blocks, indexed from 7,
    // indexed by 2, under a root: 4 levels.
    writeLongKeyTable(dir.file("tre.db"), 400);
    const std::string bytes = pxtest::fileBytes(writeIndex(dir.file("tre.db"), false));
    PxlibReader header(dir.file("tre.db.pxlib"));
    ASSERT_TRUE(header.ok()) << header.errors();
    EXPECT_EQ(header.doc()->px_head->px_numindexlevels, 4);
    EXPECT_EQ(header.doc()->px_head->px_indexroot, 1);

    // From the root down, every level's keys are the first of what they
    // point to, in order; the data blocks reached hold every record.
    PxlibReader data(dir.file("tre.db"));
    std::vector<std::pair<int, std::string>> level = {{1, ""}};
    int records = 0;
    for (int depth = 4; depth >= 1; --depth) {
        std::vector<std::pair<int, std::string>> below;
        for (const auto& [block, firstKey] : level) {
            IndexBlock b = readIndexBlock(header.doc(), bytes, block);
            ASSERT_FALSE(b.entries.empty());
            if (!firstKey.empty()) {
                EXPECT_EQ(b.entries.front().first, firstKey);
            }
            for (const auto& [key, target] : b.entries) {
                below.push_back({target.first, key});
                if (depth == 1) records += target.second;
            }
        }
        for (size_t i = 1; i < below.size(); ++i) EXPECT_LT(below[i - 1].second, below[i].second);
        level = std::move(below);
    }
    EXPECT_EQ(records, 400);
    ASSERT_EQ(level.size(), 100u);
    for (size_t i = 0; i < level.size(); ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "chiave %06zu", i * 4);
        EXPECT_EQ(level[i].second, key);
    }
}

TEST(IndexFiles, DamagedSecondaryIndexIsNamedAndSkippedAndAWriteSessionRefusesTheTable) {
    struct Damage {
        const char* name;
        void (*apply)(std::string& bytes);
    };
    const std::vector<Damage> damages = {
        {"troncato", [](std::string& b) { b.resize(100); }},
        {"tipo sconosciuto", [](std::string& b) { b[4] = 9; }},
        {"campo fuori tabella", [](std::string& b) {
             // The first field number, after the names DATAINS, DESCR, CODICE, Hint.
             size_t at = b.find(std::string("Hint\0", 5));
             b[at + 5] = 40;
         }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        TempFolder dir;
        pxtest::makeArt(dir.path(), pxtest::artRows(5), "art.db");
        std::string bytes = pxtest::fileBytes(dir.file("art.xg0"));
        damage.apply(bytes);
        std::ofstream(dir.file("art.xg0"), std::ios::binary) << bytes;
        const auto before = pxtest::folderBytes(dir.path());

        px::ParadoxTable t;
        t.open(dir.path(), "ART.DB");
        ASSERT_EQ(t.secondaryIndexes().size(), 2u);
        EXPECT_TRUE(t.secondaryIndexes()[0].readable());
        const auto& damaged = t.secondaryIndexes()[1];
        EXPECT_FALSE(damaged.readable());
        EXPECT_EQ(damaged.name, "art.xg0");
        EXPECT_TRUE(damaged.fields.empty());
        EXPECT_EQ(pxtest::tableRows(t).size(), 8u);
        t.close();

        px::WriteSession s;
        try {
            s.open(dir.path(), "ART.DB");
            ADD_FAILURE() << "opened";
        } catch (const px::BusyError&) {
            ADD_FAILURE() << "busy";
        } catch (const px::Error& e) {
            EXPECT_NE(std::string(e.what()).find("art.xg0"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(s.isOpen());
        EXPECT_EQ(pxtest::folderBytes(dir.path()), before);
    }
}

TEST(IndexFiles, InterruptedPublishIsCompletedAndUnpublishedFilesAreRemoved) {
    TempFolder dir;
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.file(name), std::ios::binary) << text;
    };
    px::TableFiles files(dir.path(), "T.DB");
    EXPECT_EQ(files.companion("px"), "T.PX");
    EXPECT_EQ(px::TableFiles(dir.path(), "t.db").companion("X02"), "t.x02");

    // New files written, no journal: a commit that never reached its point
    // of no return. They go; the old ones stay.
    write("T.DB", "vecchio db");
    write("t.px", "vecchio px");
    write("T.DB.qgtmp", "nuovo db");
    write("t.px.qgtmp", "nuovo px");
    EXPECT_EQ(files.companion("PX"), "t.px");
    EXPECT_FALSE(files.recover());
    EXPECT_EQ(pxtest::folderBytes(dir.path()),
              (std::map<std::string, std::string>{{"T.DB", "vecchio db"}, {"t.px", "vecchio px"}}));

    // With its journal written, the next writer completes the commit, even
    // when some files were in place already.
    write("T.DB.qgtmp", "nuovo db");
    write("T.DB.qgpub", "t.px\nT.DB\n../fuori\n");
    write("t.px", "nuovo px");
    EXPECT_TRUE(files.recover());
    EXPECT_EQ(pxtest::folderBytes(dir.path()),
              (std::map<std::string, std::string>{{"T.DB", "nuovo db"}, {"t.px", "nuovo px"}}));
}
