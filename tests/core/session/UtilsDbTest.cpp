// Metadata and transaction helpers, on real embedded databases.
#include <gtest/gtest.h>

#include "core/session/DbUtils.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/TempDatabase.h"

using namespace qg;

namespace {

// Transactions this attachment has open, the asking one included.
int64_t transazioniAperte(fb::Database& db) {
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    // CURRENT_CONNECTION limits the count to this attachment, so other connections to the same
    // database do not affect it.
    st.setSql("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    st.execute();
    const int64_t n = st.field(0).asInt64();
    st.close();
    // Committing before returning keeps this helper's transaction out of later counts.
    tr.commit();
    return n;
}

// CaricaCampiTabella replaces the list's contents with one descriptor per column, in declaration
// order, and marks the columns of the primary key.
TEST(CaricaCampiTabella, DescribesEveryTypeInFieldOrderWithItsKey) {
    qgtest::TempDatabase t;
    t.exec(
        "CREATE TABLE TUTTI (\n"
        " C_INT INTEGER NOT NULL, C_BIG BIGINT NOT NULL, C_SMALL SMALLINT, C_FLOAT FLOAT,\n"
        " C_DATE DATE, C_TIME TIME, C_DEC DECIMAL(15,2), C_NUM9 NUMERIC(9,3),\n"
        " C_NUM4 NUMERIC(4,1), C_NUM18 NUMERIC(18,4), C_TS TIMESTAMP, C_VC VARCHAR(40),\n"
        " C_CH CHAR(7), C_DBL DOUBLE PRECISION, C_BLOB BLOB SUB_TYPE 1, C_BOOL BOOLEAN,\n"
        " C_NOME_DI_CAMPO_LUNGO_TRENTUNO_ VARCHAR(3),\n"
        " PRIMARY KEY (C_BIG, C_INT));");
    TCampoSQLList campi;
    // A stale entry: the count check below shows that loading removes it first.
    campi.Add("VECCHIO", TipoCampo::Integer, false, 0, 0, 0);
    ASSERT_TRUE(CaricaCampiTabella("TUTTI", t.db(), campi));

    struct Atteso {
        const char* nome;
        uint8_t tipo;
        int dimensione, precisione, scala;
        bool chiave;
    };
    const Atteso attesi[] = {
        {"C_INT", TipoCampo::Integer, 0, 0, 0, true},
        {"C_BIG", TipoCampo::BigInt, 0, 0, 0, true},
        {"C_SMALL", TipoCampo::SmallInt, 0, 0, 0, false},
        {"C_FLOAT", TipoCampo::Float, 0, 0, 0, false},
        {"C_DATE", TipoCampo::Date, 0, 0, 0, false},
        {"C_TIME", TipoCampo::Time, 0, 0, 0, false},
        {"C_DEC", TipoCampo::Decimal, 0, 15, 2, false},
        {"C_NUM9", TipoCampo::Decimal, 0, 9, 3, false},    // stored as INTEGER
        {"C_NUM4", TipoCampo::Decimal, 0, 4, 1, false},    // stored as SMALLINT
        {"C_NUM18", TipoCampo::Decimal, 0, 18, 4, false},  // stored as BIGINT, sub-type 1
        {"C_TS", TipoCampo::Timestamp, 0, 0, 0, false},
        {"C_VC", TipoCampo::Varchar, 40, 0, 0, false},
        {"C_CH", TipoCampo::Char, 7, 0, 0, false},
        {"C_DBL", TipoCampo::DoublePrecision, 0, 0, 0, false},
        {"C_BLOB", TipoCampo::Blob, 0, 0, 0, false},
        {"C_BOOL", TipoCampo::Sconosciuto, 0, 0, 0, false},
        {"C_NOME_DI_CAMPO_LUNGO_TRENTUNO_", TipoCampo::Varchar, 3, 0, 0, false},
    };
    ASSERT_EQ(campi.Count(), int(std::size(attesi)));
    for (int i = 0; i < campi.Count(); ++i) {
        const TCampoSQL& c = campi[i];
        const Atteso& a = attesi[i];
        SCOPED_TRACE(a.nome);
        EXPECT_EQ(c.Nome, QString::fromLatin1(a.nome));
        // Kinds are compared by name so that a failure prints readable text rather than a raw
        // byte.
        EXPECT_EQ(NomeTipoSQL(c.Tipo), NomeTipoSQL(a.tipo));
        EXPECT_EQ(c.Dimensione, a.dimensione);
        EXPECT_EQ(c.Scala, a.scala);
        // Precision is checked only for decimals. For other kinds this test does not fix its
        // value.
        if (a.tipo == TipoCampo::Decimal) EXPECT_EQ(c.Precisione, a.precisione);
        EXPECT_EQ(c.Chiave, a.chiave);
    }
    // The loader must end its own transaction, so the only one open is the counter's.
    EXPECT_EQ(transazioniAperte(t.db()), 1) << "the helper left its transaction open";
}

// Each failing name returns false and empties the list. Lookup is exact and case-sensitive, so
// senza_chiave fails while SENZA_CHIAVE and the quoted Mista succeed. A quoted clause and a
// 200-character name also fail.
TEST(CaricaCampiTabella, MissingEmptyOrOddNamesGiveFalseAndAnEmptyList) {
    qgtest::TempDatabase t;
    t.exec(
        "CREATE TABLE SENZA_CHIAVE (A INTEGER, B VARCHAR(5));\n"
        "CREATE TABLE \"Mista\" (\"x\" INTEGER NOT NULL PRIMARY KEY);");
    TCampoSQLList campi;
    for (const QString& nome : {QString("NON_ESISTE"), QString(), QString("senza_chiave"),
                                QString("X' OR '1'='1"), QString(200, u'A')}) {
        // Nuovo adds an empty descriptor, so each pass shows that a failure also empties a
        // non-empty list.
        campi.Nuovo();
        EXPECT_FALSE(CaricaCampiTabella(nome, t.db(), campi)) << nome.toStdString();
        EXPECT_EQ(campi.Count(), 0);
    }
    ASSERT_TRUE(CaricaCampiTabella("SENZA_CHIAVE", t.db(), campi));
    ASSERT_EQ(campi.Count(), 2);
    // A table without a primary key gives no key flags.
    EXPECT_FALSE(campi[0].Chiave);
    EXPECT_FALSE(campi[1].Chiave);
    ASSERT_TRUE(CaricaCampiTabella("Mista", t.db(), campi));
    ASSERT_EQ(campi.Count(), 1);
    EXPECT_EQ(campi[0].Nome, "x");
    EXPECT_TRUE(campi[0].Chiave);
}

// Each case is a server type code, sub-type and scale. Codes 7, 8 and 16 become Decimal whenever
// the sub-type is 1 or 2, even at scale 0 as with 16/2/0, and otherwise their integer kind.
// Unmapped codes such as 23 and 40 give Sconosciuto.
TEST(DbUtils, TypeMappingsAndNames) {
    struct Caso {
        int tipo, sottotipo, scala;
        uint8_t atteso;
    };
    for (const Caso& c : std::initializer_list<Caso>{{7, 0, 0, TipoCampo::SmallInt},
                                                     {7, 1, -1, TipoCampo::Decimal},
                                                     {8, 0, 0, TipoCampo::Integer},
                                                     {8, 1, -2, TipoCampo::Decimal},
                                                     {8, 2, -2, TipoCampo::Decimal},
                                                     {10, 0, 0, TipoCampo::Float},
                                                     {12, 0, 0, TipoCampo::Date},
                                                     {13, 0, 0, TipoCampo::Time},
                                                     {14, 0, 0, TipoCampo::Char},
                                                     {16, 0, 0, TipoCampo::BigInt},
                                                     {16, 1, -4, TipoCampo::Decimal},
                                                     {16, 2, -2, TipoCampo::Decimal},
                                                     {16, 2, 0, TipoCampo::Decimal},
                                                     {27, 0, 0, TipoCampo::DoublePrecision},
                                                     {35, 0, 0, TipoCampo::Timestamp},
                                                     {37, 0, 0, TipoCampo::Varchar},
                                                     {261, 1, 0, TipoCampo::Blob},
                                                     {23, 0, 0, TipoCampo::Sconosciuto},
                                                     {40, 0, 0, TipoCampo::Sconosciuto}}) {
        EXPECT_EQ(TipoCampoDaTipoServer(c.tipo, c.sottotipo, c.scala), c.atteso)
            << c.tipo << "/" << c.sottotipo << "/" << c.scala;
    }
    const char* nomi[] = {"SCONOSCIUTO", "INTEGER",    "BIGINT", "SMALLINT",
                          "FLOAT",       "DATE",       "TIME",   "DECIMAL",
                          "TIMESTAMP",   "VARCHAR",    "CHAR",   "DOUBLE PRECISION",
                          "BLOB",        "BOOLEAN",    "SCONOSCIUTO"};
    // Names are indexed by kind value: 0 and 14 map to SCONOSCIUTO in the table, and the
    // out-of-range -1 gives it too.
    for (int i = 0; i < int(std::size(nomi)); ++i) EXPECT_EQ(NomeTipoSQL(i), nomi[i]) << i;
    EXPECT_EQ(NomeTipoSQL(-1), "SCONOSCIUTO");
}

// TipoCampoDaCampoDataset folds CHAR into Varchar and DOUBLE PRECISION into Float, and gives
// Sconosciuto for BOOLEAN. A bare literal 1 maps to Integer.
TEST(DbUtils, DatasetColumnsMapLikeTheirFields) {
    qgtest::TempDatabase t;
    fb::Transaction tr(t.db());
    fb::Statement st(t.db(), tr);
    st.setSql(
        "SELECT CAST('a' AS VARCHAR(5)), CAST('a' AS CHAR(3)), CAST(1 AS SMALLINT), 1, "
        "CAST(1 AS FLOAT), CAST(1 AS DOUBLE PRECISION), CAST(1 AS NUMERIC(9,2)), "
        "CAST(1 AS NUMERIC(18,2)), CURRENT_DATE, CURRENT_TIME, CURRENT_TIMESTAMP, "
        "CAST('x' AS BLOB SUB_TYPE 1), CAST(1 AS BIGINT), TRUE FROM RDB$DATABASE");
    // Preparing without executing is enough to describe the columns.
    st.prepare();
    const uint8_t attesi[] = {TipoCampo::Varchar, TipoCampo::Varchar,    TipoCampo::SmallInt,
                              TipoCampo::Integer, TipoCampo::Float,      TipoCampo::Float,
                              TipoCampo::Decimal, TipoCampo::Decimal,    TipoCampo::Date,
                              TipoCampo::Time,    TipoCampo::Timestamp,  TipoCampo::Blob,
                              TipoCampo::BigInt,  TipoCampo::Sconosciuto};
    ASSERT_EQ(st.fieldCount(), int(std::size(attesi)));
    for (int i = 0; i < st.fieldCount(); ++i)
        EXPECT_EQ(TipoCampoDaCampoDataset(st.fieldInfo(i)), attesi[i]) << i;
    // The genre itself keeps CHAR, DOUBLE PRECISION and BOOLEAN apart.
    const uint8_t generi[] = {TipoCampo::Varchar, TipoCampo::Char,      TipoCampo::SmallInt,
                              TipoCampo::Integer, TipoCampo::Float,     TipoCampo::DoublePrecision,
                              TipoCampo::Decimal, TipoCampo::Decimal,   TipoCampo::Date,
                              TipoCampo::Time,    TipoCampo::Timestamp, TipoCampo::Blob,
                              TipoCampo::BigInt,  TipoCampo::Boolean};
    for (int i = 0; i < st.fieldCount(); ++i)
        EXPECT_EQ(TipoCampoDaColonna(st.fieldInfo(i).type), generi[i]) << i;
}

TEST(DbUtils, ExistenceCountsAndGenerators) {
    qgtest::TempDatabase t;
    t.exec(
        "CREATE TABLE T (ID INTEGER);\n"
        "INSERT INTO T VALUES (1);\nINSERT INTO T VALUES (2);\nINSERT INTO T VALUES (3);\n"
        "CREATE TABLE \"Mista\" (A INTEGER);\nINSERT INTO \"Mista\" VALUES (1);\n"
        "CREATE GENERATOR G_UNO;");
    fb::Transaction tr(t.db());
    EXPECT_TRUE(EsisteTabella("T", t.db(), tr));
    // The lookup leaves the caller's transaction active for the calls that follow.
    EXPECT_TRUE(tr.active());
    EXPECT_TRUE(EsisteTabella("Mista", t.db(), tr));
    // Table names match exactly and with case, so MISTA is not Mista. A quoted clause and a
    // 300-character name both give false.
    EXPECT_FALSE(EsisteTabella("MISTA", t.db(), tr));
    EXPECT_FALSE(EsisteTabella("T' OR '1'='1", t.db(), tr));
    EXPECT_FALSE(EsisteTabella(QString(300, u'T'), t.db(), tr));
    EXPECT_TRUE(EsisteGeneratore("G_UNO", t.db(), tr));
    EXPECT_FALSE(EsisteGeneratore("G_DUE", t.db(), tr));

    // The query is passed as lines, leading spaces included, and its rows are counted: IDs 2 and 3
    // satisfy ID > 1.
    EXPECT_EQ(ContaRecord({"    SELECT * FROM T", "    WHERE ID > 1"}, tr), 2);
    EXPECT_EQ(ContaRecordTabella("Mista", tr), 1);
    EXPECT_EQ(ContaRecordTabella("T", tr), 3);
    // The name is treated as one identifier: a name holding a double quote and a WHERE clause
    // names no table, so the call throws fb::Error instead of returning a count.
    EXPECT_THROW(ContaRecordTabella("T\" WHERE 1=0 --", tr), fb::Error);
    tr.commit();

    // Each call adds the step and returns the new value: 0 to 1, then 2, step 0 reads 2 unchanged,
    // and step 10 gives 12. The final count shows that no transaction is left open.
    EXPECT_EQ(LeggiGeneratore("G_UNO", t.db(), 1), 1);
    EXPECT_EQ(LeggiGeneratore("G_UNO", t.db(), 1), 2);
    EXPECT_EQ(LeggiGeneratore("G_UNO", t.db(), 0), 2);
    EXPECT_EQ(LeggiGeneratore("G_UNO", t.db(), 10), 12);
    EXPECT_EQ(transazioniAperte(t.db()), 1);
}

TEST(DbUtils, TransactionsFromAMask) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE T (ID INTEGER);");
    // The transaction starts at once, with concurrency no-wait options.
    auto tr = CreaTransazioneNoWait(t.db());
    EXPECT_TRUE(tr->active());
    EXPECT_EQ(tr->options(), fb::TransactionOptions::concurrencyNoWait());
    fb::Statement ins(t.db(), *tr);
    ins.setSql("INSERT INTO T VALUES (1)");
    ins.execute();

    // Making the transaction inactive rolls its work back.
    const uint32_t maschera = (1u << 8) | (1u << 15) | (1u << 17);
    // Applying a mask to an active transaction ends it, which rolls back the insert, and stores
    // the options for the next start. This mask gives the reading options.
    ImpostaParametriTransazione(*tr, maschera);
    EXPECT_FALSE(tr->active());
    EXPECT_EQ(tr->options(), fb::TransactionOptions::reading());
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM T"), "0");

    // The same mask given to CreaTransazione starts a read-only transaction, so the insert below
    // throws.
    auto letto = CreaTransazione(t.db(), maschera);
    EXPECT_TRUE(letto->active());
    fb::Statement st(t.db(), *letto);
    st.setSql("INSERT INTO T VALUES (2)");
    EXPECT_THROW(st.execute(), fb::Error);  // read only
}

TEST(TCampoSQLList, OwnsItsDescriptors) {
    TCampoSQLList l;
    // Add trims the 40-character name to 31. The fifth argument is the precision, as
    // l[0].Precisione confirms.
    TCampoSQL& a = l.Add(QString(40, u'N'), TipoCampo::Decimal, true, 2, 15, 0);
    EXPECT_EQ(a.Nome.size(), 31);
    TCampoSQL& z = l.Nuovo();
    EXPECT_TRUE(z.Nome.isEmpty());
    EXPECT_EQ(z.Tipo, 0);
    EXPECT_FALSE(z.Chiave);
    auto p = std::make_unique<TCampoSQL>();
    p->Nome = "P";
    TCampoSQL* raw = p.get();
    // Adding a unique_ptr hands the object to the list and returns that same object.
    EXPECT_EQ(&l.Add(std::move(p)), raw);
    EXPECT_EQ(l.Count(), 3);
    // IndexOf ignores case: p finds P at index 2.
    EXPECT_EQ(l.IndexOf("p"), 2);
    EXPECT_EQ(l[0].Precisione, 15);
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

}  // namespace
