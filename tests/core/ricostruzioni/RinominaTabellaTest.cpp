// The rename of a table: a new table from the mapper with its key, types and indexes,
// the rows copied and counted, the old table dropped alone; any failure leaves the old
// table as it was.
#include "RicostruzioniFixture.h"
#include "core/ricostruzioni/RinominaTabella.h"
#include "core/schema/GeneratoreDdl.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// ORDINI has a server-named key, a default, a NOT NULL numeric, a computed field, an unnamed
// unique constraint and two indexes. ORDINI_DATA holds the table name and IDXCLI does not. The
// rows include a fractional timestamp, a quote and NULLs.
class RinominaTabellaTest : public qgtest::ricostruzioni::Fixture {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE ORDINI (ID INTEGER NOT NULL PRIMARY KEY, CLIENTE VARCHAR(10), DATA "
            "TIMESTAMP DEFAULT CURRENT_TIMESTAMP, TOTALE NUMERIC(15,2) NOT NULL, DOPPIO COMPUTED "
            "BY (TOTALE * 2), UNIQUE (CLIENTE, DATA));\n"
            "CREATE DESCENDING INDEX ORDINI_DATA ON ORDINI (DATA);\n"
            "CREATE INDEX IDXCLI ON ORDINI (CLIENTE);\n"
            "INSERT INTO ORDINI (ID, CLIENTE, DATA, TOTALE) VALUES (1, 'Rossi', '2024-01-02 "
            "10:20:30.1234', 10.5);\n"
            "INSERT INTO ORDINI (ID, CLIENTE, DATA, TOTALE) VALUES (2, 'D''Angelo', NULL, 0);\n"
            "INSERT INTO ORDINI (ID, CLIENTE, DATA, TOTALE) VALUES (3, NULL, '2024-03-04', "
            "-1);\n");
    }
    // Reads the catalogue again, so it sees tables created or dropped since the last call.
    bool esiste(const char* tabella) { return catalogo().tabella(tabella) != nullptr; }
    std::vector<std::string> dati(const std::string& tabella) {
        // Selects every column, the computed DOPPIO included, ordered by ID, so the copied values
        // can be compared with the originals.
        return righe("SELECT * FROM " + tabella + " ORDER BY ID");
    }
};

TEST_F(RinominaTabellaTest, TheNewTableKeepsKeyTypesIndexesAndRows) {
    const auto righePrima = dati("ORDINI");
    const TabellaCatalogo prima = *catalogo().tabella("ORDINI");
    // The old key's index is server-named, which shows how such a key is named on the new table.
    ASSERT_TRUE(prima.chiavePrimaria.indice.startsWith("RDB$PRIMARY"));
    auto c = contesto();
    ASSERT_TRUE(RinominaTabella::esegui(c, "ORDINI", "ORDINI2")) << c.ultimoErrore().toStdString();
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_FALSE(esiste("ORDINI"));
    // The rows match exactly, including the fractional timestamp and the computed values.
    EXPECT_EQ(dati("ORDINI2"), righePrima);

    const Catalogo dopo = catalogo();
    const TabellaCatalogo& n = *dopo.tabella("ORDINI2");
    const GeneratoreDdl ddl(dopo);
    // The server-named key becomes the constraint ORDINI2_PK. The default, the NOT NULL, the
    // computed expression and the unique constraint come across.
    EXPECT_EQ(ddl.creaTabella(n),
              "CREATE TABLE ORDINI2 (\n"
              "  ID INTEGER NOT NULL,\n"
              "  CLIENTE VARCHAR(10),\n"
              "  DATA TIMESTAMP DEFAULT CURRENT_TIMESTAMP,\n"
              "  TOTALE NUMERIC(15,2) NOT NULL,\n"
              "  DOPPIO COMPUTED BY (TOTALE * 2),\n"
              "  CONSTRAINT ORDINI2_PK PRIMARY KEY (ID),\n"
              "  UNIQUE (CLIENTE, DATA)\n"
              ")");
    // ORDINI_DATA holds the old name, so it becomes ORDINI2_DATA. IDXCLI becomes ORDINI_IDX_01,
    // and the descending order is kept.
    EXPECT_EQ(ddl.indici(n), QStringList({"CREATE DESCENDING INDEX ORDINI2_DATA ON ORDINI2 (DATA)",
                                          "CREATE INDEX ORDINI_IDX_01 ON ORDINI2 (CLIENTE)"}));
}

TEST_F(RinominaTabellaTest, NamesHoldingTheOldTableNameFollowIt) {
    // RIGHE has a named key with a named descending index, a foreign key to ORDINI, a foreign key
    // to itself and a named check, all holding RIGHE in their names.
    t.exec(
        "CREATE TABLE RIGHE (ORDINE INTEGER NOT NULL, RIGA INTEGER NOT NULL, PADRE INTEGER, "
        "CONSTRAINT PK_RIGHE PRIMARY KEY (ORDINE, RIGA) USING DESCENDING INDEX IX_RIGHE_PK, "
        "CONSTRAINT FK_RIGHE_ORDINE FOREIGN KEY (ORDINE) REFERENCES ORDINI (ID), "
        "CONSTRAINT CK_RIGHE CHECK (RIGA > 0));\n"
        "ALTER TABLE RIGHE ADD CONSTRAINT FK_RIGHE_PADRE FOREIGN KEY (ORDINE, PADRE) "
        "REFERENCES RIGHE (ORDINE, RIGA);\n"
        "INSERT INTO RIGHE VALUES (1, 1, NULL);\n"
        "INSERT INTO RIGHE VALUES (1, 2, 1);\n");
    auto c = contesto();
    ASSERT_TRUE(RinominaTabella::esegui(c, "RIGHE", "RIGHE_ORDINE"))
        << c.ultimoErrore().toStdString();
    const Catalogo dopo = catalogo();
    const TabellaCatalogo& n = *dopo.tabella("RIGHE_ORDINE");
    const GeneratoreDdl ddl(dopo);
    // RIGHE_ORDINE replaces RIGHE in every name and in the self reference. The key stays in the
    // CREATE, and each foreign key and check follows as its own ALTER.
    EXPECT_EQ(ddl.ddlTabella(n),
              QStringList({"CREATE TABLE RIGHE_ORDINE (\n"
                           "  ORDINE INTEGER NOT NULL,\n"
                           "  RIGA INTEGER NOT NULL,\n"
                           "  PADRE INTEGER,\n"
                           "  CONSTRAINT PK_RIGHE_ORDINE PRIMARY KEY (ORDINE, RIGA) USING "
                           "DESCENDING INDEX IX_RIGHE_ORDINE_PK\n"
                           ")",
                           "ALTER TABLE RIGHE_ORDINE ADD CONSTRAINT FK_RIGHE_ORDINE_ORDINE FOREIGN "
                           "KEY (ORDINE) REFERENCES ORDINI (ID)",
                           "ALTER TABLE RIGHE_ORDINE ADD CONSTRAINT FK_RIGHE_ORDINE_PADRE FOREIGN "
                           "KEY (ORDINE, PADRE) REFERENCES RIGHE_ORDINE (ORDINE, RIGA)",
                           "ALTER TABLE RIGHE_ORDINE ADD CONSTRAINT CK_RIGHE_ORDINE CHECK (RIGA > 0)"}));
    // Both rows are copied; the row with PADRE 1 satisfies the self reference.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RIGHE_ORDINE"), "2");
}

TEST_F(RinominaTabellaTest, AFailedCreationLeavesTheOldTableAsItWas) {
    // The new key's name is taken by another table's constraint.
    t.exec("CREATE TABLE ALTRA (ID INTEGER NOT NULL, CONSTRAINT ORDINI2_PK PRIMARY KEY (ID));\n");
    const auto righePrima = dati("ORDINI");
    auto c = contesto();
    EXPECT_FALSE(RinominaTabella::esegui(c, "ORDINI", "ORDINI2"));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith(
        "error: Errore interno durante la creazione della nuova tabella\n"))
        << prompter.messages()[0].toStdString();
    EXPECT_FALSE(esiste("ORDINI2"));
    EXPECT_EQ(dati("ORDINI"), righePrima);
    // Errore.sql starts with the refused CREATE, its lines ending in CR LF.
    EXPECT_TRUE(erroreSql().startsWith("CREATE TABLE ORDINI2 (\r\n  ID INTEGER NOT NULL,\r\n"))
        << erroreSql().toStdString();
}

TEST_F(RinominaTabellaTest, AnOldTableThatCannotGoTakesTheNewOneWithIt) {
    // The view holds ORDINI, so dropping it fails after the new table has been filled.
    t.exec("CREATE VIEW V_ORDINI AS SELECT ID FROM ORDINI;\n");
    const auto righePrima = dati("ORDINI");
    auto c = contesto();
    EXPECT_FALSE(RinominaTabella::esegui(c, "ORDINI", "ORDINI2"));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith(
        "error: Errore interno durante l'eliminazione della tabella origine\n"))
        << prompter.messages()[0].toStdString();
    EXPECT_FALSE(esiste("ORDINI2"));
    EXPECT_EQ(dati("ORDINI"), righePrima);
    EXPECT_EQ(erroreSql(), "DROP TABLE ORDINI;\r\n");
    // Its indexes went with it: the names are free again.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'ORDINI2'"), "0");
}

TEST_F(RinominaTabellaTest, AStopDuringTheCopyTakesTheNewTableAway) {
    const auto righePrima = dati("ORDINI");
    // A progress object that asks to stop replaces the fixture's one, so the copy of rows ends
    // early.
    qg::test::StopAfterProgress fermo(0);
    ContestoRicostruzione c(t.db(), prompter, fermo, lavoro());
    EXPECT_FALSE(RinominaTabella::esegui(c, "ORDINI", "ORDINI2"));
    EXPECT_EQ(prompter.messages(),
              QStringList{"error: Errore interno durante il riversamento dati nella nuova "
                          "tabella\nOperazione interrotta"});
    EXPECT_FALSE(esiste("ORDINI2"));
    EXPECT_EQ(dati("ORDINI"), righePrima);
}

TEST_F(RinominaTabellaTest, ANameThatIsTakenOrATableThatIsNotThereIsRefused) {
    t.exec("CREATE TABLE ORDINI2 (ID INTEGER);\n");
    auto c = contesto();
    // With messages off, the reason only goes to ultimoErrore and the prompter stays empty.
    c.setMessaggi(false);
    EXPECT_FALSE(RinominaTabella::esegui(c, "ORDINI", "ORDINI2"));
    // The existing target is refused before anything is created or copied.
    EXPECT_EQ(c.ultimoErrore(), "La tabella ORDINI2 esiste già");
    EXPECT_FALSE(RinominaTabella::esegui(c, "NESSUNA", "ALTRA"));
    EXPECT_EQ(c.ultimoErrore(), "Tabella NESSUNA inesistente");
    EXPECT_TRUE(prompter.messages().isEmpty());
}

}  // namespace
