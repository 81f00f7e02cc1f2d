// The table and index DDL that maintenance instructions and archiving store.
#include "RicostruzioniFixture.h"
#include "core/ricostruzioni/DdlTabella.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Uses the shared fixture unchanged; each test creates the tables it reads.
class DdlTabellaTest : public qgtest::ricostruzioni::Fixture {};

TEST_F(DdlTabellaTest, ATableWithItsKeyAndItsIndexesOrNothingWhenItIsNotThere) {
    t.exec(
        "CREATE TABLE ORDINI (ID INTEGER NOT NULL PRIMARY KEY, DATA TIMESTAMP, CLIENTE "
        "VARCHAR(10), UNIQUE (CLIENTE, DATA));\n"
        "CREATE DESCENDING INDEX ORDINI_DATA ON ORDINI (DATA);\n"
        "CREATE UNIQUE INDEX ORDINI_CLIENTE ON ORDINI (CLIENTE);\n");
    // The name is accepted in lower case. The server-named key and the unnamed unique constraint
    // are written without a CONSTRAINT name, after the fields.
    EXPECT_EQ(DdlTabella::tabella(t.db(), "ordini", prompter),
              "CREATE TABLE ORDINI (\n"
              "  ID INTEGER NOT NULL,\n"
              "  DATA TIMESTAMP,\n"
              "  CLIENTE VARCHAR(10),\n"
              "  PRIMARY KEY (ID),\n"
              "  UNIQUE (CLIENTE, DATA)\n"
              ")");
    // Only the two explicit indexes appear, in creation order rather than name order; the indexes
    // of the key and unique constraint are left out.
    EXPECT_EQ(DdlTabella::indici(t.db(), "ORDINI"),
              QStringList({"CREATE DESCENDING INDEX ORDINI_DATA ON ORDINI (DATA)",
                           "CREATE UNIQUE INDEX ORDINI_CLIENTE ON ORDINI (CLIENTE)"}));
    EXPECT_TRUE(prompter.messages().isEmpty());

    // A missing table gives an empty text and an error message. indici gives an empty list and
    // adds no message, since only one message is expected.
    EXPECT_EQ(DdlTabella::tabella(t.db(), "NESSUNA", prompter), "");
    EXPECT_EQ(DdlTabella::indici(t.db(), "NESSUNA"), QStringList());
    EXPECT_EQ(prompter.messages(), QStringList{"error: Tabella NESSUNA inesistente"});
}

}  // namespace
