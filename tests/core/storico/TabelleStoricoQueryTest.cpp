// Start of the query tables window on a real company database: missing history
// tables are created, old narrow columns widened, missing STOQUER columns added.
#include <gtest/gtest.h>

#include "core/storico/TabelleStoricoQuery.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Reads a column's declared character length from the Firebird system tables and returns it as
// text. Table and column names must be given in upper case, because unquoted identifiers are
// stored that way.
std::string lunghezza(qgtest::TempDatabase& t, const std::string& tabella,
                      const std::string& campo) {
    return t.scalar(
        "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
        "R.RDB$FIELD_SOURCE=F.RDB$FIELD_NAME WHERE R.RDB$RELATION_NAME='" +
        tabella + "' AND R.RDB$FIELD_NAME='" + campo + "'");
}

// On an empty database, Prepara must create STOINT, STOASP and STOQUER at their current widths and
// tell the prompter nothing.
TEST(TabelleStoricoQuery, FirstStartCreatesTheThreeTablesSilently) {
    qgtest::TempDatabase t;
    test::ScriptedPrompter p;
    TabelleStoricoQuery::Prepara(t.db(), p);
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();
    EXPECT_EQ(lunghezza(t, "STOINT", "CONDIZIONE"), "1024");
    EXPECT_EQ(lunghezza(t, "STOINT", "NOME"), "40");
    EXPECT_EQ(lunghezza(t, "STOASP", "NOMECAMPO"), "31");
    EXPECT_EQ(lunghezza(t, "STOQUER", "TABELLA"), "31");
    // TRIM is needed because system-table names are fixed-width CHAR values padded with blanks.
    EXPECT_EQ(t.scalar("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS WHERE "
                       "RDB$RELATION_NAME='STOQUER' AND RDB$CONSTRAINT_TYPE='PRIMARY KEY'"),
              "STOQUER_CHIAVEPRIMARIA");
    // A second start finds nothing to do.
    TabelleStoricoQuery::Prepara(t.db(), p);
    // The prompter is not cleared between the two calls, so an empty list proves that neither call
    // said anything.
    EXPECT_TRUE(p.messages().isEmpty());
}

// The existing layout has the old widths (NOME and NOMECAMPO 30, CONDIZIONE 255, TABELLA 30) and
// only CLASSIFICAZIONE1. It also has one row in STOINT and one in STOQUER, to show that data
// survive the changes.
TEST(TabelleStoricoQuery, OldTablesAreWidenedAndCompletedWithTheirMessages) {
    qgtest::TempDatabase t;
    t.exec(
        "CREATE TABLE STOINT (Codice1 INTEGER Not Null, Codice2 Float Not Null, Numero INTEGER Not "
        "Null,"
        " Nome VarChar(30), Mostra INTEGER, Condizione VarChar(255),"
        " PRIMARY KEY (Codice1,Codice2,Numero));\n"
        "CREATE TABLE STOASP (Codice1 INTEGER Not Null, Codice2 Float Not Null, NCampo INTEGER Not "
        "Null,"
        " NomeCampo VarChar(30), Dim INTEGER, Vis INTEGER, Pos INTEGER, Raggruppa INTEGER,"
        " PRIMARY KEY (Codice1,Codice2,NCampo));\n"
        "CREATE TABLE STOQUER (Codice INTEGER Not Null PRIMARY KEY, Titolo VarChar(40),"
        " Tabella VarChar(30), Percorso VarChar(128), CLASSIFICAZIONE1 VARCHAR(20));\n"
        "INSERT INTO STOINT VALUES (0, 1, 1, 'CODICE', 1, 'ROSSI');\n"
        "INSERT INTO STOQUER (Codice, Titolo) VALUES (1, 'Uno');\n");
    test::ScriptedPrompter p;
    TabelleStoricoQuery::Prepara(t.db(), p);
    // Exactly one info message per table, in the order STOINT, STOASP, STOQUER. STOQUER gets a
    // single message even though columns are also added to it.
    EXPECT_EQ(p.messages(),
              QStringList({
                  "info: Tracciato della tabella STOINT aggiornato",
                  "info: Tracciato della tabella STOASP aggiornato",
                  "info: Tracciato della tabella STOQUER aggiornato per memorizzare nomi delle "
                  "tabelle lunghi",
              }));
    EXPECT_EQ(lunghezza(t, "STOINT", "CONDIZIONE"), "1024");
    EXPECT_EQ(lunghezza(t, "STOINT", "NOME"), "40");
    EXPECT_EQ(lunghezza(t, "STOASP", "NOMECAMPO"), "31");
    EXPECT_EQ(lunghezza(t, "STOQUER", "TABELLA"), "31");
    // Of the added columns, CLASSIFICAZIONE2 matches the existing CLASSIFICAZIONE1 at 20, and
    // NOMEEXPORT takes 31.
    EXPECT_EQ(lunghezza(t, "STOQUER", "CLASSIFICAZIONE2"), "20");
    EXPECT_EQ(lunghezza(t, "STOQUER", "NOMEEXPORT"), "31");
    // NOTE is checked only for existence, not for its type or length.
    EXPECT_EQ(
        t.scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='STOQUER' AND "
                 "RDB$FIELD_NAME='NOTE'"),
        "1");
    // Widening keeps the stored values: CONDIZIONE still holds its row's text, and the STOQUER row
    // keeps its title.
    EXPECT_EQ(t.scalar("SELECT Condizione FROM STOINT"), "ROSSI");
    EXPECT_EQ(t.scalar("SELECT Titolo FROM STOQUER"), "Uno");
}

// Classificazioni with 1 reads QUERYCLASS1. The descriptions come back sorted (ACQUISTI before
// VENDITE, although its code is higher) behind a leading empty string.
TEST(TabelleStoricoQuery, ClassificationListsStartWithAnEmptyItem) {
    qgtest::TempDatabase t;
    t.exec(
        "CREATE TABLE QUERYCLASS1 (CODICE INTEGER NOT NULL PRIMARY KEY, DESCRIZIONE VARCHAR(20));\n"
        "INSERT INTO QUERYCLASS1 VALUES (1, 'VENDITE');\n"
        "INSERT INTO QUERYCLASS1 VALUES (2, 'ACQUISTI');\n");
    EXPECT_EQ(TabelleStoricoQuery::Classificazioni(t.db(), 1),
              QStringList({"", "ACQUISTI", "VENDITE"}));
}

}  // namespace
