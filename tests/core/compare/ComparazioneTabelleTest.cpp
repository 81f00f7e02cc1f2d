// "Comparazione Tabelle": the rows of one table without a counterpart in another, found
// with a hash of the other side and checked against the LEFT/RIGHT JOIN the server runs
// on the same data; values compared by value; nothing created in either database.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/compare/ComparazioneTabelle.h"
#include "core/compare/TabellaComparazione.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"
#include "support/EsecuzioneBatch.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;
using qg::test::TestProgress;

namespace {

using Righe = std::vector<std::string>;

// Nulls print as "<null>" and fields are joined by '|', so rows from the engine and from the
// server can be compared as plain strings.
std::string testo(const std::vector<fb::Value>& riga) {
    std::string s;
    for (size_t i = 0; i < riga.size(); ++i) {
        if (i) s += '|';
        s += riga[i].isNull() ? "<null>" : riga[i].asString();
    }
    return s;
}

// The rows the engine reports, each repeated as often as it is emitted, sorted.
Righe confronta(fb::Database& p, fb::Database& c, const RichiestaComparazione& r,
                ComparazioneTabelle::Esito atteso = ComparazioneTabelle::Esito::Completata) {
    TestProgress progress;
    ComparazioneTabelle cmp(p, c, progress);
    Righe out;
    // The callback gets a row and a repeat count; expanding it gives one entry per emitted row, as
    // the join would return it.
    const auto esito = cmp.confronta(r, [&](const std::vector<fb::Value>& riga, qint64 volte) {
        for (qint64 i = 0; i < volte; ++i) out.push_back(testo(riga));
        return true;
    });
    EXPECT_EQ(esito, atteso);
    // The count reported by righe() must equal the rows emitted; sorting makes the comparison
    // ignore row order.
    EXPECT_EQ(cmp.righe(), qint64(out.size()));
    std::sort(out.begin(), out.end());
    return out;
}

// The rows a statement gives, sorted.
Righe daServer(fb::Database& db, const std::string& sql) {
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    fb::Statement st(db, tr);
    st.setSql(sql);
    Righe out;
    for (st.execute(); !st.eof(); st.next()) {
        std::vector<fb::Value> riga;
        for (int i = 0; i < st.fieldCount(); ++i) riga.push_back(st.field(i).value());
        out.push_back(testo(riga));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The join the comparison stands for, as the server runs it.
std::string join(const QStringList& campi, const QStringList& conferma, bool dellaComparazione) {
    const std::string lato = dellaComparazione ? "B." : "A.";
    // For fields {K1, K2}, confirmation {G} and the principal side this gives SELECT A.ID, A.K1,
    // A.K2, A.G FROM T A LEFT JOIN T2 B ON ((A.K1=B.K1) AND (A.K2=B.K2)) WHERE (B.G IS NULL). The
    // comparison side uses RIGHT JOIN, selects B and tests A. The selected columns only fit the
    // ID, K1, K2, G tables.
    std::string s = "SELECT " + lato + "ID, " + lato + "K1, " + lato + "K2, " + lato + "G FROM T A " +
                    (dellaComparazione ? "RIGHT" : "LEFT") + " JOIN T2 B ON (";
    for (int i = 0; i < campi.size(); ++i) {
        const std::string f = campi[i].toStdString();
        s += (i ? " AND " : "") + std::string("(A.") + f + "=B." + f + ")";
    }
    s += ")";
    const std::string altro = dellaComparazione ? "A." : "B.";
    // With no confirmation fields there is no WHERE, so every row of the kept side appears, once
    // per match or once with no match.
    for (int i = 0; i < conferma.size(); ++i)
        s += (i ? " AND " : " WHERE ") + std::string("(") + altro + conferma[i].toStdString() + " IS NULL)";
    return s;
}

// The number of tables, used to show that a comparison neither creates nor drops any.
int relazioni(qgtest::TempDatabase& d) {
    return std::stoi(d.scalar("SELECT COUNT(*) FROM RDB$RELATIONS"));
}

TEST(ComparazioneTabelle, FindsTheRowsWithoutCounterpartInEitherDirection) {
    qgtest::TempDatabase p, c;
    p.exec("CREATE TABLE T (ID INTEGER, NOME VARCHAR(10));\n"
           "INSERT INTO T VALUES (1, 'a');\nINSERT INTO T VALUES (2, 'b');\n"
           "INSERT INTO T VALUES (3, 'c');\nINSERT INTO T VALUES (4, 'd');\n"
           "INSERT INTO T VALUES (5, 'e');\n"
           "CREATE TABLE CLIXX (X INTEGER);\nCREATE TABLE RISCOMP (X INTEGER);\n");
    c.exec("CREATE TABLE T2 (ID INTEGER, NOME VARCHAR(10));\n"
           "INSERT INTO T2 VALUES (1, 'z');\nINSERT INTO T2 VALUES (2, 'z');\n"
           "INSERT INTO T2 VALUES (4, 'z');\nINSERT INTO T2 VALUES (6, 'f');\n");
    const int primaP = relazioni(p), primaC = relazioni(c);
    RichiestaComparazione r{"T", "T2", {"ID"}, {"ID"}, false};
    // T has ids 1 to 5 and T2 has 1, 2, 4 and 6, so 3 and 5 lack a counterpart; in the other
    // direction only 6 does.
    EXPECT_EQ(confronta(p.db(), c.db(), r), (Righe{"3|c", "5|e"}));
    r.dellaComparazione = true;
    EXPECT_EQ(confronta(p.db(), c.db(), r), (Righe{"6|f"}));
    // Nothing created, nothing dropped.
    EXPECT_EQ(relazioni(p), primaP);
    EXPECT_EQ(relazioni(c), primaC);
    // No temporary index remains either.
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME LIKE '%INDICETEMPORANEO%'"),
              "0");
}

TEST(ComparazioneTabelle, EmitsEveryRowAsTheServersJoinDoes) {
    qgtest::TempDatabase d;
    const char* schema = " (ID INTEGER, K1 INTEGER, K2 VARCHAR(5), G VARCHAR(5));\n";
    // Row 7 shares row 2's key but has G 'y', and the T2 row with id 19 matches nothing in T, so
    // both directions have unmatched rows and repeated matches.
    d.exec(std::string("CREATE TABLE T") + schema + "CREATE TABLE T2" + schema +
           // 1: no counterpart; 2: one, G NULL; 3: one, G filled; 4: two, one G NULL;
           // 5: two, both G NULL; 6: NULL comparison field on both sides.
           "INSERT INTO T VALUES (1, 1, 'a', 'x');\n"
           "INSERT INTO T VALUES (2, 2, 'b', NULL);\n"
           "INSERT INTO T VALUES (3, 3, 'c', 'x');\n"
           "INSERT INTO T VALUES (4, 4, 'd', NULL);\n"
           "INSERT INTO T VALUES (5, 5, 'e', 'x');\n"
           "INSERT INTO T VALUES (6, NULL, 'f', NULL);\n"
           "INSERT INTO T VALUES (7, 2, 'b', 'y');\n"
           "INSERT INTO T2 VALUES (12, 2, 'b', NULL);\n"
           "INSERT INTO T2 VALUES (13, 3, 'c', 'x');\n"
           "INSERT INTO T2 VALUES (14, 4, 'd', NULL);\n"
           "INSERT INTO T2 VALUES (15, 4, 'd', 'x');\n"
           "INSERT INTO T2 VALUES (16, 5, 'e', NULL);\n"
           "INSERT INTO T2 VALUES (17, 5, 'e', NULL);\n"
           "INSERT INTO T2 VALUES (18, NULL, 'f', NULL);\n"
           "INSERT INTO T2 VALUES (19, 9, 'z', 'x');\n");
    struct Caso {
        QStringList campi, conferma;
    };
    // The pairs cover several key fields, no confirmation (all rows kept), confirmation on two
    // fields and confirmation on a key field itself.
    const std::vector<Caso> casi = {
        {{"K1"}, {"G"}},         {{"K1", "K2"}, {"G"}}, {{"K1"}, {}},
        {{"K1", "K2"}, {}},      {{"K2"}, {"G", "K1"}}, {{"K1"}, {"K1"}},
    };
    for (const Caso& c : casi) {
        for (const bool inverso : {false, true}) {
            SCOPED_TRACE(c.campi.join(',').toStdString() + " / " + c.conferma.join(',').toStdString() +
                         (inverso ? " (comparazione)" : " (principale)"));
            const RichiestaComparazione r{"T", "T2", c.campi, c.conferma, inverso};
            // One database plays both sides; the engine's rows must equal the server join's,
            // counted with repeats.
            EXPECT_EQ(confronta(d.db(), d.db(), r), daServer(d.db(), join(c.campi, c.conferma, inverso)));
        }
    }
}

TEST(ComparazioneTabelle, ComparesValuesByValue) {
    qgtest::TempDatabase p, c;
    // A BIGINT value of 2^53+1, which a double can't hold, makes the comparison keep exact
    // integers.
    p.exec("CREATE TABLE T (N INTEGER, B BIGINT, F DOUBLE PRECISION, S VARCHAR(20),"
           " C CHAR(6), CI VARCHAR(10) CHARACTER SET UTF8 COLLATE UNICODE_CI, D NUMERIC(10,2),"
           " DT DATE);\n"
           "INSERT INTO T VALUES (1, 9007199254740993, 0.1, 'D''Amico', 'ab', 'Rossi', 1.50,"
           " '2024-02-29');\n");
    // Another type on the comparison side: converted exactly, or matching nothing.
    c.exec("CREATE TABLE T (N VARCHAR(10), B BIGINT, F DOUBLE PRECISION, S VARCHAR(20),"
           " C VARCHAR(6), CI VARCHAR(10) CHARACTER SET UTF8, D NUMERIC(12,4),"
           " DT TIMESTAMP);\n"
           "INSERT INTO T VALUES ('1', 9007199254740993, 0.1, 'D''Amico', 'ab  ', 'ROSSI', 1.5000,"
           " '2024-02-29 00:00:00');\n"
           "INSERT INTO T VALUES ('x', 9007199254740992, 0.30000000000000004, 'D´Amico', 'AB', 'Bianchi',"
           " 1.5001, '2024-02-29 00:00:01');\n");
    // Each field alone: the principal row finds its counterpart, the second comparison
    // row ('x', 2^53, 0.1+0.2, the quote replaced, other case where case counts, 1.5001,
    // one second past midnight) finds none.
    const QStringList campi = {"N", "B", "F", "S", "C", "CI", "D", "DT"};
    // The principal row matches across types: "1" to 1, CHAR 'ab' to 'ab  ', 'Rossi' under
    // UNICODE_CI to 'ROSSI', 1.50 to 1.5000 and a DATE to midnight.
    for (const QString& campo : campi) {
        SCOPED_TRACE(campo.toStdString());
        RichiestaComparazione r{"T", "T", {campo}, {campo}, false};
        EXPECT_EQ(confronta(p.db(), c.db(), r), Righe{});  // the principal row matches
        r.dellaComparazione = true;
        const Righe righe = confronta(p.db(), c.db(), r);
        ASSERT_EQ(righe.size(), 1u);
        // The unmatched row is the second one, whose N value "x" starts the text.
        EXPECT_EQ(righe[0].substr(0, 2), "x|");
    }
}

TEST(ComparazioneTabelle, RefusesTablesWithFieldsInAnotherOrder) {
    qgtest::TempDatabase d;
    d.exec("CREATE TABLE T (A INTEGER, B INTEGER);\nCREATE TABLE T2 (B INTEGER, A INTEGER);\n"
           "CREATE TABLE T3 (A INTEGER, B INTEGER, C INTEGER);\n");
    // The same fields in another order, or one extra field, count as a different structure; the
    // comparison then ends with TracciatiDiversi.
    EXPECT_FALSE(ComparazioneTabelle::tracciatiUguali(d.db(), "T", d.db(), "T2"));
    EXPECT_FALSE(ComparazioneTabelle::tracciatiUguali(d.db(), "T", d.db(), "T3"));
    EXPECT_TRUE(ComparazioneTabelle::tracciatiUguali(d.db(), "T", d.db(), "T"));
    confronta(d.db(), d.db(), {"T", "T2", {"A"}, {}, false},
              ComparazioneTabelle::Esito::TracciatiDiversi);
}

TEST(TabellaComparazione, HoldsTheResultAndOnlyMarkedTablesAreDropped) {
    qgtest::TempDatabase d;
    d.exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, N NUMERIC(15,2), S VARCHAR(8));\n"
           "CREATE TABLE T2 (ID INTEGER NOT NULL, N NUMERIC(15,2), S VARCHAR(8));\n"
           "INSERT INTO T VALUES (1, 1.25, 'O''Brien');\nINSERT INTO T VALUES (2, NULL, 'b');\n"
           "INSERT INTO T2 VALUES (2, 0, 'x');\n"
           "CREATE TABLE TMP_CMP_999999 (X INTEGER);\nCREATE TABLE CLIXX (X INTEGER);\n"
           "CREATE TABLE RISCOMP (X INTEGER);\n");
    TestProgress progress;
    const RichiestaComparazione r{"T", "T2", {"ID"}, {"ID"}, false};

    // A comparison made by another attachment that ended without cleaning up.
    QString orfana;
    {
        auto altra = d.attachAgain();
        // The name depends on the attachment, so the orphan left by another attachment differs
        // from the one made next.
        ASSERT_EQ(TabellaComparazione::crea(*altra, *altra, r, progress, orfana),
                  ComparazioneTabelle::Esito::Completata);
        EXPECT_EQ(orfana, TabellaComparazione::nome(*altra));
    }
    QString tabella;
    ASSERT_EQ(TabellaComparazione::crea(d.db(), d.db(), r, progress, tabella),
              ComparazioneTabelle::Esito::Completata);
    EXPECT_EQ(tabella, TabellaComparazione::nome(d.db()));
    EXPECT_NE(tabella, orfana);
    // Only row 1 lacks a counterpart in T2. Its value with a quote survives, and N keeps the scale
    // -2 of NUMERIC(15,2).
    EXPECT_EQ(d.scalar("SELECT LIST(ID || ':' || N || ':' || S) FROM " + tabella.toStdString()),
              "1:1.25:O'Brien");
    EXPECT_EQ(d.scalar("SELECT RDB$FIELD_SCALE FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                       "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = '" +
                       tabella.toStdString() + "' AND RF.RDB$FIELD_NAME = 'N'"),
              "-2");
    // After the second crea the orphan table no longer exists.
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" +
                       orfana.toStdString() + "'"),
              "0");

    // Unmarked tables are never dropped, whatever their name.
    EXPECT_FALSE(TabellaComparazione::elimina(d.db(), "TMP_CMP_999999"));
    EXPECT_FALSE(TabellaComparazione::elimina(d.db(), "CLIXX"));
    EXPECT_TRUE(TabellaComparazione::elimina(d.db(), tabella));
    EXPECT_EQ(d.scalar("SELECT LIST(TRIM(RDB$RELATION_NAME)) FROM (SELECT RDB$RELATION_NAME FROM "
                       "RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1)"),
              "CLIXX,RISCOMP,T,T2,TMP_CMP_999999");
}

TEST(TabellaComparazione, LeavesNothingWhenTheStructuresDiffer) {
    qgtest::TempDatabase d;
    d.exec("CREATE TABLE T (A INTEGER, B INTEGER);\nCREATE TABLE T2 (B INTEGER, A INTEGER);\n");
    TestProgress progress;
    QString tabella = "x";
    EXPECT_EQ(TabellaComparazione::crea(d.db(), d.db(), {"T", "T2", {"A"}, {}, false}, progress, tabella),
              ComparazioneTabelle::Esito::TracciatiDiversi);
    // On different structures the output name is cleared and no table is left behind.
    EXPECT_EQ(tabella, "");
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0"), "2");
}

// p holds T and a T2 with only id 1. c holds a T2 with two id-2 rows (one NOME null) and a T3
// whose fields are swapped. The batch runs get the file paths.
class BatchComparaTest : public ::testing::Test {
protected:
    void SetUp() override {
        p.exec("CREATE TABLE T (ID INTEGER, NOME VARCHAR(10));\n"
               "INSERT INTO T VALUES (1, 'a;b');\nINSERT INTO T VALUES (2, 'b');\n"
               "INSERT INTO T VALUES (3, NULL);\n");
        c.exec("CREATE TABLE T2 (ID INTEGER, NOME VARCHAR(10));\n"
               "INSERT INTO T2 VALUES (2, NULL);\nINSERT INTO T2 VALUES (2, 'x');\n"
               "CREATE TABLE T3 (NOME VARCHAR(10), ID INTEGER);\n");
        p.exec("CREATE TABLE T2 (ID INTEGER, NOME VARCHAR(10));\nINSERT INTO T2 VALUES (1, NULL);\n");
    }
    QString pdb() const { return QString::fromStdString(p.path()); }
    QString cdb() const { return QString::fromStdString(c.path()); }
    qgtest::TempDatabase p, c;
};

TEST_F(BatchComparaTest, PrintsTheRowsWithoutCounterpartAsSqlDoes) {
    // T2 in the other database: rows 1 and 3 have no counterpart.
    auto e = qgtest::eseguiBatch(
        {"compara", "--db", pdb(), "--tabella", "T", "--con", cdb() + ":T2", "--campi", "ID"});
    EXPECT_EQ(e.codice, 0) << e.err;
    // Output is ';'-separated with a header line; a ';' inside a value is written as ',' and a
    // null as nothing.
    EXPECT_EQ(e.out, "ID;NOME\n1;a,b\n3;\n");
    // With confirmation fields the row with two counterparts, one of them empty, prints once.
    e = qgtest::eseguiBatch({"compara", "--db", pdb(), "--tabella", "T", "--con", cdb() + ":T2",
                             "--campi", "ID", "--conferma", "NOME"});
    EXPECT_EQ(e.codice, 0) << e.err;
    // Row 2 matches two rows in c's T2, but only the one with NOME null passes the confirmation,
    // so row 2 prints once.
    EXPECT_EQ(e.out, "ID;NOME\n1;a,b\n2;b\n3;\n");
    // Without a database before ":" the comparison table is in --db.
    e = qgtest::eseguiBatch({"compara", "--db", pdb(), "--tabella", "T", "--con", "T2", "--campi", "ID"});
    EXPECT_EQ(e.codice, 0) << e.err;
    // Against p's own T2, only id 1 has a counterpart, and the run leaves p with its two tables.
    EXPECT_EQ(e.out, "ID;NOME\n2;b\n3;\n");
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0"), "2");
}

TEST_F(BatchComparaTest, DifferentStructuresAndWrongUsage) {
    auto e = qgtest::eseguiBatch(
        {"compara", "--db", pdb(), "--tabella", "T", "--con", cdb() + ":T3", "--campi", "ID"});
    // Exit code 1 with a message and no output when the structures differ, 2 when --campi is
    // missing, and 1 for an unknown field.
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("I tracciati delle 2 tabelle non corrispondono"), std::string::npos) << e.err;
    EXPECT_EQ(e.out, "");
    e = qgtest::eseguiBatch({"compara", "--db", pdb(), "--tabella", "T", "--con", "T2"});
    EXPECT_EQ(e.codice, 2);
    EXPECT_NE(e.err.find("Manca --campi"), std::string::npos) << e.err;
    e = qgtest::eseguiBatch(
        {"compara", "--db", pdb(), "--tabella", "T", "--con", "T2", "--campi", "NESSUNO"});
    EXPECT_EQ(e.codice, 1);
}

}  // namespace
