// The buffered dataset: fetching on demand, navigation, bookmarks, field
// definitions, the compact row store and editing through update statements.
#include <gtest/gtest.h>

#include "fb/Dataset.h"
#include "fb/Error.h"
#include "support/TempDatabase.h"

using namespace fb;

namespace {

// Ten rows CODICE 1..10, NOME "n1".."n10".
void tenRows(qgtest::TempDatabase& t) {
    // The primary key on CODICE is what the update statements below use to find a row; NOTE is a
    // text blob so that blob posting is covered.
    t.exec("CREATE TABLE T (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40),\n"
           " PREZZO NUMERIC(15,2), NOTE BLOB SUB_TYPE TEXT);");
    t.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 10) DO BEGIN\n"
           " INSERT INTO T (CODICE, NOME) VALUES (:I, 'n' || :I); I = I + 1; END END;");
}

// The modify, insert and delete texts in the shape the system builds them.
UpdateSql updateSqlOfT() {
    // Each string is one piece of the statement. A parameter named like a field takes the buffer's
    // current value; an OLD_ parameter takes the value from before the edit.
    UpdateSql u;
    u.modify = {"UPDATE \"T\"", "SET", "CODICE=:CODICE,", "NOME=:NOME,", "PREZZO=:PREZZO,",
                "NOTE=:NOTE", "WHERE (CODICE=:OLD_CODICE)"};
    u.insert = {"INSERT INTO \"T\"", "(", "CODICE,", "NOME,", "PREZZO,", "NOTE", ")",
                "VALUES", "(", ":CODICE,", ":NOME,", ":PREZZO,", ":NOTE", ")"};
    u.remove = {"DELETE FROM \"T\"", "WHERE (CODICE=:OLD_CODICE)"};
    return u;
}

int64_t codice(const Dataset& d) { return d.asInt64("CODICE"); }

TEST(Dataset, FetchesOnDemandAndNavigates) {
    qgtest::TempDatabase t;
    tenRows(t);
    Dataset d(t.db());
    d.setSql("SELECT CODICE, NOME FROM T ORDER BY CODICE");
    d.open();
    // Open fetches the first row only: existence tests rely on it.
    EXPECT_EQ(d.recordCount(), 1);
    EXPECT_TRUE(d.bof());
    EXPECT_FALSE(d.eof());
    EXPECT_EQ(codice(d), 1);

    EXPECT_TRUE(d.next());
    EXPECT_TRUE(d.next());
    // recordCount counts only the rows fetched so far: the first row plus two from next.
    EXPECT_EQ(d.recordCount(), 3);
    // moveBy returns the steps it actually took. From recNo 3, three steps fetch rows up to recNo
    // 6.
    EXPECT_EQ(d.moveBy(3), 3);
    EXPECT_EQ(d.recNo(), 6);
    EXPECT_EQ(d.recordCount(), 6);
    EXPECT_TRUE(d.prior());
    EXPECT_EQ(codice(d), 5);
    const Bookmark five = d.bookmark();

    // A grid reads rows without moving, fetching what it shows first.
    EXPECT_THROW(d.rowValue(7, 0), Error);
    EXPECT_TRUE(d.fetchTo(8));
    EXPECT_EQ(d.rowValue(7, 0).asInt64(), 8);
    EXPECT_EQ(d.rowValue(7, 1).asString(), "n8");
    EXPECT_EQ(codice(d), 5);

    // last fetches everything that remains. eof is already true while the cursor stands on the
    // last row.
    d.last();
    EXPECT_EQ(d.recordCount(), 10);
    EXPECT_TRUE(d.eof());
    EXPECT_EQ(codice(d), 10);
    EXPECT_FALSE(d.next());
    EXPECT_EQ(codice(d), 10);  // the last row stays current

    // Moves are clamped at the ends. From recNo 10 only 9 steps back are possible, so -20 returns
    // -9; a further -1 from the first row returns 0.
    EXPECT_EQ(d.moveBy(-20), -9);
    EXPECT_TRUE(d.bof());
    EXPECT_EQ(codice(d), 1);
    EXPECT_EQ(d.moveBy(-1), 0);

    d.gotoBookmark(five);
    EXPECT_EQ(codice(d), 5);
    EXPECT_FALSE(d.bof() || d.eof());

    d.close();
    EXPECT_THROW(d.next(), Error);
    // After close the dataset can take new SQL and parameters. A query with no rows leaves bof,
    // eof and isEmpty all true.
    d.setSql("SELECT CODICE FROM T WHERE CODICE > :M");
    d.param("M").setInt(100);
    d.open();
    EXPECT_EQ(d.recordCount(), 0);
    EXPECT_TRUE(d.eof() && d.bof() && d.isEmpty());
    EXPECT_FALSE(d.next());
}

TEST(Dataset, QueryParametersByNameInAnyCaseWithText) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE P (CODICE INTEGER, NOME VARCHAR(20));\n"
           "INSERT INTO P VALUES (1, 'PerchÃ© sÃ¬');\nINSERT INTO P VALUES (2, 'plain');\n"
           "INSERT INTO P VALUES (3, 'plain');");
    Dataset d(t.db());
    // Parameter names differ in case between the SQL and the param calls below, which shows that
    // lookup ignores case.
    d.setSql("SELECT CODICE FROM P WHERE (NOME = :Nome OR NOME = :ALTRO) AND CODICE <= :max\n"
             " AND CODICE >= :MIN ORDER BY CODICE");
    d.param("nome").setString("PerchÃ© sÃ¬");  // converted to WIN1252
    d.param("Altro").setString("plain");                 // ASCII: passed as it is
    d.param("MAX").setInt(2);
    d.param("min").setInt(1);
    d.open();
    d.fetchAll();
    // Rows 2 and 3 both match 'plain', but CODICE <= 2 keeps only rows 1 and 2.
    EXPECT_EQ(d.recordCount(), 2);
    EXPECT_EQ(codice(d), 1);
    // An unknown parameter name throws rather than creating a new parameter.
    EXPECT_THROW(d.param("MANCA"), Error);
}

TEST(Dataset, UnidirectionalKeepsOneRowAndCountsThemAll) {
    qgtest::TempDatabase t;
    tenRows(t);
    Dataset d(t.db());
    d.setUnidirectional(true);
    d.setSql("SELECT CODICE FROM T ORDER BY CODICE");
    d.open();
    int64_t sum = 0;
    // The values 1 to 10 sum to 55. Only the current row is kept, yet recordCount and recNo still
    // reach 10.
    for (; !d.eof(); d.next()) sum += codice(d);
    EXPECT_EQ(sum, 55);
    EXPECT_EQ(d.recordCount(), 10);
    EXPECT_EQ(d.recNo(), 10);
    // Earlier rows are gone, so moving back or reading by index throws.
    EXPECT_THROW(d.prior(), Error);
    EXPECT_THROW(d.rowValue(3, 0), Error);
}

TEST(Dataset, FieldDefinitionsFromTheServerAndTheCatalogue) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE XX (CODICE INTEGER NOT NULL, NOME VARCHAR(40) NOT NULL,\n"
           " PREZZO NUMERIC(15,2), Q NUMERIC(4,1), D DATE, DOPPIO COMPUTED BY (CODICE * 2));\n"
           "CREATE TABLE A (CODICE INTEGER, DESCR CHAR(10));\n"
           "INSERT INTO XX (CODICE, NOME) VALUES (1, 'uno');\n"
           "INSERT INTO A VALUES (7, 'sette');");
    Dataset d(t.db());
    // Each table has one row, so the join on 1 = 1 yields exactly one row.
    d.setSql("SELECT XX.CODICE, A.CODICE, XX.NOME, XX.PREZZO, XX.Q, XX.D, XX.DOPPIO, A.DESCR,\n"
             " XX.CODICE + 1 AS PIU FROM XX JOIN A ON 1 = 1");
    d.open();
    ASSERT_EQ(d.fieldCount(), 9);
    const auto& f = d.fieldDefs();
    EXPECT_EQ(f[0].name, "CODICE");
    // A repeated name gets a _1 suffix, while relation and field still name the column it came
    // from.
    EXPECT_EQ(f[1].name, "CODICE_1");
    EXPECT_EQ(f[1].relation, "A");
    EXPECT_EQ(f[1].field, "CODICE");
    EXPECT_TRUE(f[0].required);
    EXPECT_FALSE(f[1].required);
    EXPECT_TRUE(f[2].required);
    EXPECT_EQ(f[2].size, 40);
    EXPECT_EQ(f[2].type.kind, fb::Kind::Varchar);
    EXPECT_EQ(f[3].precision, 15);
    // The field definition holds the scale as a negative number, the way the server reports it,
    // while the column type holds it as positive.
    EXPECT_EQ(f[3].scale, -2);
    EXPECT_EQ(f[3].type.scale, 2);
    EXPECT_EQ(f[4].precision, 4);
    EXPECT_EQ(f[5].type.kind, fb::Kind::Date);
    EXPECT_TRUE(f[6].computed);
    EXPECT_EQ(f[7].size, 10);
    EXPECT_EQ(f[8].name, "PIU");
    // An expression column has no source relation, so relation is empty.
    EXPECT_TRUE(f[8].relation.empty());
    EXPECT_EQ(f[2].displayLabel, "NOME");
    EXPECT_EQ(f[2].displayWidth, 40);

    // Field lookup by name ignores case and uses the suffixed name.
    EXPECT_EQ(d.asInt64("codice_1"), 7);
    EXPECT_EQ(d.asString("DESCR"), "sette     ");  // CHAR keeps its width
    EXPECT_TRUE(d.isNull("PREZZO"));
    // A null field reads as an empty string.
    EXPECT_EQ(d.asString("PREZZO"), "");
    EXPECT_THROW(d.value("MANCA"), Error);

    // Display order can be changed without touching the field indexes.
    d.setFieldPosition(8, 0);
    EXPECT_EQ(d.displayOrder().front(), 8);
    EXPECT_EQ(d.fieldPosition(0), 1);
    EXPECT_EQ(d.fieldDefs()[0].name, "CODICE");
}

// Every type the row store packs reads back as the statement gives it.
class DatasetTypes : public ::testing::TestWithParam<const char*> {};

TEST_P(DatasetTypes, RowStoreGivesWhatTheStatementGives) {
    qgtest::TempDatabase t(GetParam());
    t.exec(
        "CREATE TABLE TY (S SMALLINT, I INTEGER, B BIGINT, N41 NUMERIC(4,1), N92 NUMERIC(9,2),\n"
        " N184 NUMERIC(18,4), F FLOAT, DP DOUBLE PRECISION, D DATE, TM TIME, TS TIMESTAMP,\n"
        " C CHAR(6), V VARCHAR(30), BO BOOLEAN, O CHAR(4) CHARACTER SET OCTETS,\n"
        " BT BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE BINARY);\n"
        "INSERT INTO TY VALUES (-32768, 2147483647, -9223372036854775807, -999.9, 1234567.89,\n"
        " -12345678901234.5678, 1.5, -2.25e300, '1858-11-16', '23:59:59.9999',\n"
        " '2024-02-29 12:34:56.0001', 'àè ', 'Perché € ok  ', TRUE, x'00FF2000',\n"
        " 'testo lungo àèìòù', x'000102');\n"
        "INSERT INTO TY (I) VALUES (0);\n"
        "INSERT INTO TY VALUES (1, -1, 0, 0.1, -0.01, 0.0001, 0, 0, '9999-12-31', '00:00:00',\n"
        " '0001-01-01 00:00:00', '', '', FALSE, x'20202020', '', x'');");
    const char* sql = "SELECT * FROM TY ORDER BY I DESC";
    Dataset d(t.db());
    d.setSql(sql);
    d.open();
    d.fetchAll();
    ASSERT_EQ(d.recordCount(), 3);

    Statement st(t.db());
    st.setSql(sql);
    int row = 0;
    // Each cell from the dataset's row store must equal what the same statement gives when read
    // directly.
    for (st.execute(); !st.eof(); st.next(), ++row)
        for (int c = 0; c < st.fieldCount(); ++c)
            EXPECT_EQ(d.rowValue(row, c), st.field(c).value())
                << GetParam() << " row " << row << " " << st.fieldInfo(c).name << ": "
                << d.rowValue(row, c).asString() << " / " << st.field(c).asString();
    EXPECT_EQ(row, 3);
    d.first();
    EXPECT_EQ(d.asString("BT"), "testo lungo àèìòù");
    // -12345678901234.5678 at scale 4 is held as -123456789012345678.
    EXPECT_EQ(d.asDecimal("N184"), (Decimal{-123456789012345678, 4}));
    EXPECT_EQ(d.value("N41"), Value(Decimal{-9999, 1}));
}

// The whole suite runs once per database character set.
INSTANTIATE_TEST_SUITE_P(Charsets, DatasetTypes, ::testing::Values("WIN1252", "UTF8"));

TEST(Dataset, EditsArePostedCommittedAndSeenByAnotherAttachment) {
    qgtest::TempDatabase t;
    tenRows(t);
    Transaction tr(t.db());
    Dataset d(t.db(), tr);
    d.setSql("SELECT CODICE, NOME, PREZZO, NOTE FROM T ORDER BY CODICE");
    d.updateSql() = updateSqlOfT();
    d.open();
    // Rows changed by this transaction could come again from a cursor still
    // walking the key's index: read them all first.
    d.fetchAll();
    // moveTo takes a zero-based index, so these bookmarks mark CODICE 2 and CODICE 6.
    d.moveTo(1);
    const Bookmark two = d.bookmark();
    d.moveTo(5);
    const Bookmark six = d.bookmark();

    // Change the key itself: the WHERE finds the row by its old value.
    d.moveTo(1);
    d.edit();
    // Values given as text are converted to the field's kind, so "12.5" is held as Decimal{1250,
    // 2}.
    d.setValue("CODICE", Value("20"));
    d.setValue("PREZZO", Value("12.5"));
    d.setValue("NOTE", Value("una nota\ncon l'a capo"));
    EXPECT_EQ(d.value("PREZZO"), Value(Decimal{1250, 2}));  // in the field's own kind
    d.post();
    EXPECT_EQ(d.state(), Dataset::State::Browse);
    EXPECT_EQ(codice(d), 20);
    EXPECT_EQ(d.asString("NOME"), "n2");  // untouched
    EXPECT_EQ(d.asDecimal("PREZZO"), (Decimal{1250, 2}));
    // commitRetaining commits the work while the transaction stays usable, so the dataset stays
    // open.
    tr.commitRetaining();

    // Insert before the current row, append at the end, delete one.
    d.moveTo(3);
    // insert places the new row at the current index 3 and pushes CODICE 4 to index 4.
    d.insert();
    d.setValue("CODICE", 100);
    d.setValue("NOME", Value("nuovo"));
    d.post();
    EXPECT_EQ(d.currentRow(), 3);
    EXPECT_EQ(d.recordCount(), 11);
    EXPECT_EQ(d.rowValue(4, 0).asInt64(), 4);
    d.append();
    EXPECT_EQ(d.recordCount(), 11);  // until posted
    d.setValue("CODICE", 200);
    d.post();
    EXPECT_EQ(d.currentRow(), 11);
    d.moveTo(0);
    // By now there are 12 rows. Deleting index 0 (CODICE 1) leaves 11, and the next row, CODICE
    // 20, becomes current.
    d.remove();
    EXPECT_EQ(codice(d), 20);
    EXPECT_EQ(d.recordCount(), 11);
    tr.commitRetaining();

    // Bookmarks follow their rows across inserts and deletes before them.
    d.gotoBookmark(six);
    EXPECT_EQ(codice(d), 6);
    d.gotoBookmark(two);
    EXPECT_EQ(codice(d), 20);

    // A separate attachment sees only committed data: 1 was deleted and 2 became 20.
    auto other = t.attachAgain();
    Transaction rtr(*other);
    Statement s(*other, rtr);
    s.setSql("SELECT LIST(CODICE, ',') FROM (SELECT CODICE FROM T ORDER BY CODICE)");
    s.execute();
    EXPECT_EQ(s.field(0).asString(), "3,4,5,6,7,8,9,10,20,100,200");
    s.setSql("SELECT NOME, PREZZO, NOTE FROM T WHERE CODICE = 20");
    s.execute();
    EXPECT_EQ(s.field(0).asString(), "n2");
    EXPECT_EQ(s.field(1).asString(), "12.50");
    EXPECT_EQ(s.field(2).asString(), "una nota\ncon l'a capo");
    rtr.commit();

    // The dataset's blob value comes from the posted text, not from an old id.
    d.gotoBookmark(two);
    EXPECT_EQ(d.asString("NOTE"), "una nota\ncon l'a capo");
}

TEST(Dataset, AFailedPostKeepsTheBufferAndNoWork) {
    qgtest::TempDatabase t;
    tenRows(t);
    Transaction tr(t.db());
    Dataset d(t.db(), tr);
    d.setSql("SELECT CODICE, NOME, PREZZO, NOTE FROM T ORDER BY CODICE");
    d.updateSql() = updateSqlOfT();
    d.open();
    d.append();
    // CODICE 3 already exists, so the insert fails on the primary key.
    d.setValue("CODICE", 3);  // duplicate key
    d.setValue("NOME", Value("doppione"));
    try {
        d.post();
        FAIL() << "a duplicate key was posted";
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("PRIMARY"), std::string::npos) << e.text();
    }
    // After the failure the dataset stays in Insert with the typed values, and no row was added,
    // so posting again with a new key works.
    EXPECT_EQ(d.state(), Dataset::State::Insert);
    EXPECT_EQ(d.asString("NOME"), "doppione");
    EXPECT_EQ(d.recordCount(), 10);
    d.setValue("CODICE", 11);
    d.post();
    EXPECT_EQ(d.recordCount(), 11);

    // The same for a modify; cancel gives the row back as it was.
    d.first();
    d.edit();
    // Key 2 already belongs to another row, so this modify fails and the edit stays open.
    d.setValue("CODICE", 2);
    d.setNull("NOME");
    EXPECT_THROW(d.post(), Error);
    EXPECT_EQ(d.state(), Dataset::State::Edit);
    EXPECT_TRUE(d.isNull("NOME"));
    d.cancel();
    EXPECT_EQ(d.asString("NOME"), "n1");
    EXPECT_EQ(codice(d), 1);

    // Moving while editing posts first.
    d.edit();
    d.setNull("NOME");
    // Moving posts the pending NULL. After commit, that row and the appended CODICE 11 make the
    // count 2.
    d.next();
    EXPECT_EQ(d.state(), Dataset::State::Browse);
    tr.commit();
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM T WHERE NOME IS NULL OR CODICE = 11"), "2");

    Dataset ro(t.db());
    ro.setSql("SELECT * FROM T");
    ro.open();
    // Without update statements the dataset refuses to enter edit.
    EXPECT_THROW(ro.edit(), Error);  // no update statements: read-only
}

}  // namespace

namespace {

// A modify or delete whose WHERE meets two rows fails before the buffered rows change;
// the statement's work is left for the caller to roll back.
TEST(Dataset, SingleRowChangesRefuseAStatementThatMeetsSeveralRows) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE G (GRUPPO INTEGER, V INTEGER);\n"
           "INSERT INTO G VALUES (1, 10);\n"
           "INSERT INTO G VALUES (1, 20);\n");
    Transaction tr(t.db());
    Dataset d(t.db(), tr);
    d.setSql("SELECT GRUPPO, V FROM G ORDER BY V");
    d.open();
    d.fetchAll();
    // Both rows have GRUPPO 1, so each statement's WHERE meets two rows.
    d.updateSql().modify = {"UPDATE G SET V = :V WHERE GRUPPO = :OLD_GRUPPO"};
    d.updateSql().remove = {"DELETE FROM G WHERE GRUPPO = :OLD_GRUPPO"};
    d.setSingleRowChanges(true);
    d.edit();
    d.setValue("V", Value(int64_t(5)));
    // With single-row changes on, the post throws and the edit stays open; the buffered row keeps
    // V 10.
    EXPECT_THROW(d.post(), Error);
    EXPECT_EQ(d.state(), Dataset::State::Edit);
    d.cancel();
    // The statement's work on the server is rolled back here by the caller, not by the dataset.
    tr.rollback();
    EXPECT_EQ(d.rowValue(0, 1).asInt64(), 10);
    // The delete is refused in the same way, and both buffered rows remain.
    EXPECT_THROW(d.remove(), Error);
    EXPECT_EQ(d.recordCount(), 2);
    tr.rollback();
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM G WHERE V IN (10, 20)"), "2");
}

}  // namespace
