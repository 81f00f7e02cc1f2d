// Write sessions on ART: locate, update, append, commit in key order with
// fresh indexes; the old files untouched when the session stops, fails or
// its process dies; the table held exclusively meanwhile.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ArtTable.h"
#include "ParadoxFixtures.h"
#include "paradox/Cp1252.h"
#include "paradox/ParadoxTable.h"
#include "paradox/WriteSession.h"

using px::ParadoxTable;
using px::WriteSession;
using pxtest::PxlibReader;
using pxtest::Row;
using pxtest::TempFolder;

namespace {

class WriteSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        rows_ = pxtest::artRows(60);
        pxtest::makeArt(dir_.path(), rows_);
        before_ = pxtest::folderBytes(dir_.path());
    }

    // Updates B002 and adds A000 and Z999, without committing.
    void change(WriteSession& s) {
        ASSERT_TRUE(s.locate({"CODICE"}, {"B002"}));
        s.edit();
        s.setField("DESCR", "Vite \"nuova\" [M5]");
        s.setField("NOTE", "sostituita: " + std::string(2500, 's'));
        s.post();
        for (const char* code : {"Z999", "A000"}) {
            s.append();
            s.setField("CODICE", code);
            s.setField("DESCR", std::string("aggiunto ") + code);
            s.setField("PREZZO", "1,5");
            s.post();
        }
    }

    TempFolder dir_;
    std::vector<Row> rows_;
    std::map<std::string, std::string> before_;
};

}  // namespace

TEST_F(WriteSessionTest, UpdateAndTwoAppendsKeepKeyOrderAndAnIndexPxlibReads) {
    {
        WriteSession s;
        s.open(dir_.path(), "Art.db");
        EXPECT_EQ(s.recordCount(), 63);
        change(s);
        EXPECT_EQ(s.fieldAsString("CODICE"), "A000");
        s.commit();
        EXPECT_FALSE(s.isOpen());
    }
    std::vector<Row> expected = rows_;
    for (auto& row : expected) {
        if (row[0] == "B002") {
            row[1] = "Vite \"nuova\" [M5]";
            row[8] = "sostituita: " + std::string(2500, 's');
        }
    }
    expected.push_back({"Z999", "aggiunto Z999", "1.5", "", "", "", "", "", ""});
    expected.push_back({"A000", "aggiunto A000", "1.5", "", "", "", "", "", ""});
    expected = pxtest::inKeyOrder(expected);

    PxlibReader px(dir_.file("ART.DB"), dir_.file("ART.PX"));
    ASSERT_TRUE(px.ok()) << px.errors();
    ASSERT_EQ(px.records(), 65);
    for (int r = 0; r < px.records(); ++r) EXPECT_EQ(px.alpha(px.record(r), 0), expected[static_cast<size_t>(r)][0]);
    ParadoxTable t;
    t.open(dir_.path(), "ART.DB");
    EXPECT_EQ(pxtest::tableRows(t), expected);
    // The index on DESCR was written anew: the new descriptions are in it.
    PxlibReader x(dir_.file("ART.X02"));
    ASSERT_EQ(x.records(), 65);
    std::vector<std::string> descriptions;
    for (int r = 0; r < x.records(); ++r) descriptions.push_back(px::cp1252ToUtf8(x.alpha(x.record(r), 0)));
    EXPECT_NE(std::find(descriptions.begin(), descriptions.end(), "Vite \"nuova\" [M5]"), descriptions.end());
    EXPECT_EQ(std::find(descriptions.begin(), descriptions.end(), "Vite 'testa' [M4]"), descriptions.end());
    EXPECT_EQ(pxtest::folderBytes(dir_.path()).size(), before_.size());  // no file left behind
}

TEST_F(WriteSessionTest, TableIsHeldUntilTheSessionEndsAndItsFilesStayAsTheyWereWithoutCommit) {
    {
        WriteSession s;
        s.open(dir_.path(), "ART.DB");
        change(s);
        ParadoxTable reader;
        EXPECT_THROW(reader.open(dir_.path(), "ART.DB"), px::BusyError);
        WriteSession second;
        EXPECT_THROW(second.open(dir_.path(), "ART.DB"), px::BusyError);
        EXPECT_FALSE(second.isOpen());
    }  // stopped: no commit
    EXPECT_EQ(pxtest::folderBytes(dir_.path()), before_);

    // A session whose process dies before it commits.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteSession s;
        s.open(dir_.path(), "ART.DB");
        change(s);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(pxtest::folderBytes(dir_.path()), before_);

    // A commit that fails while writing: a directory stands where the new
    // primary index would be written.
    ASSERT_EQ(::mkdir(dir_.file("ART.PX.qgtmp").c_str(), 0700), 0);
    WriteSession s;
    s.open(dir_.path(), "ART.DB");
    change(s);
    EXPECT_THROW(s.commit(), px::Error);
    EXPECT_TRUE(s.isOpen());
    s.close();
    ::rmdir(dir_.file("ART.PX.qgtmp").c_str());
    EXPECT_EQ(pxtest::folderBytes(dir_.path()), before_);

    // A session without changes writes nothing.
    s.open(dir_.path(), "ART.DB");
    s.commit();
    EXPECT_EQ(pxtest::folderBytes(dir_.path()), before_);
}

TEST_F(WriteSessionTest, LocatesByKeyOrNamedIndexExactlyAndRefusesDuplicateKeys) {
    WriteSession s;
    s.open(dir_.path(), "ART.DB");
    EXPECT_TRUE(s.locate("descr", {"DESCR"}, {"Dado \"autobloccante\""}));
    EXPECT_EQ(s.fieldAsString("CODICE"), "A001");
    EXPECT_FALSE(s.locate("DESCR", {"DESCR"}, {"dado \"autobloccante\""}));  // case counts
    EXPECT_EQ(s.fieldAsString("CODICE"), "A001");                            // not moved
    EXPECT_TRUE(s.locate("PerData", {"DATAINS", "DESCR"}, {"31/12/1999", "Dado \"autobloccante\""}));
    EXPECT_THROW(s.locate("NonEsiste", {"DESCR"}, {"x"}), px::Error);
    EXPECT_THROW(s.locate("DESCR", {"CODICE"}, {"A001"}), px::Error);
    EXPECT_TRUE(s.locate({"PREZZO", "ATTIVO"}, {"1000", "S"}));
    EXPECT_EQ(s.fieldAsString("CODICE"), "C010");

    // A value the field cannot take names the field; the row stays pending.
    s.edit();
    try {
        s.setField("QTA", "molti");
        ADD_FAILURE() << "no error";
    } catch (const px::Error& e) {
        EXPECT_NE(std::string(e.what()).find("QTA"), std::string::npos) << e.what();
    }
    EXPECT_EQ(s.fieldAsString("QTA"), "0.00");
    // Moving a record onto another's key is refused, and so is a new one.
    s.setField("CODICE", "A001");
    EXPECT_THROW(s.post(), px::Error);
    s.cancel();
    s.append();
    s.setField("CODICE", "C010");
    EXPECT_THROW(s.post(), px::Error);
    s.cancel();
    EXPECT_EQ(s.recordCount(), 63);
    // Changing a key moves the record: it is found by its new key only.
    ASSERT_TRUE(s.locate({"CODICE"}, {"C010"}));
    s.edit();
    s.setField("CODICE", "C011");
    s.post();
    EXPECT_FALSE(s.locate({"CODICE"}, {"C010"}));
    EXPECT_TRUE(s.locate({"CODICE"}, {"C011"}));
    EXPECT_TRUE(s.locate("DESCR", {"DESCR"}, {"Rondella ]piana[ è"}));
    EXPECT_EQ(s.fieldAsString("CODICE"), "C011");

    // Walking every record: the table's as read, then the appended ones.
    s.append();
    s.setField("CODICE", "Z000");
    s.post();
    std::vector<std::string> codes;
    for (int r = 0; s.moveTo(r); ++r) codes.push_back(s.fieldAsString("CODICE"));
    ASSERT_EQ(codes.size(), 64u);
    EXPECT_EQ(codes[0], "A001");  // the file holds them in key order
    EXPECT_EQ(codes[2], "C011");
    EXPECT_EQ(codes.back(), "Z000");
    EXPECT_FALSE(s.moveTo(64));
    EXPECT_EQ(s.fieldAsString("CODICE"), "Z000");  // not moved
    s.edit();
    EXPECT_THROW(s.moveTo(0), px::Error);
    s.cancel();
}

TEST(WriteSession, UnkeyedTableKeepsItsOrderAndNumbersNewRecords) {
    TempFolder dir;
    {
        ParadoxTable t;
        t.create(dir.path(), "righe.db", {{"Numero", px::FieldType::AutoInc, 0}, {"Nome", px::FieldType::Alpha, 20}});
        t.append({"", "primo"});
        t.append({"7", "secondo"});
        t.close();
    }
    WriteSession s;
    s.open(dir.path(), "RIGHE.DB");
    EXPECT_TRUE(s.primaryKeyFields().empty());
    ASSERT_TRUE(s.locate({"Nome"}, {"primo"}));
    s.edit();
    s.setField("Nome", "uno");
    s.post();
    s.append();
    s.setField("Nome", "terzo");
    s.post();
    EXPECT_EQ(s.fieldAsString("Numero"), "8");
    s.commit();

    ParadoxTable t;
    t.open(dir.path(), "righe.db");
    EXPECT_EQ(pxtest::tableRows(t), (std::vector<Row>{{"1", "uno"}, {"7", "secondo"}, {"8", "terzo"}}));
}
