// querygen-batch "ddl": the script of a database's tables, whole or for the tables named.
#include <gtest/gtest.h>

#include <sstream>

#include "core/batch/ComandiBatch.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Each test gets a new database holding one domain, two sequences (GEN_CLIENTI restarted at 7),
// two tables joined by a foreign key, a check, an index and a trigger. Between them these give the
// ddl command every kind of object to write.
class BatchDdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            "CREATE DOMAIN D_CODICE AS INTEGER NOT NULL;\n"
            "CREATE SEQUENCE GEN_CLIENTI;\n"
            "ALTER SEQUENCE GEN_CLIENTI RESTART WITH 7;\n"
            "CREATE SEQUENCE GEN_ALTRO;\n"
            "CREATE TABLE CLIENTI (ID D_CODICE, NOME VARCHAR(20),"
            " CONSTRAINT PK_CLIENTI PRIMARY KEY (ID));\n"
            "CREATE TABLE ORDINI (ID INTEGER NOT NULL PRIMARY KEY,"
            " CLIENTE INTEGER REFERENCES CLIENTI (ID), DATA DATE, CHECK (DATA > '2000-01-01'));\n"
            "CREATE INDEX IX_ORDINI_DATA ON ORDINI (DATA);\n"
            "CREATE TRIGGER TR_CLIENTI FOR CLIENTI BEFORE INSERT AS BEGIN"
            " NEW.ID = GEN_ID(GEN_CLIENTI, 1); END;\n");
    }
    struct Esito {
        int codice;
        std::string out, err;
    };
    // Builds the command line "ddl --db <path> <argomenti>" and runs it through ComandiBatch, with
    // standard output and standard error kept in strings. It returns the exit status together with
    // both texts.
    Esito ddl(QStringList argomenti) {
        std::ostringstream out, err;
        AmbienteBatch a;
        a.out = &out;
        a.err = &err;
        // The three prepends run from last to first, so the list ends up starting with "ddl",
        // "--db" and then the path.
        argomenti.prepend(QString::fromStdString(t.path()));
        argomenti.prepend("--db");
        argomenti.prepend("ddl");
        const int codice = ComandiBatch(a).esegui(argomenti);
        return {codice, out.str(), err.str()};
    }
    qgtest::TempDatabase t{"WIN1252", "WIN1252"};
};

const std::string kDominio = "CREATE DOMAIN D_CODICE AS INTEGER NOT NULL;\n";
// The restart to 7 done in SetUp shows up twice in the script: as the START WITH value and as a
// RESTART line.
const std::string kGeneratore =
    "CREATE SEQUENCE GEN_CLIENTI START WITH 7;\n"
    "ALTER SEQUENCE GEN_CLIENTI RESTART WITH 7;\n";
// ID keeps its domain and also has the domain's NOT NULL written out. The named primary key keeps
// its name.
const std::string kClienti =
    "CREATE TABLE CLIENTI (\n"
    "  ID D_CODICE NOT NULL,\n"
    "  NOME VARCHAR(20),\n"
    "  CONSTRAINT PK_CLIENTI PRIMARY KEY (ID)\n"
    ");\n";
// ORDINI's inline PRIMARY KEY becomes a table-level clause. Its REFERENCES and CHECK move out of
// the table into kChiaveEsterna and kControllo.
const std::string kOrdini =
    "CREATE TABLE ORDINI (\n"
    "  ID INTEGER NOT NULL,\n"
    "  CLIENTE INTEGER,\n"
    "  DATA DATE,\n"
    "  PRIMARY KEY (ID)\n"
    ");\n";
const std::string kIndice = "CREATE INDEX IX_ORDINI_DATA ON ORDINI (DATA);\n";
const std::string kChiaveEsterna =
    "ALTER TABLE ORDINI ADD FOREIGN KEY (CLIENTE) REFERENCES CLIENTI (ID);\n";
const std::string kControllo = "ALTER TABLE ORDINI ADD CHECK (DATA > '2000-01-01');\n";

// The expected order is domain, sequences (GEN_ALTRO first), tables, index, and then the foreign
// key and the check last. That way each statement names only objects made before it. The trigger
// is not in the output.
TEST_F(BatchDdlTest, EveryTableWithItsDomainsAndGeneratorsInAnOrderAnEmptyDatabaseAccepts) {
    const Esito e = ddl({});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.err, "");
    EXPECT_EQ(e.out, kDominio + "CREATE SEQUENCE GEN_ALTRO;\n" + kGeneratore + kClienti + kOrdini +
                         kIndice + kChiaveEsterna + kControllo);
}

// The lowercase "ordini" still matches. ORDINI alone loses its key to CLIENTI but keeps its index
// and check. Naming both tables also brings in D_CODICE and GEN_CLIENTI, but not GEN_ALTRO.
TEST_F(BatchDdlTest, NamedTablesBringWhatTheyUseAndNoKeyTowardsATableLeftOut) {
    Esito e = ddl({"--tabella", "ordini"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.out, kOrdini + kIndice + kControllo);

    e = ddl({"--tabella", "CLIENTI", "--tabella", "ORDINI"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.out,
              kDominio + kGeneratore + kClienti + kOrdini + kIndice + kChiaveEsterna + kControllo);
}

// One unknown table makes the status 1 and suppresses the whole output, even though ORDINI exists.
// A bare name without --tabella, or a second --db, is a usage error with status 2.
TEST_F(BatchDdlTest, AnUnknownTableOrAWrongLineWritesNothing) {
    Esito e = ddl({"--tabella", "ORDINI", "--tabella", "NESSUNA"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.out, "");
    EXPECT_EQ(e.err, "Tabella NESSUNA inesistente\n");

    e = ddl({"ORDINI"});
    EXPECT_EQ(e.codice, 2);
    EXPECT_EQ(e.out, "");
    e = ddl({"--db", "altro.fdb"});
    EXPECT_EQ(e.codice, 2);
}

}  // namespace
