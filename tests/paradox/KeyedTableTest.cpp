// Keyed tables written by the layer: records in key order, the primary index
// that pxlib reads, memos in the memo file, secondary index files.
#include <gtest/gtest.h>

#include <set>

#include "ArtTable.h"
#include "ParadoxFixtures.h"
#include "paradox/Cp1252.h"
#include "paradox/ParadoxTable.h"

using px::FieldType;
using px::ParadoxTable;
using pxtest::PxlibReader;
using pxtest::Row;
using pxtest::TempFolder;

// Rows come from artRows in append order and are compared, record by record, against inKeyOrder of
// the same rows. Two readers check this: pxlib alone through ART.PX, and the layer.
TEST(KeyedTable, ArtWrittenByTheLayerIsReadInKeyOrderByPxlibThroughItsIndexAndByTheLayer) {
    TempFolder dir;
    const auto appended = pxtest::artRows(6000);  // enough blocks for two index levels
    const auto expected = pxtest::inKeyOrder(appended);
    pxtest::makeArt(dir.path(), appended);

    // pxlib alone, through the .PX.
    PxlibReader px(dir.file("ART.DB"), dir.file("ART.PX"));
    ASSERT_TRUE(px.ok()) << px.errors();
    // A keyed data file with one key field, the CODICE that the layer reports below.
    EXPECT_EQ(px.doc()->px_head->px_filetype, pxfFileTypIndexDB);
    EXPECT_EQ(px.doc()->px_head->px_primarykeyfields, 1);
    ASSERT_EQ(px.records(), static_cast<int>(expected.size()));
    {
        // In its own scope, so this second reader frees its pxdoc and closes ART.PX before the
        // record loop.
        PxlibReader index(dir.file("ART.PX"));
        EXPECT_EQ(index.doc()->px_head->px_numindexlevels, 2);
    }
    for (int r = 0; r < px.records(); ++r) {
        SCOPED_TRACE(expected[static_cast<size_t>(r)][0]);
        auto rec = px.record(r);
        // record() returns an empty vector when pxlib cannot read record r, and alpha would then
        // read past it.
        ASSERT_FALSE(rec.empty());
        const Row& want = expected[static_cast<size_t>(r)];
        EXPECT_EQ(px.alpha(rec, 0), want[0]);
        // Field 1 is stored in code page 1252, so the expected UTF-8 text is converted before
        // comparing.
        EXPECT_EQ(px.alpha(rec, 1), px::utf8ToCp1252(want[1]));
        EXPECT_EQ(px.number(rec, 2), std::stod(want[2]));
        // Stops at the first wrong record, so a shifted order gives one failure, not thousands.
        if (HasFailure()) break;
    }

    // The layer: the same rows, key order, every type's text, the memos.
    ParadoxTable t;
    // Opened by a lower-case name while pxlib read ART.DB, so the lookup of the table file ignores
    // case.
    t.open(dir.path(), "art.db");
    EXPECT_EQ(t.primaryKeyFields(), std::vector<std::string>{"CODICE"});
    EXPECT_EQ(pxtest::tableRows(t), expected);
    ASSERT_EQ(t.secondaryIndexes().size(), 2u);
    const auto& byDescr = t.secondaryIndexes()[0];
    // problem is streamed so that a failure shows why the index was judged unreadable.
    EXPECT_TRUE(byDescr.readable()) << byDescr.problem;
    EXPECT_EQ(byDescr.name, "DESCR");
    EXPECT_EQ(byDescr.fields, std::vector<std::string>{"DESCR"});
    EXPECT_EQ(byDescr.file, "ART.X02");
    const auto& byDate = t.secondaryIndexes()[1];
    EXPECT_TRUE(byDate.readable()) << byDate.problem;
    EXPECT_EQ(byDate.name, "PerData");
    EXPECT_EQ(byDate.fields, (std::vector<std::string>{"DATAINS", "DESCR"}));
    EXPECT_EQ(byDate.file, "ART.XG0");
}

TEST(KeyedTable, SecondaryIndexFilesHoldEveryRecordInIndexOrderWithItsBlock) {
    TempFolder dir;
    const auto expected = pxtest::inKeyOrder(pxtest::artRows(500));
    pxtest::makeArt(dir.path(), pxtest::artRows(500));
    // Records per data block: block bytes less the 6-byte block header, divided by the record
    // size. With 1 KB blocks and 204-byte records, (1024 - 6) / 204 = 4.
    const int perBlock = [&] {
        PxlibReader db(dir.file("ART.DB"));
        return (db.doc()->px_head->px_maxtablesize * 0x400 - 6) / PX_get_recordsize(db.doc());
    }();

    // ART.X02: DESCR, CODICE, hint; in the order of DESCR.
    PxlibReader x(dir.file("ART.X02"));
    ASSERT_TRUE(x.ok()) << x.errors();
    EXPECT_EQ(x.doc()->px_head->px_filetype, pxfFileTypIncSecIndex);
    ASSERT_EQ(x.records(), static_cast<int>(expected.size()));
    std::set<std::string> codes;
    std::string previous;
    for (int r = 0; r < x.records(); ++r) {
        auto rec = x.record(r);
        // The DESCR bytes are code page 1252 and are converted to compare with the row's UTF-8
        // text.
        std::string descr = px::cp1252ToUtf8(x.alpha(rec, 0));
        std::string code = x.alpha(rec, 1);
        short hint = 0;
        // offset(2) is the summed length of DESCR and CODICE, where the short hint starts.
        PX_get_data_short(x.doc(), rec.data() + x.offset(2), 2, &hint);
        // The hint is the table block that holds the record.
        auto at = std::find_if(expected.begin(), expected.end(), [&](const Row& row) { return row[0] == code; });
        ASSERT_NE(at, expected.end()) << code;
        // Key order fills blocks from the first, so the row at index k of expected lies in block k
        // / perBlock + 1. With 4 per block, index 9 is in block 3.
        EXPECT_EQ((at - expected.begin()) / perBlock + 1, hint) << code;
        EXPECT_EQ((*at)[1], descr);
        // Upper and lower case sort together.
        std::string folded = descr;
        for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // previous starts empty, so the first record passes. LE allows equal descriptions to
        // follow each other.
        EXPECT_LE(previous, folded);
        previous = folded;
        codes.insert(code);
    }
    // With the record count checked above, distinct codes equal to the row count mean no record
    // was repeated or lost.
    EXPECT_EQ(codes.size(), expected.size());

    // ART.Y02 indexes the blocks of ART.X02: its entries cover every record.
    PxlibReader y(dir.file("ART.Y02"));
    ASSERT_TRUE(y.ok()) << y.errors();
    EXPECT_EQ(y.doc()->px_head->px_filetype, pxfFileTypSecIndex);
    int covered = 0;
    for (int r = 0; r < y.records(); ++r) {
        auto rec = y.record(r);
        short count = 0;
        // The count sits 4 bytes before the end of each entry, after the block pointer at 6 bytes
        // before, the same layout readIndexBlock reads.
        PX_get_data_short(y.doc(), rec.data() + PX_get_recordsize(y.doc()) - 4, 2, &count);
        covered += count;
    }
    EXPECT_EQ(covered, x.records());
}

TEST(KeyedTable, DuplicateKeyIsRefusedAndUnkeyedMemosGoToTheMemoFile) {
    TempFolder dir;
    {
        ParadoxTable t;
        t.create(dir.path(), "ART.DB", pxtest::artFields(), 1);
        t.append({"A001", "primo"});
        try {
            // The refused append also carries a 4000-character last value. The count and the
            // reopen below show that nothing of it was kept as a record.
            t.append({"A001", "secondo", "", "", "", "", "", "", std::string(4000, 'z')});
            ADD_FAILURE() << "no error";
        } catch (const px::Error& e) {
            // The message must name the duplicate key.
            EXPECT_NE(std::string(e.what()).find("A001"), std::string::npos) << e.what();
        }
        EXPECT_EQ(t.recordCount(), 1);
        t.close();
        // Reopened from disk, so the count comes from the file, not from the object that refused
        // the append.
        ParadoxTable again;
        again.open(dir.path(), "ART.DB");
        EXPECT_EQ(pxtest::tableRows(again).size(), 1u);
    }

    // An unkeyed table keeps its records as appended, long memos in the .MB.
    const std::vector<std::string> notes = {std::string(200, 'a'), "corta", std::string(9000, 'b')};
    {
        ParadoxTable t;
        // No key count is given, so the table is unkeyed. The memo keeps 20 bytes in the record.
        t.create(dir.path(), "note.db", {{"Id", FieldType::Long, 0}, {"Nota", FieldType::Memo, 20}});
        for (size_t i = 0; i < notes.size(); ++i) t.append({std::to_string(i), notes[i]});
        // After an append the cursor stands on the record just appended.
        EXPECT_EQ(t.fieldAsString("Nota"), notes.back());
        t.close();
    }
    // The memo file is a whole number of 4096-byte blocks.
    EXPECT_EQ(pxtest::fileBytes(dir.file("note.mb")).size() % 4096, 0u);
    ParadoxTable t;
    t.open(dir.path(), "NOTE.DB");
    // i and the cursor advance together. The records come back in append order: the 9000-character
    // memo spans blocks, and the short one follows the 200-character one.
    for (size_t i = 0; i < notes.size(); ++i, t.next()) EXPECT_EQ(t.fieldAsString("Nota"), notes[i]);
}

TEST(KeyedTable, AppendingToAnExistingTableFillsItsLastBlockWithoutOverwriting) {
    // A table written by another program: a first block half full, a second
    // block full (pxlib would place the next record by number, over one).
    TempFolder dir;
    int perBlock = 0;
    {
        pxdoc_t* doc = PX_new();
        auto* f = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t), "test"));
        f[0] = {PX_strdup(doc, "Numero"), pxfLong, 4, 0};
        ASSERT_EQ(PX_create_file(doc, f, 1, dir.file("altro.db").c_str(), pxfFileTypNonIndexDB), 0);
        // Records here are 4 bytes, so this is how many fill one block. Records 0 to 2 leave block
        // 1 partly empty, and those numbered from perBlock fill block 2.
        perBlock = (doc->px_head->px_maxtablesize * 0x400 - 6) / 4;
        char rec[4];
        for (int i = 0; i < 3; ++i) {
            PX_put_data_long(doc, rec, 4, i);
            PX_put_recordn(doc, rec, i);
        }
        for (int i = 0; i < perBlock; ++i) {
            PX_put_data_long(doc, rec, 4, 1000 + i);
            PX_put_recordn(doc, rec, perBlock + i);
        }
        PX_delete(doc);
    }
    {
        ParadoxTable t;
        t.open(dir.path(), "altro.db", ParadoxTable::Access::Exclusive);
        // The count is 3 + perBlock: the gap in record numbers between the blocks is not counted.
        ASSERT_EQ(t.recordCount(), 3 + perBlock);
        // Both values must take free space without replacing any stored record. The multiset below
        // would show a lost value as a missing count and a replaced one as a changed count.
        t.append({"-1"});
        t.append({"-2"});
        EXPECT_EQ(t.fieldAsString(0), "-2");
        t.close();
    }
    ParadoxTable t;
    t.open(dir.path(), "altro.db");
    std::multiset<std::string> values;
    for (; !t.eof(); t.next()) values.insert(t.fieldAsString(0));
    // 3 + perBlock existing records plus the 2 appended.
    EXPECT_EQ(values.size(), static_cast<size_t>(5 + perBlock));
    for (const char* v : {"0", "1", "2", "1000", "-1", "-2"}) EXPECT_EQ(values.count(v), 1u) << v;
    // The last value of the full second block, 1000 + perBlock - 1, must have survived.
    EXPECT_EQ(values.count(std::to_string(999 + perBlock)), 1u);
}
