// The catalogue of a rich database, the DDL written from it, and that DDL run into an
// empty database (by isql-fb and by the DDL runner) giving the same catalogue rows.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <fstream>
#include <sstream>

#include "SchemaFixture.h"
#include "core/batch/ComandiBatch.h"
#include "core/schema/Catalogo.h"
#include "core/schema/EsecutoreDdl.h"
#include "core/schema/GeneratoreDdl.h"
#include "fb/Error.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// The source database is built once for the whole suite from the rich script. Each test only reads
// it and builds its own target database in a temporary folder.
class CatalogoDdlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        origine = new qgtest::TempDatabase("WIN1252", "WIN1252");
        origine->exec(qgtest::schema::kSchemaRicco);
    }
    // Nulling the pointer leaves no dangling fixture if the suite is set up again in the same
    // process.
    static void TearDownTestSuite() {
        delete origine;
        origine = nullptr;
    }

    // An empty database with the same default character set, closed.
    static std::string vuoto(const qgtest::TempDir& dir) {
        // Creates the file with a 4096-byte page and WIN1252 as the default set, then disconnects.
        // Callers reopen it with connetti or pass it to isql, and the TempDir owns the folder.
        const std::string file = dir.file("vuoto.fdb");
        fb::Database db;
        db.setDatabaseName(file);
        db.setUser("SYSDBA");
        db.createDatabase(4096, "WIN1252");
        db.disconnect();
        return file;
    }
    // The caller owns the returned connection and drops the database itself when done.
    static std::unique_ptr<fb::Database> connetti(const std::string& file) {
        auto db = std::make_unique<fb::Database>();
        db->setDatabaseName(file);
        db->setUser("SYSDBA");
        db->connect();
        return db;
    }

    static qgtest::TempDatabase* origine;
};
qgtest::TempDatabase* CatalogoDdlTest::origine = nullptr;

// Lists come out sorted by name, mixed-case table names included. Generators are shown as
// name=value, and GEN_ARTICOLI's value needs 64 bits. Each trigger is shown with its table and the
// generators it uses.
TEST_F(CatalogoDdlTest, TheCatalogueHoldsTheUserObjectsOnly) {
    const Catalogo c = Catalogo::leggi(origine->db());
    QStringList tabelle, viste, domini, generatori, trigger;
    for (const auto& t : c.tabelle) tabelle << t.nome;
    for (const auto& v : c.viste) viste << v.nome;
    for (const auto& d : c.domini) domini << d.nome;
    for (const auto& g : c.generatori) generatori << g.nome + '=' + QString::number(g.valore);
    for (const auto& t : c.trigger)
        trigger << t.nome + ':' + t.tabella + ':' + t.generatori.join(',');
    EXPECT_EQ(c.insiemeCaratteri, "WIN1252");
    EXPECT_EQ(tabelle,
              QStringList({"ARTICOLI", "Listino prezzi", "MOVIMENTI", "RIGHE", "TMP_LAVORO"}));
    EXPECT_EQ(viste, QStringList{"V_ARTICOLI"});
    EXPECT_EQ(domini, QStringList({"D_DESCRIZIONE", "D_FLAG", "D_IMPORTO", "D_INUTILIZZATO"}));
    EXPECT_EQ(generatori, QStringList({"GEN_ARTICOLI=5000000000", "GEN_FERMO=0", "GEN_PASSO=10"}));
    EXPECT_EQ(trigger, QStringList{"TR_ARTICOLI_BI:ARTICOLI:GEN_ARTICOLI"});

    const TabellaCatalogo& a = *c.tabella("ARTICOLI");
    // Ranks run on over the dropped column's place.
    ASSERT_EQ(a.campi.size(), 26u);
    // posizione equals the index for all 26 fields, so campi[3] is PESO even though a dropped
    // column once sat before it.
    for (size_t i = 0; i < a.campi.size(); ++i) EXPECT_EQ(a.campi[i].posizione, int(i));
    EXPECT_EQ(a.campi[3].nome, "PESO");
    // IMPORTO is mandatory through its domain. The field-level flag stays false, while the column
    // type reports it as not nullable.
    const CampoCatalogo& importo = *a.campo("IMPORTO");
    EXPECT_TRUE(importo.dominioUtente);
    EXPECT_TRUE(importo.obbligatorio());
    EXPECT_FALSE(importo.nonNullo);
    EXPECT_FALSE(importo.tipo.colonna.nullable);
    EXPECT_EQ(importo.tipo.colonna.kind, fb::Kind::BigInt);
    EXPECT_EQ(importo.tipo.colonna.scale, 2);
    EXPECT_EQ(a.campo("PREZZO")->tipo.colonna.kind, fb::Kind::Integer);
    EXPECT_EQ(a.campo("PREZZO")->tipo.sottotipo, 2);
    // NOME_UTF holds 30 characters in 120 bytes, four bytes per UTF8 character.
    EXPECT_EQ(a.campo("NOME_UTF")->tipo.colonna.charLength, 30);
    EXPECT_EQ(a.campo("NOME_UTF")->tipo.colonna.length, 120);

    // Key columns keep their declared order. The primary key's index carries the constraint name,
    // and index direction and activity are read per index.
    EXPECT_EQ(a.chiavePrimaria.campi, QStringList({"CODICE", "VARIANTE"}));
    ASSERT_EQ(a.univoci.size(), 1u);
    EXPECT_EQ(a.univoci[0].campi, QStringList({"EAN", "SIGLA"}));
    EXPECT_TRUE(a.indice("IX_ARTICOLI_NOME")->discendente);
    EXPECT_FALSE(a.indice("IX_ARTICOLI_COSTO")->attivo);
    EXPECT_EQ(a.indice("PK_ARTICOLI")->vincolo, "PK_ARTICOLI");

    const TabellaCatalogo& m = *c.tabella("MOVIMENTI");
    // The foreign key keeps both of its rules as read, RESTRICT included, even though the written
    // DDL shows only the CASCADE.
    ASSERT_EQ(m.chiaviEsterne.size(), 1u);
    EXPECT_EQ(m.chiaviEsterne[0].tabellaRiferita, "ARTICOLI");
    EXPECT_EQ(m.chiaviEsterne[0].campiRiferiti, QStringList({"CODICE", "VARIANTE"}));
    EXPECT_EQ(m.chiaviEsterne[0].regolaEliminazione, "CASCADE");
    EXPECT_EQ(m.chiaviEsterne[0].regolaAggiornamento, "RESTRICT");
    EXPECT_EQ(m.controlli.size(), 2u);
    EXPECT_TRUE(m.campo("ID")->identita);
    EXPECT_EQ(m.campo("ID")->valoreIdentita, 2);
}

// colonnaDdl keeps the declared word: NUMERIC versus DECIMAL, FLOAT versus DOUBLE PRECISION.
// Mixed-case names are quoted and quotes inside defaults are doubled. A domain column is written
// by its domain name, adding COLLATE or NOT NULL only where the column itself declares them.
TEST_F(CatalogoDdlTest, ColumnsAndTablesAreWrittenAsDeclared) {
    const Catalogo c = Catalogo::leggi(origine->db());
    // Built from the catalogue, the generator takes WIN1252 as the database set, so NOME_ITA gets
    // no CHARACTER SET clause.
    const GeneratoreDdl ddl(c);
    const TabellaCatalogo& a = *c.tabella("ARTICOLI");
    const std::pair<const char*, const char*> casi[] = {
        {"CODICE", "CODICE INTEGER NOT NULL"},
        {"EAN", "EAN BIGINT"},
        {"PESO", "PESO NUMERIC(4,1)"},
        {"PREZZO", "PREZZO DECIMAL(9,2)"},
        {"COSTO", "COSTO NUMERIC(15,2) DEFAULT 0"},
        {"CAMBIO", "CAMBIO NUMERIC(18,4)"},
        {"PEZZI", "PEZZI NUMERIC(4,0)"},
        {"SCONTO", "SCONTO FLOAT"},
        {"RICARICO", "RICARICO DOUBLE PRECISION"},
        {"SIGLA", "SIGLA CHAR(3)"},
        {"NOME_ITA", "NOME_ITA VARCHAR(30) COLLATE PXW_INTL"},
        {"NOME_UTF", "NOME_UTF VARCHAR(30) CHARACTER SET UTF8 COLLATE UNICODE_CI_AI"},
        {"NATO", "NATO DATE DEFAULT CURRENT_DATE"},
        {"ATTIVO", "ATTIVO BOOLEAN DEFAULT TRUE"},
        {"NOTE", "NOTE BLOB SUB_TYPE TEXT SEGMENT SIZE 100"},
        {"NOTE_UTF", "NOTE_UTF BLOB SUB_TYPE TEXT SEGMENT SIZE 80 CHARACTER SET UTF8"},
        {"FOTO", "FOTO BLOB SUB_TYPE BINARY SEGMENT SIZE 4096"},
        {"IMPORTO", "IMPORTO D_IMPORTO"},
        {"DESCRIZIONE", "DESCRIZIONE D_DESCRIZIONE COLLATE UTF8"},
        {"FLAG", "FLAG D_FLAG NOT NULL"},
        {"TOTALE", "TOTALE COMPUTED BY (PREZZO * 2)"},
        {"Nota libera", "\"Nota libera\" VARCHAR(10) DEFAULT 'l''altra'"},
    };
    for (const auto& [campo, atteso] : casi) {
        ASSERT_NE(a.campo(campo), nullptr) << campo;
        EXPECT_EQ(ddl.colonnaDdl(*a.campo(campo)), atteso);
    }
    EXPECT_EQ(ddl.creaDominio(*c.dominio("D_IMPORTO")),
              "CREATE DOMAIN D_IMPORTO AS NUMERIC(15,2) DEFAULT 0 NOT NULL CHECK (VALUE >= 0)");
    EXPECT_EQ(ddl.creaDominio(*c.dominio("D_DESCRIZIONE")),
              "CREATE DOMAIN D_DESCRIZIONE AS VARCHAR(40) CHARACTER SET UTF8 DEFAULT 'senza' "
              "COLLATE UNICODE_CI");
    // A generator with a nonzero value gets both START WITH and RESTART WITH. GEN_FERMO, at 0,
    // gets the CREATE alone.
    EXPECT_EQ(ddl.creaGeneratore(*c.generatore("GEN_ARTICOLI")),
              QStringList({"CREATE SEQUENCE GEN_ARTICOLI START WITH 5000000000",
                           "ALTER SEQUENCE GEN_ARTICOLI RESTART WITH 5000000000"}));
    EXPECT_EQ(ddl.creaGeneratore(*c.generatore("GEN_FERMO")),
              QStringList{"CREATE SEQUENCE GEN_FERMO"});

    // ddlTabella returns the CREATE followed by any later ALTERs. This table's named key fits
    // inline together with its descending index name.
    EXPECT_EQ(
        ddl.ddlTabella(*c.tabella("Listino prezzi")),
        QStringList{"CREATE TABLE \"Listino prezzi\" (\n"
                    "  \"Codice\" INTEGER NOT NULL,\n"
                    "  \"Prezzo netto\" NUMERIC(15,2),\n"
                    "  CONSTRAINT \"Pk listino\" PRIMARY KEY (\"Codice\") USING DESCENDING INDEX "
                    "\"Ix listino\"\n"
                    ")"});
    // The unnamed primary key stays inline. The identity restart, the foreign key and both checks
    // follow as separate ALTERs. The named check keeps its CONSTRAINT clause, the server-named one
    // is written without a name, and the RESTRICT update rule is not written.
    EXPECT_EQ(ddl.ddlTabella(*c.tabella("MOVIMENTI")),
              QStringList({"CREATE TABLE MOVIMENTI (\n"
                           "  ID BIGINT GENERATED BY DEFAULT AS IDENTITY NOT NULL,\n"
                           "  CODICE INTEGER,\n"
                           "  VARIANTE SMALLINT,\n"
                           "  QUANTITA NUMERIC(15,3) NOT NULL,\n"
                           "  CAUSALE VARCHAR(4) CHARACTER SET UTF8,\n"
                           "  PRIMARY KEY (ID)\n"
                           ")",
                           "ALTER TABLE MOVIMENTI ALTER COLUMN ID RESTART WITH 2",
                           "ALTER TABLE MOVIMENTI ADD FOREIGN KEY (CODICE, VARIANTE) REFERENCES "
                           "ARTICOLI (CODICE, VARIANTE) ON DELETE CASCADE",
                           "ALTER TABLE MOVIMENTI ADD CONSTRAINT CK_MOVIMENTI_QUANTITA CHECK "
                           "(QUANTITA <> 0)",
                           "ALTER TABLE MOVIMENTI ADD CHECK (CAUSALE IN ('CAR', 'SCA'))"}));
    // creaTabella returns a single statement, with the temporary table's commit rule at the end.
    EXPECT_EQ(ddl.creaTabella(*c.tabella("TMP_LAVORO")),
              "CREATE GLOBAL TEMPORARY TABLE TMP_LAVORO (\n  ID INTEGER,\n  TESTO VARCHAR(10)\n) "
              "ON COMMIT PRESERVE ROWS");
}

// Fields built by GeneratoreDdl::campo from a bare column type have no declared word, so the kind
// decides: a scaled Integer is written NUMERIC(9,2), and Double is written DOUBLE PRECISION.
// Character set id 53 prints no clause, while id 4 prints UTF8.
TEST_F(CatalogoDdlTest, FieldsWithoutACatalogueRowTakeTheirKind) {
    auto tipo = [](fb::Kind k, int scala = 0, int precisione = 0, int caratteri = 0,
                   int insieme = 0, bool nullable = true) {
        fb::ColumnType t;
        t.kind = k;
        t.scale = scala;
        t.precision = precisione;
        t.charLength = caratteri;
        t.length = caratteri;
        t.charset = insieme;
        // Only TextBlob gets blob subtype 1. Every other kind gets 0, which BinaryBlob prints as
        // BINARY.
        t.blobSubType = k == fb::Kind::TextBlob ? 1 : 0;
        t.nullable = nullable;
        return t;
    };
    OpzioniDdl opzioni;
    opzioni.insiemeCaratteriDatabase = "WIN1252";
    const GeneratoreDdl ddl(opzioni);
    const std::pair<fb::ColumnType, const char*> casi[] = {
        {tipo(fb::Kind::SmallInt), "C SMALLINT"},
        {tipo(fb::Kind::Integer, 2), "C NUMERIC(9,2)"},
        {tipo(fb::Kind::BigInt, 4, 18, 0, 0, false), "C NUMERIC(18,4) NOT NULL"},
        {tipo(fb::Kind::Double), "C DOUBLE PRECISION"},
        {tipo(fb::Kind::Varchar, 0, 0, 12, 53), "C VARCHAR(12)"},
        {tipo(fb::Kind::Char, 0, 0, 2, 4), "C CHAR(2) CHARACTER SET UTF8"},
        {tipo(fb::Kind::TextBlob, 0, 0, 0, 4), "C BLOB SUB_TYPE TEXT CHARACTER SET UTF8"},
        {tipo(fb::Kind::BinaryBlob), "C BLOB SUB_TYPE BINARY"},
        {tipo(fb::Kind::Timestamp), "C TIMESTAMP"},
    };
    for (const auto& [t, atteso] : casi)
        EXPECT_EQ(ddl.colonnaDdl(GeneratoreDdl::campo("C", t)), atteso);
    EXPECT_EQ(ddl.colonnaDdl(GeneratoreDdl::campo("Data", tipo(fb::Kind::Date))), "\"Data\" DATE");
    // Array has no DDL type, so tipoDdl throws fb::Error instead of returning text.
    EXPECT_THROW(ddl.tipoDdl(GeneratoreDdl::campo("C", tipo(fb::Kind::Array))), fb::Error);
}

// Round trip: the whole schema's DDL from the source catalogue runs in one esegui call into an
// empty database. Its catalogue rows must then equal the source's, with server-made names masked
// by righeCatalogo.
TEST_F(CatalogoDdlTest, TheRunnerRebuildsEveryTableInAnEmptyDatabase) {
    const auto attese = qgtest::schema::righeCatalogo(origine->db());
    const QStringList ddl = GeneratoreDdl(Catalogo::leggi(origine->db())).ddlSchema();
    qgtest::TempDir dir;
    auto db = connetti(vuoto(dir));
    EsecutoreDdl esecutore(*db);
    ASSERT_TRUE(esecutore.esegui(ddl)) << esecutore.messaggio().toStdString();
    EXPECT_EQ(qgtest::schema::righeCatalogo(*db), attese);
    // Dropping the database removes the file while the connection is still open, before the
    // TempDir is deleted.
    db->dropDatabase();
}

TEST_F(CatalogoDdlTest, TheBatchDdlRunsThroughIsqlIntoAnEmptyDatabase) {
    // The test is skipped, not failed, on machines without the isql-fb executable.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) GTEST_SKIP() << "isql-fb is not installed (firebird3.0-utils)";
    std::ostringstream out, err;
    AmbienteBatch a;
    a.out = &out;
    a.err = &err;
    // Runs the batch "ddl" command against the source file. The script goes to out and any
    // diagnostics to err, which must stay empty.
    ASSERT_EQ(ComandiBatch(a).esegui({"ddl", "--db", QString::fromStdString(origine->path())}), 0)
        << err.str();
    EXPECT_EQ(err.str(), "");

    qgtest::TempDir dir;
    const std::string file = vuoto(dir);
    const std::string script = dir.file("schema.sql");
    // The temporary stream flushes and closes at the end of this statement, so isql reads the
    // complete script.
    std::ofstream(script) << out.str();
    QProcess p;
    // -b makes isql stop with a nonzero exit code at the first failing statement, so the exit code
    // below reflects the whole script.
    p.start(isql, {"-q", "-b", "-ch", "UTF8", "-user", "SYSDBA", "-i",
                   QString::fromStdString(script), QString::fromStdString(file)});
    ASSERT_TRUE(p.waitForFinished(60000));
    // On failure, isql's error output, its normal output and the script are all printed.
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString()
                               << p.readAllStandardOutput().toStdString() << out.str();

    auto db = connetti(file);
    EXPECT_EQ(qgtest::schema::righeCatalogo(*db), qgtest::schema::righeCatalogo(origine->db()));
    db->dropDatabase();
}

}  // namespace
