// Statements, parameters, transactions and errors of the client layer.
#include <gtest/gtest.h>
#include <ibase.h>

#include "fb/Error.h"
#include "fb/TransactionOptions.h"
#include "support/TempDatabase.h"

using namespace fb;

namespace {

TEST(Transaction, StoredMasksGiveTheirOptions) {
    using O = TransactionOptions;
    // 132 is 4 + 128, bits 2 and 7; this mask must give exactly the options of
    // concurrencyNoWait().
    EXPECT_EQ(O::fromMask(132), O::concurrencyNoWait());
    EXPECT_EQ(O::fromMask((1u << 1) | (1u << 20)), O::consistency().noAutoUndo());
    EXPECT_EQ(O::fromMask(1), O{});  // bit 0 selects nothing: the server's default
    EXPECT_EQ(O::fromMask((1u << 15) | (1u << 17) | (1u << 8)), O::reading());
}

TEST(Transaction, NowaitUpdateOfAHeldRowFailsAtOnce) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER);\n"
           "INSERT INTO R VALUES (1, 0);");
    // holder updates the row and stays open, so the row is held until the rollbacks at the end;
    // its mask 132 maps to concurrencyNoWait() in the test above.
    Transaction holder(t.db(), TransactionOptions::fromMask(132));
    Statement a(t.db(), holder);
    a.setSql("UPDATE R SET V = 1 WHERE ID = 1");
    a.execute();

    auto other = t.attachAgain();
    // A second attachment with its own no-wait transaction tries the same row, so execute must
    // throw at once instead of waiting.
    Transaction nowait(*other, fb::TransactionOptions::concurrencyNoWait());
    Statement b(*other, nowait);
    b.setSql("UPDATE R SET V = 2 WHERE ID = 1");
    try {
        b.execute();
        FAIL() << "the held row was updated";
    } catch (const Error& e) {
        EXPECT_TRUE(e.isLockConflict());
        // Both phrases must appear in the server's text for this conflict.
        EXPECT_NE(e.text().find("deadlock"), std::string::npos) << e.text();
        EXPECT_NE(e.text().find("concurrent transaction"), std::string::npos) << e.text();
    }
    nowait.rollback();
    holder.rollback();
}

TEST(Transaction, CommitRetainingShowsWorkAndKeepsTheTransaction) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE R (ID INTEGER);");
    Transaction tr(t.db());
    Statement ins(t.db(), tr);
    ins.setSql("INSERT INTO R VALUES (:ID)");
    ins.param("ID").setInt(1);
    ins.execute();

    auto other = t.attachAgain();
    // Every call opens a fresh reading transaction on the other attachment, so it counts only rows
    // committed by then.
    auto count = [&] {
        Transaction rc(*other, fb::TransactionOptions::reading());
        Statement s(*other, rc);
        s.setSql("SELECT COUNT(*) FROM R");
        s.execute();
        return s.field(0).asInt64();
    };
    EXPECT_EQ(count(), 0);
    // Commits the first row while tr, and with it ins, stays usable.
    tr.commitRetaining();
    EXPECT_TRUE(tr.active());
    EXPECT_EQ(count(), 1);
    ins.param("ID").setInt(2);
    ins.execute();  // the same prepared statement, still usable
    // Only the row inserted after the retaining commit is undone, so the count stays 1.
    tr.rollback();
    EXPECT_EQ(count(), 1);
}

TEST(Transaction, ActiveTransactionRollsBackWhenDestroyed) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE R (ID INTEGER);");
    {
        // The scope ends with no commit: ins is destroyed, then tr, whose destructor rolls back
        // the insert.
        Transaction tr(t.db());
        Statement ins(t.db(), tr);
        ins.setSql("INSERT INTO R VALUES (1)");
        ins.execute();
    }
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM R"), "0");
}

TEST(Statement, PreparedOnceExecutedManyWithRepeatedNames) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE R (A INTEGER, B INTEGER, S VARCHAR(20));");
    Transaction tr(t.db());
    Statement ins(t.db(), tr);
    ins.addLine("INSERT INTO R (A, B, S)");
    // Only :X is a parameter: :NOTAPARAM and '':Y'' lie inside a string literal, where a doubled
    // quote stands for one quote, and :Z follows --, in a comment. :X appears twice but gives one
    // name.
    ins.addLine("VALUES (:X, :X * 10, ':NOTAPARAM -- '':Y'' ')  -- :Z in a comment");
    EXPECT_EQ(ins.paramCount(), 0);  // not yet prepared
    ins.prepare();
    EXPECT_EQ(ins.paramNames(), std::vector<std::string>{"X"});
    EXPECT_EQ(ins.type(), StatementType::Insert);
    for (int i = 1; i <= 100; ++i) {
        // The name lookup ignores case. Over 100 runs A sums to 5050 and B, ten times X, to 50500.
        ins.param("x").setInt(i);
        ins.execute();
    }
    tr.commit();
    EXPECT_EQ(t.scalar("SELECT SUM(A) || '/' || SUM(B) || '/' || MIN(S) FROM R"),
              "5050/50500/:NOTAPARAM -- ':Y' ");
}

TEST(Statement, FirstRowIsCurrentAfterExecuteAndNamesAreMadeUnique) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE XX (CODICE INTEGER, NOME VARCHAR(10));\n"
           "CREATE TABLE A (CODICE INTEGER);\n"
           "INSERT INTO XX VALUES (1, 'uno');\nINSERT INTO A VALUES (10);\n"
           "INSERT INTO XX VALUES (2, NULL);");
    Statement st(t.db());
    // The join has 2 x 1 rows, ordered by XX.CODICE: (1, 10, 1, 'uno') then (2, 10, 2, NULL).
    // Repeated names get _1, _2 in turn and keep their table.
    st.setSql("SELECT XX.CODICE, A.CODICE, XX.CODICE, XX.NOME FROM XX JOIN A ON 1=1 ORDER BY 1");
    st.execute();
    ASSERT_EQ(st.fieldCount(), 4);
    EXPECT_EQ(st.fieldInfo(0).name, "CODICE");
    EXPECT_EQ(st.fieldInfo(1).name, "CODICE_1");
    EXPECT_EQ(st.fieldInfo(2).name, "CODICE_2");
    EXPECT_EQ(st.fieldInfo(1).relation, "A");
    ASSERT_FALSE(st.eof());
    EXPECT_EQ(st.field("codice_1").asInt64(), 10);
    EXPECT_EQ(st.field("NOME").asString(), "uno");
    ASSERT_TRUE(st.next());
    EXPECT_TRUE(st.field("NOME").isNull());
    EXPECT_FALSE(st.next());
    EXPECT_TRUE(st.eof());
    EXPECT_THROW(st.field("MANCA"), Error);

    Statement count(t.db());
    count.setSql("SELECT COUNT(*) FROM XX WHERE 1 = 0");
    count.execute();
    // An aggregate with no GROUP BY returns one row even when nothing matches, so that row is
    // current after execute.
    EXPECT_EQ(count.field(0).asInt64(), 0);  // read without next()
}

TEST(Statement, ExecuteBlockRunsWithParameterScanningOff) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE R (ID INTEGER);");
    Statement st(t.db());
    st.setParamCheck(false);
    st.setSql(
        "EXECUTE BLOCK AS\n"
        "DECLARE VARIABLE S VARCHAR(100);\n"
        "DECLARE VARIABLE I INTEGER = 0;\n"
        "BEGIN\n"
        "  WHILE (I < 3) DO BEGIN\n"
        "    I = I + 1;\n"
        "    S = 'INSERT INTO R VALUES (' || :I || ')';\n"
        "    EXECUTE STATEMENT :S;\n"
        "  END\n"
        "END");
    st.execute();
    // The statement ran on the default transaction; the loop inserted 1, 2 and 3, which sum to 6.
    t.db().defaultTransaction().commit();
    EXPECT_EQ(t.scalar("SELECT SUM(ID) FROM R"), "6");
}

TEST(Statement, RowsAffectedAndGenerators) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE R (ID INTEGER);\nCREATE GENERATOR G_R;\nSET GENERATOR G_R TO 41;\n"
           "INSERT INTO R VALUES (1);\nINSERT INTO R VALUES (2);\nINSERT INTO R VALUES (3);");
    Statement up(t.db());
    up.setSql("UPDATE R SET ID = ID + 1 WHERE ID >= :M");
    up.param("M").setInt(2);
    up.execute();
    // Rows 2 and 3 match ID >= 2.
    EXPECT_EQ(up.rowsAffected(), 2);
    Statement gen(t.db());
    gen.setSql("SELECT GEN_ID(G_R,1) AS VALORE FROM RDB$DATABASE");
    gen.execute();
    // GEN_ID(G_R, 1) steps the generator from 41 to 42 and returns the new value.
    EXPECT_EQ(gen.field("VALORE").asInt64(), 42);
}

TEST(Error, CarriesTheServersTextSqlcodeAndSqlstate) {
    qgtest::TempDatabase t;
    Statement st(t.db());
    // The misspelt keyword makes execute fail with a syntax error: SQLCODE -104, SQLSTATE 42000,
    // isc_dsql_error.
    st.setSql("SELEC * FROM RDB$DATABASE");
    try {
        st.execute();
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("Token unknown"), std::string::npos) << e.text();
        EXPECT_EQ(e.sqlstate(), "42000");
        EXPECT_EQ(e.sqlcode(), -104);
        EXPECT_TRUE(e.hasGds(isc_dsql_error));
        EXPECT_NE(e.text().find('\n'), std::string::npos);  // every line of the status
    }
    // The statement is usable again once the text is mended.
    st.setSql("SELECT 1 FROM RDB$DATABASE");
    st.execute();
    EXPECT_EQ(st.field(0).asInt64(), 1);
}

TEST(Database, MissingFileIsToldApartFromOtherFailures) {
    qgtest::TempDir dir;
    Database db;
    // Nothing is created at this path, so connect must report a missing file.
    db.setDatabaseName(dir.file("manca.fdb"));
    try {
        db.connect();
        FAIL();
    } catch (const Error& e) {
        EXPECT_TRUE(e.isMissingDatabaseFile()) << e.text();
    }
    // A file that is not a database is not "missing".
    {
        FILE* f = fopen(dir.file("rotto.fdb").c_str(), "wb");
        // 8192 bytes of 'x': the file exists but is no database.
        for (int i = 0; i < 8192; ++i) fputc('x', f);
        fclose(f);
    }
    db.setDatabaseName(dir.file("rotto.fdb"));
    try {
        db.connect();
        FAIL();
    } catch (const Error& e) {
        EXPECT_FALSE(e.isMissingDatabaseFile()) << e.text();
    }
    // Creating never overwrites an existing database.
    qgtest::TempDatabase t;
    Database again;
    again.setDatabaseName(t.path());
    // The path is that of the live temporary database, so creating there must throw.
    EXPECT_THROW(again.createDatabase(), Error);
}

TEST(Database, CreatedWithThePageSizeAskedForAndDialect3) {
    qgtest::TempDir dir;
    Database db;
    db.setDatabaseName(dir.file("nuovo.fdb"));
    // Asks for 4096-byte pages; the monitoring table then gives the page size and dialect of the
    // new file.
    db.createDatabase(4096);
    Statement st(db);
    st.setSql("SELECT MON$PAGE_SIZE, MON$SQL_DIALECT FROM MON$DATABASE");
    st.execute();
    EXPECT_EQ(st.field(0).asInt64(), 4096);
    EXPECT_EQ(st.field(1).asInt64(), 3);
    // The cursor is closed and the default transaction committed before the file is dropped.
    st.close();
    db.defaultTransaction().commit();
    db.dropDatabase();
}

TEST(Database, DisconnectEndsOpenWork) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE R (ID INTEGER);");
    auto db = t.attachAgain();
    Transaction tr(*db);
    Statement st(*db, tr);
    st.setSql("INSERT INTO R VALUES (1)");
    st.execute();
    db->disconnect();  // rolls back, forgets handles
    EXPECT_FALSE(tr.active());
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM R"), "0");
    // db is destroyed while tr and st, built on it, are still in scope.
    db.reset();  // destroying the database before its statement is harmless
}

}  // namespace
