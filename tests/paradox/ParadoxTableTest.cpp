// The Paradox table layer on real files in a temporary folder.
#include <fcntl.h>
extern "C" {
#include <paradox.h>
}
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "paradox/ParadoxTable.h"
#include "ParadoxFixtures.h"

namespace fs = std::filesystem;
using px::FieldDef;
using px::FieldType;
using px::ParadoxTable;
using pxtest::fileBytes;
using pxtest::TempFolder;

namespace {

// The company list as the suite keeps it: code and description.
void makeCompanies(const std::string& folder, const std::string& name) {
    // Unkeyed, written in this order. The descriptions mix case, accented first letters and a
    // leading euro sign, for the ordering test.
    ParadoxTable t;
    t.create(folder, name, {{"Codice", FieldType::Alpha, 5}, {"Descrizione", FieldType::Alpha, 40}});
    t.append({"001", "Società Agricola Bèrgamo"});
    t.append({"002", "Zeta Trasporti"});
    t.append({"003", "€uro Caffè & C."});
    t.append({"004", "abete srl"});
    t.append({"005", "Èlite SpA"});
    t.close();
}

// Reads from the current cursor to the end and leaves the cursor at eof, which the caller then
// relies on.
std::vector<std::string> column(ParadoxTable& t, const std::string& field) {
    std::vector<std::string> out;
    for (; !t.eof(); t.next()) out.push_back(t.fieldAsString(field));
    return out;
}

}  // namespace

TEST(ParadoxTable, CompanyListRoundTripWithAccentsAndCaseInsensitiveName) {
    TempFolder dir;
    makeCompanies(dir.path(), "NOMIDIT.DB");
    // The file holds code page 1252, not UTF-8.
    std::string raw = fileBytes(dir.file("NOMIDIT.DB"));
    EXPECT_NE(raw.find("Societ\xE0 Agricola B\xE8rgamo"), std::string::npos);
    EXPECT_NE(raw.find("\x80uro Caff\xE8"), std::string::npos);

    ParadoxTable t;
    // Created as NOMIDIT.DB and opened by a mixed-case name; path() reports the name found on
    // disk.
    t.open(dir.path(), "NomiDit.db");
    EXPECT_EQ(t.path(), dir.file("NOMIDIT.DB"));
    ASSERT_EQ(t.fieldCount(), 2);
    EXPECT_EQ(t.fields()[1].name, "Descrizione");
    EXPECT_EQ(t.fields()[1].type, FieldType::Alpha);
    EXPECT_EQ(t.fields()[1].size, 40);
    // fieldIndex ignores case and returns -1 for an unknown name, while fieldAsString throws for
    // one.
    EXPECT_EQ(t.fieldIndex("DESCRIZIONE"), 1);
    EXPECT_EQ(t.fieldIndex("Nome"), -1);
    EXPECT_EQ(t.recordCount(), 5);
    // Created without a key count, so there are no key fields.
    EXPECT_TRUE(t.primaryKeyFields().empty());

    // Without an order, records come in append order.
    EXPECT_EQ(column(t, "Descrizione"),
              (std::vector<std::string>{"Società Agricola Bèrgamo", "Zeta Trasporti",
                                        "€uro Caffè & C.", "abete srl", "Èlite SpA"}));
    // column left the cursor at eof, where reading a field throws.
    EXPECT_THROW(t.fieldAsString("Descrizione"), px::Error);  // at end

    // In the order of "Descrizione": letters regardless of case and accents.
    t.setOrder({"Descrizione"});
    // Sorted as abete, Èlite, Società, Zeta, €uro: È sorts with E, case is ignored, and the euro
    // sign comes after the letters. Those rows carry the codes 004, 005, 001, 002, 003.
    EXPECT_EQ(column(t, "Codice"), (std::vector<std::string>{"004", "005", "001", "002", "003"}));
    // An empty order returns to record order, with the cursor on the first record.
    t.setOrder({});
    EXPECT_EQ(t.fieldAsString(0), "001");
    EXPECT_THROW(t.fieldAsString("Ragione Sociale"), px::Error);
}

TEST(ParadoxTable, ValuesOfEveryTypeAsTextAndNull) {
    struct Case {
        FieldDef field;
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"Testo", FieldType::Alpha, 10}, "più lungo di dieci", "più lungo "},
        {{"Breve", FieldType::Short}, "-123", "-123"},
        {{"Lungo", FieldType::Long}, "2000000000", "2000000000"},
        {{"Numero", FieldType::Number}, "1234,5", "1234.5"},
        {{"Valuta", FieldType::Currency}, "-0.25", "-0.25"},
        {{"Data", FieldType::Date}, "29/02/2024", "2024-02-29"},
        {{"DataIso", FieldType::Date}, "1899-01-01", "1899-01-01"},
        {{"Ora", FieldType::Time}, "13:45:30", "13:45:30"},
        {{"Istante", FieldType::Timestamp}, "2024-03-15 08:05:09", "2024-03-15 08:05:09"},
        {{"Flag", FieldType::Logical}, "S", "True"},
        {{"NoFlag", FieldType::Logical}, "false", "False"},
        {{"Importo", FieldType::Bcd, 2}, "-12,5", "-12.50"},
        {{"Nota", FieldType::Memo, 20}, "nota breve è", "nota breve è"},
        {{"Grezzo", FieldType::Bytes, 3}, "abc", "abc"},
    };
    std::vector<FieldDef> defs;
    std::vector<std::string> row;
    for (const auto& c : cases) {
        defs.push_back(c.field);
        row.push_back(c.input);
    }
    // The counter is not in cases, so row has one value fewer than defs, and append leaves the
    // missing field to be numbered.
    defs.push_back({"Numeratore", FieldType::AutoInc});
    TempFolder dir;
    {
        ParadoxTable t;
        t.create(dir.path(), "tipi.db", defs);
        t.append(row);
        t.append({});  // every value null; the counter is numbered
        t.append({});
        t.close();
    }
    ParadoxTable t;
    t.open(dir.path(), "TIPI.DB");
    ASSERT_EQ(t.fieldCount(), static_cast<int>(defs.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].field.name);
        EXPECT_EQ(t.fields()[i].type, cases[i].field.type);
        // Types given without a size must read back with the FieldDef's default size.
        EXPECT_EQ(t.fields()[i].size, cases[i].field.size);
        EXPECT_FALSE(t.isNull(static_cast<int>(i)));
        EXPECT_EQ(t.fieldAsString(static_cast<int>(i)), cases[i].expected);
    }
    // fieldAsDouble returns an optional: a number for a numeric field, and no value for the Alpha
    // field 0 instead of throwing.
    EXPECT_EQ(t.fieldAsDouble(3), 1234.5);
    EXPECT_EQ(t.fieldAsInteger(1), -123);
    EXPECT_FALSE(t.fieldAsDouble(0).has_value());
    t.next();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].field.name);
        EXPECT_TRUE(t.isNull(static_cast<int>(i)));
        EXPECT_EQ(t.fieldAsString(static_cast<int>(i)), "");
    }
    // The second record is numbered 2. first() goes back to the record from row, which got 1.
    EXPECT_EQ(t.fieldAsString("Numeratore"), "2");
    t.first();
    EXPECT_EQ(t.fieldAsString("Numeratore"), "1");
}

TEST(ParadoxTable, AppendRejectsTextsThatAreNoValueOfTheField) {
    // Each text is out of the field's type or range: 40000 exceeds a Short's 32767, 1.5 is no
    // Long, 31 February is no date.
    const std::vector<std::pair<FieldDef, std::string>> cases = {
        {{"Breve", FieldType::Short}, "abc"},
        {{"Breve", FieldType::Short}, "40000"},
        {{"Lungo", FieldType::Long}, "1.5"},
        {{"Data", FieldType::Date}, "31/02/2024"},
        {{"Ora", FieldType::Time}, "25:00"},
        {{"Flag", FieldType::Logical}, "forse"},
        {{"Importo", FieldType::Bcd, 2}, "12a"},
        {{"Importo", FieldType::Bcd, 30}, "123"},  // 2 integer digits at most
    };
    TempFolder dir;
    for (const auto& [field, text] : cases) {
        SCOPED_TRACE(field.name + " <- " + text);
        ParadoxTable t;
        // The same file name in every case: each ParadoxTable closes at the end of its iteration,
        // and create then replaces the table.
        t.create(dir.path(), "errori.db", {field});
        try {
            t.append({text});
            ADD_FAILURE() << "no error";
        } catch (const px::Error& e) {
            EXPECT_NE(std::string(e.what()).find(field.name), std::string::npos) << e.what();
        }
        // A refused append leaves no record behind.
        EXPECT_EQ(t.recordCount(), 0);
    }
}

TEST(ParadoxTable, FindKeyOnOneAndSeveralFields) {
    TempFolder dir;
    {
        ParadoxTable t;
        t.create(dir.path(), "righe.db",
                 {{"Anno", FieldType::Short}, {"Codice", FieldType::Alpha, 10},
                  {"Data", FieldType::Date}, {"Importo", FieldType::Number}});
        t.append({"2024", "B", "2024-01-10", "7"});
        t.append({"2023", "A", "2023-05-01", "1.5"});
        t.append({"2024", "A", "2024-02-01", "3"});
        t.append({"2023", "b", "", "2"});
        t.close();
    }
    ParadoxTable t;
    t.open(dir.path(), "righe.db");

    // Exact and case-sensitive on text; by value on numbers and dates.
    EXPECT_TRUE(t.findKey("Codice", "b"));
    EXPECT_EQ(t.recordNumber(), 3);
    // Compared as numbers, so "7,0" equals the stored 7 of record 0.
    EXPECT_TRUE(t.findKey("Importo", "7,0"));
    EXPECT_EQ(t.recordNumber(), 0);
    // The input date 01/02/2024 equals record 2's 2024-02-01.
    EXPECT_TRUE(t.findKey("Data", "01/02/2024"));
    EXPECT_EQ(t.recordNumber(), 2);

    // Not found: false, the cursor stays where it was.
    EXPECT_FALSE(t.findKey("Codice", "C"));
    // Text that is no number is a miss, returning false rather than throwing.
    EXPECT_FALSE(t.findKey("Importo", "sette"));
    EXPECT_EQ(t.recordNumber(), 2);

    // Several fields; after a hit the cursor goes on in key order.
    EXPECT_TRUE(t.findKeys({"Anno", "Codice"}, {"2023", "b"}));
    EXPECT_EQ(t.recordNumber(), 3);
    t.next();
    EXPECT_EQ(t.fieldAsString("Anno") + t.fieldAsString("Codice"), "2024A");
    t.next();
    EXPECT_EQ(t.fieldAsString("Anno") + t.fieldAsString("Codice"), "2024B");
    t.next();
    EXPECT_TRUE(t.eof());
    // Case counts here too: there is no 2024 row with "a".
    EXPECT_FALSE(t.findKeys({"Anno", "Codice"}, {"2024", "a"}));
    // Fewer values than fields, or an unknown field, throw px::Error.
    EXPECT_THROW(t.findKeys({"Anno", "Codice"}, {"2024"}), px::Error);
    EXPECT_THROW(t.findKey("Ragione Sociale", "x"), px::Error);

    // A null key field is found by an empty value.
    EXPECT_TRUE(t.findKey("Data", ""));
    EXPECT_EQ(t.recordNumber(), 3);
}

TEST(ParadoxTable, ManyRecordsAcrossBlocksReadInOrderAndFound) {
    TempFolder dir;
    const int n = 20000;
    {
        ParadoxTable t;
        t.create(dir.path(), "grande.db",
                 {{"Numero", FieldType::Long}, {"Nome", FieldType::Alpha, 30}});
        for (int i = 0; i < n; ++i) {
            // Names in reverse of the numbering.
            char name[32];
            std::snprintf(name, sizeof name, "nome %06d", n - i);
            t.append({std::to_string(i), name});
        }
        t.close();
    }
    ParadoxTable t;
    t.open(dir.path(), "grande.db");
    ASSERT_EQ(t.recordCount(), n);
    long long sum = 0;
    int count = 0;
    // The sum of 0 to n - 1 is n(n - 1)/2 = 199990000. It is kept in long long.
    for (; !t.eof(); t.next(), ++count) sum += *t.fieldAsInteger(0);
    EXPECT_EQ(count, n);
    EXPECT_EQ(sum, static_cast<long long>(n) * (n - 1) / 2);

    t.setOrder({"Nome"});
    // Names run from n - i, so the smallest, "nome 000001", belongs to i = n - 1 = 19999. It comes
    // first in Nome order.
    EXPECT_EQ(t.fieldAsString("Numero"), std::to_string(n - 1));
    ASSERT_TRUE(t.findKey("Nome", "nome 000001"));
    EXPECT_EQ(t.fieldAsString("Numero"), std::to_string(n - 1));
    ASSERT_TRUE(t.findKey("Numero", "12345"));
    // Number 12345 was given name n - 12345 = 7655.
    EXPECT_EQ(t.fieldAsString("Nome"), "nome 007655");
    // Numbers run from 0 to n - 1, so n is not found.
    EXPECT_FALSE(t.findKey("Numero", std::to_string(n)));
}

TEST(ParadoxTable, MemoLongerThanTheRecordPartIsReadFromTheMemoFile) {
    TempFolder dir;
    // One value shares a block with others, the other fills blocks alone.
    const std::vector<std::string> texts = {std::string(300, 'x'), std::string(5000, 'y') + "z"};
    {
        // Written by pxlib directly, as another program would.
        pxdoc_t* doc = PX_new();
        auto* f = static_cast<pxfield_t*>(doc->malloc(doc, 2 * sizeof(pxfield_t), "test"));
        f[0] = {PX_strdup(doc, "Id"), pxfLong, 4, 0};
        f[1] = {PX_strdup(doc, "Nota"), pxfMemoBLOb, 20, 0};
        ASSERT_EQ(PX_create_file(doc, f, 2, dir.file("memo.db").c_str(), pxfFileTypNonIndexDB), 0);
        PX_set_parameter(doc, "tablename", "memo.db");
        ASSERT_EQ(PX_set_blob_file(doc, dir.file("MEMO.MB").c_str()), 0);
        for (int i = 0; i < 2; ++i) {
            // Zeroed, so the bytes pxlib does not set are zero.
            std::vector<char> rec(PX_get_recordsize(doc), '\0');
            PX_put_data_long(doc, rec.data(), 4, i);
            ASSERT_GE(PX_put_data_blob(doc, rec.data() + 4, 20, const_cast<char*>(texts[i].data()),
                                       static_cast<int>(texts[i].size())), 0);
            PX_put_recordn(doc, rec.data(), i);
        }
        PX_close(doc);
        PX_delete(doc);
    }
    ParadoxTable t;
    t.open(dir.path(), "memo.db");
    EXPECT_EQ(t.fields()[1].type, FieldType::Memo);
    // The layer reports size 10 for the memo field pxlib was given with 20.
    EXPECT_EQ(t.fields()[1].size, 10);
    EXPECT_EQ(t.fieldAsString("Nota"), texts[0]);
    t.next();
    EXPECT_EQ(t.fieldAsString("Nota"), texts[1]);
}

TEST(ParadoxTable, BusyWhileAnotherOpenHoldsTheLock) {
    TempFolder dir;
    makeCompanies(dir.path(), "NomiDit.db");
    const std::string path = dir.file("NomiDit.db");

    // A writer elsewhere: an exclusive lock on another open file description.
    int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // A lock owned by an open file description conflicts with the layer's own opens in this same
    // process, which a classic per-process lock would not. Zeroed l_start and l_len cover the
    // whole file.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    ParadoxTable t;
    EXPECT_THROW(t.open(dir.path(), "nomidit.db"), px::BusyError);
    // A refused open leaves the table closed.
    EXPECT_FALSE(t.isOpen());
    ::close(fd);
    // Closing the descriptor drops its lock.
    EXPECT_NO_THROW(t.open(dir.path(), "nomidit.db"));

    // Readers share the table; a writer waits for all of them.
    ParadoxTable reader;
    EXPECT_NO_THROW(reader.open(dir.path(), "NomiDit.db"));
    ParadoxTable writer;
    // Exclusive access is refused while the two readers hold the table, and so is create below.
    EXPECT_THROW(writer.open(dir.path(), "NomiDit.db", ParadoxTable::Access::Exclusive),
                 px::BusyError);
    EXPECT_THROW(writer.create(dir.path(), "NomiDit.db", {{"X", FieldType::Short}}), px::BusyError);
    t.close();
    reader.close();
    writer.open(dir.path(), "NomiDit.db", ParadoxTable::Access::Exclusive);
    // While the writer holds the table, readers are refused in turn.
    EXPECT_THROW(reader.open(dir.path(), "NomiDit.db"), px::BusyError);
    writer.append({"006", "Nuova"});
    writer.close();
    reader.open(dir.path(), "NomiDit.db");
    // 5 rows plus the 1 appended show the refused create truncated nothing.
    EXPECT_EQ(reader.recordCount(), 6);  // the refused create emptied nothing
}

TEST(ParadoxTable, BusyWhileAnotherProcessHoldsAClassicLock) {
    TempFolder dir;
    makeCompanies(dir.path(), "NomiDit.db");
    const std::string path = dir.file("NomiDit.db");
    int ready[2];
    // The child reports through the pipe whether it took the lock, so the parent tries only once
    // the lock is held.
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = ::open(path.c_str(), O_RDWR);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        // A classic fcntl lock is per process and does not conflict with the same process's locks,
        // hence a child process.
        char ok = (fd >= 0 && fcntl(fd, F_SETLK, &fl) == 0) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    ParadoxTable t;
    EXPECT_THROW(t.open(dir.path(), "NomiDit.db"), px::BusyError);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_NO_THROW(t.open(dir.path(), "NomiDit.db"));
}

TEST(ParadoxTable, MissingOrDamagedTableIsAnErrorNotBusy) {
    TempFolder dir;
    ParadoxTable t;
    // Each case must throw px::Error naming the table, not BusyError, and leave the table closed.
    auto expectPlainError = [&](const std::string& folder, const std::string& name) {
        SCOPED_TRACE(folder + " " + name);
        try {
            t.open(folder, name);
            ADD_FAILURE() << "opened";
        } catch (const px::BusyError&) {
            ADD_FAILURE() << "busy";
        } catch (const px::Error& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
        EXPECT_FALSE(t.isOpen());
    };
    expectPlainError(dir.path(), "NomiDit.db");
    // A folder that does not exist.
    expectPlainError(dir.file("manca"), "NomiDit.db");
    // A text file whose bytes are no Paradox header.
    std::ofstream(dir.file("rotta.db")) << "questa non è una tabella";
    expectPlainError(dir.path(), "rotta.db");
    // Moving the cursor on a table that is not open throws.
    EXPECT_THROW(t.first(), px::Error);
}
