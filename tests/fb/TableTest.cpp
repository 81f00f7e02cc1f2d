// A dataset on one table: ordering by an index, and editing through the
// statements it builds from the primary key or from every column.
#include <gtest/gtest.h>

#include "fb/Error.h"
#include "fb/Table.h"
#include "support/TempDatabase.h"

using namespace fb;

namespace {

// Walks d from first() to eof, joining the named column's text with commas; the cursor is left at
// eof.
std::string column(Dataset& d, const std::string& name) {
    std::string s;
    for (d.first(); !d.eof(); d.next()) s += (s.empty() ? "" : ",") + d.asString(name);
    return s;
}

TEST(Table, OrdersByIndexNameOrIndexFields) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE ART (CODICE INTEGER NOT NULL PRIMARY KEY, GRUPPO INTEGER,\n"
           " NOME VARCHAR(20));\n"
           "CREATE DESCENDING INDEX ART_NOME ON ART (NOME);\n"
           "CREATE INDEX ART_GN ON ART (GRUPPO, NOME);\n"
           "INSERT INTO ART VALUES (1, 2, 'b');\nINSERT INTO ART VALUES (2, 1, 'c');\n"
           "INSERT INTO ART VALUES (3, 2, 'a');");
    Table tb(t.db());
    tb.setTableName("art");
    tb.setIndexName("ART_NOME");
    tb.open();
    // ART_NOME is descending: names c, b, a give codes 2, 1, 3.
    EXPECT_EQ(column(tb, "CODICE"), "2,1,3");
    tb.setIndexName("ART_GN");
    tb.open();
    EXPECT_EQ(tb.orderFields(), (std::vector<std::string>{"GRUPPO", "NOME"}));
    // By GRUPPO then NOME: (1, c), (2, a), (2, b), that is codes 2, 3, 1.
    EXPECT_EQ(column(tb, "CODICE"), "2,3,1");
    tb.setIndexFieldNames("NOME;CODICE");
    tb.open();
    // Names are separated by semicolons; NOME gives a, b, c, codes 3, 1, 2. The key comes from the
    // primary key, not from the order.
    EXPECT_EQ(column(tb, "CODICE"), "3,1,2");
    EXPECT_EQ(tb.keyFields(), std::vector<std::string>{"CODICE"});
    // The field list is cleared so the index name applies, and an index that does not exist makes
    // open throw.
    tb.setIndexFieldNames("");
    tb.setIndexName("MANCA");
    EXPECT_THROW(tb.open(), Error);
}

TEST(Table, EditsByPrimaryKeyAndLeavesComputedColumnsOut) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE R (A INTEGER NOT NULL, B VARCHAR(5) NOT NULL, V INTEGER,\n"
           " NOTE BLOB SUB_TYPE TEXT, DOPPIO COMPUTED BY (V * 2), PRIMARY KEY (A, B));\n"
           "INSERT INTO R (A, B, V) VALUES (1, 'x', 10);\n"
           "INSERT INTO R (A, B, V) VALUES (1, 'y', 20);");
    Transaction tr(t.db());
    Table tb(t.db(), tr);
    tb.setTableName("R");
    tb.setIndexFieldNames("A;B");
    tb.open();
    // The modify statement finds the row by the old values of both key columns.
    EXPECT_EQ(tb.updateSql().modify.back(), "WHERE (\"A\"=:OLD_A AND \"B\"=:OLD_B)");
    // Moves from (1, 'x') to (1, 'y'), the row edited.
    tb.next();
    tb.edit();
    tb.setValue("B", Value("z"));
    tb.setValue("NOTE", Value("àè testo"));
    // DOPPIO is COMPUTED BY, so it takes no value.
    EXPECT_THROW(tb.setValue("DOPPIO", 1), Error);
    tb.post();
    tb.append();
    tb.setValue("A", 2);
    tb.setValue("B", Value("k"));
    tb.post();
    tb.first();
    // first() is (1, 'x'), deleted here; the appended row has no V, listed as '-'.
    tb.remove();
    tr.commit();
    EXPECT_EQ(t.scalar("SELECT LIST(A || B || COALESCE(V, '-') || COALESCE(NOTE, ''), ' ') "
                       "FROM (SELECT * FROM R ORDER BY A)"),
              "1z20àè testo 2k-");
}

TEST(Table, WithoutAKeyEveryColumnFindsOneRowNullsIncluded) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE L (A INTEGER, B VARCHAR(5), D DATE);\n"
           "INSERT INTO L VALUES (1, NULL, '2024-01-02');\n"
           "INSERT INTO L VALUES (1, NULL, '2024-01-02');\n"
           "INSERT INTO L VALUES (2, 'q', NULL);");
    Transaction tr(t.db());
    Table tb(t.db(), tr);
    tb.setTableName("L");
    tb.setIndexFieldNames("A");
    tb.open();
    // L has no primary key, so edits must find a row by every column.
    EXPECT_TRUE(tb.keyFields().empty());
    tb.edit();
    tb.setValue("B", Value("uno"));
    tb.post();  // one of the two identical rows
    // The last row is (2, 'q', NULL); deleting it needs the NULL date matched.
    tb.last();
    tb.remove();
    tr.commit();
    // NULL B sorts before 'uno', so the untouched duplicate comes first.
    EXPECT_EQ(t.scalar("SELECT LIST(A || COALESCE(B, '-'), ',') FROM (SELECT * FROM L ORDER BY A, B)"),
              "1-,1uno");
}

}  // namespace
