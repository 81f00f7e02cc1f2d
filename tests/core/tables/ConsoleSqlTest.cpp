// The console's archive (STOSQL) and its commands on a real embedded database: the
// table made on first use, the codes, the statement text kept in a binary blob in the
// connection's character set, the modes and their messages, and the templates.
#include <gtest/gtest.h>

#include "core/tables/ArchivioSql.h"
#include "core/tables/ConsoleSql.h"
#include "core/tables/ModelliSql.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;
using G = ModelliSql::Gruppo;

namespace {

class ConsoleSqlTest : public ::testing::Test {
protected:
    // Stores a new statement through the commands, as the window does.
    void nuova(ConsoleSql& c, const QString& titolo, const QString& sql) {
        // nuovo opens a new row in edit and memorizza stores it. On failure the ASSERT only leaves
        // this helper, and the calling test goes on.
        c.nuovo();
        ASSERT_TRUE(c.memorizza(titolo, sql));
    }
    QList<int> codici(const ConsoleSql& c) {
        QList<int> r;
        for (const VoceSql& v : c.voci()) r << v.codice;
        return r;
    }

    // Both arguments are WIN1252, a single-byte code page, which the octet-length check below
    // relies on.
    qgtest::TempDatabase t{"WIN1252", "WIN1252"};
    test::ScriptedPrompter p;
};

TEST_F(ConsoleSqlTest, TheArchiveIsMadeOnFirstUseWithTheTextInABinaryBlobOfTheConnectionCharset) {
    ConsoleSql c(t.db(), p);
    ASSERT_TRUE(c.apri());
    // Blob subtype 0 is binary in Firebird, so the text is kept as raw bytes rather than converted
    // by the server.
    EXPECT_EQ(t.scalar("SELECT F.RDB$FIELD_SUB_TYPE FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F"
                       " ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME ="
                       " 'STOSQL' AND RF.RDB$FIELD_NAME = 'SQL'"),
              "0");
    EXPECT_EQ(t.scalar("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS WHERE"
                       " RDB$RELATION_NAME = 'STOSQL' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
              "STOSQL_INDICEPRIMARIO");
    EXPECT_TRUE(c.voci().isEmpty());

    // With an empty archive the next code is 0 + 1 = 1, and nuovo puts both the buttons and the
    // row into edit.
    c.nuovo();
    EXPECT_EQ(c.codiceInModifica(), 1);
    EXPECT_TRUE(c.modoModifica());
    EXPECT_TRUE(c.rigaInModifica());
    // The text has 34 characters: SELECT 'perché' is 15, CR LF is 2 and FROM RDB$DATABASE is 17. A
    // UTF-8 é would make it 35 bytes.
    ASSERT_TRUE(c.memorizza("Città d'Italia", "SELECT 'perché'\r\nFROM RDB$DATABASE"));
    // One byte per character: the code page, not UTF-8.
    EXPECT_EQ(t.scalar("SELECT OCTET_LENGTH(SQL) FROM STOSQL"), "34");
    EXPECT_EQ(t.scalar("SELECT TITOLO FROM STOSQL"), "Città d'Italia");

    // A second console on the same database reads the row back with its accents and CR LF intact.
    // It starts in browse mode and says nothing along the way.
    ConsoleSql riaperta(t.db(), p);
    ASSERT_TRUE(riaperta.apri());
    ASSERT_EQ(riaperta.voci().size(), 1);
    EXPECT_EQ(riaperta.voci()[0],
              (VoceSql{1, "Città d'Italia", "SELECT 'perché'\r\nFROM RDB$DATABASE"}));
    EXPECT_FALSE(riaperta.modoModifica());
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();
}

TEST_F(ConsoleSqlTest, ANewStatementTakesTheHighestCodePlusOneAndReusesAFreedHighest) {
    ConsoleSql c(t.db(), p);
    ASSERT_TRUE(c.apri());
    nuova(c, "a", "SELECT 1 FROM RDB$DATABASE");
    nuova(c, "b", "SELECT 2 FROM RDB$DATABASE");
    nuova(c, "c", "SELECT 3 FROM RDB$DATABASE");
    EXPECT_EQ(codici(c), (QList<int>{1, 2, 3}));
    EXPECT_EQ(c.voceCorrente()->codice, 3);  // back on the stored row

    // With No scripted, elimina asks, returns false and deletes nothing. The following Yes removes
    // code 3, and the current row falls back to code 2.
    p.answer(Prompter::Answer::No);
    EXPECT_FALSE(c.elimina());
    p.answer(Prompter::Answer::Yes);
    EXPECT_TRUE(c.elimina());
    EXPECT_EQ(codici(c), (QList<int>{1, 2}));
    EXPECT_EQ(c.voceCorrente()->codice, 2);
    // With 3 gone the highest code is 2, so the new row takes 3 again.
    nuova(c, "d", "SELECT 4 FROM RDB$DATABASE");
    EXPECT_EQ(codici(c), (QList<int>{1, 2, 3}));
    EXPECT_EQ(c.voci()[2].titolo, "d");

    // Editing keeps the code.
    ASSERT_TRUE(c.seleziona(0));
    c.edit();
    // seleziona returns false while the edit is on, so the following memorizza still writes row 0.
    EXPECT_FALSE(c.seleziona(1));  // the list does not move under a row in edit
    ASSERT_TRUE(c.memorizza("a2", "SELECT 5 FROM RDB$DATABASE"));
    EXPECT_EQ(c.voci()[0], (VoceSql{1, "a2", "SELECT 5 FROM RDB$DATABASE"}));
    // Only the two delete confirmations are recorded; successful stores and edits add no message.
    EXPECT_EQ(p.messages(),
              (QStringList{"question: Sicuro di voler cancellare il record selezionato?",
                           "question: Sicuro di voler cancellare il record selezionato?"}));
}

TEST_F(ConsoleSqlTest, EachCommandRefusesWhatItsModeDoesNotAllow) {
    ConsoleSql c(t.db(), p);
    ASSERT_TRUE(c.apri());
    // On an empty archive in browse mode, delete, store and cancel each refuse and leave one of
    // the three warnings checked below.
    EXPECT_FALSE(c.elimina());
    EXPECT_FALSE(c.memorizza("x", "y"));
    EXPECT_FALSE(c.annulla());
    EXPECT_FALSE(c.testoDaEseguire());  // nothing to run, nothing said
    EXPECT_TRUE(c.puoChiudere());
    EXPECT_EQ(p.messages(), (QStringList{"warning: Non ci sono record da cancellare!",
                                         "warning: Non ci sono modifiche da salvare",
                                         "warning: Non ci sono modifiche da annullare"}));
    p.clearTranscript();

    nuova(c, "uno", "SELECT 1 FROM RDB$DATABASE");
    // A template puts the row in edit but leaves the buttons in browse mode.
    t.exec("CREATE TABLE \"Clienti Nuovi\" (ID INTEGER);");
    // The scripted table name contains a space, so the template must double-quote it.
    p.table("Clienti Nuovi");
    EXPECT_EQ(c.avanti(G::Delete, 1), "DELETE FROM \"Clienti Nuovi\"\rWHERE <Condizione>");
    EXPECT_TRUE(c.rigaInModifica());
    EXPECT_FALSE(c.modoModifica());
    // Store is refused as if nothing had changed, because the buttons are still in browse mode.
    EXPECT_FALSE(c.memorizza("uno", "DELETE FROM x"));
    // Running and closing are refused because the row is in edit, each with its own warning.
    EXPECT_FALSE(c.testoDaEseguire());
    EXPECT_FALSE(c.puoChiudere());
    EXPECT_EQ(p.messages(),
              (QStringList{"chooseTable: ",
                           "warning: Non ci sono modifiche da salvare",
                           "warning: Si prega di memorizzare le modifiche prima",
                           "warning: Si prega di salvare o annullare le modifiche prima di "
                           "chiudere la finestra"}));
    p.clearTranscript();

    // "Edit", then a cancel that is confirmed: the stored text is untouched.
    c.edit();
    // With No scripted, annulla returns false and the row stays in edit. With Yes the edit ends
    // and the stored text is back.
    p.answer(Prompter::Answer::No);
    EXPECT_FALSE(c.annulla());
    EXPECT_TRUE(c.rigaInModifica());
    p.answer(Prompter::Answer::Yes);
    EXPECT_TRUE(c.annulla());
    EXPECT_FALSE(c.rigaInModifica());
    EXPECT_FALSE(c.modoModifica());
    EXPECT_EQ(c.testoDaEseguire(), "SELECT 1 FROM RDB$DATABASE");
    EXPECT_TRUE(c.puoChiudere());

    // "Aggiorna ±" cancels without asking.
    c.nuovo();
    p.clearTranscript();
    // aggiorna drops the unsaved new row without a question, leaving the single stored statement.
    c.aggiorna();
    EXPECT_TRUE(p.messages().isEmpty());
    EXPECT_EQ(c.voci().size(), 1);
    EXPECT_FALSE(c.rigaInModifica());
}

TEST(ModelliSqlTest, EveryChoiceWritesItsTemplateOnTheChosenTable) {
    struct Caso {
        G gruppo;
        int scelta;
        const char* tabella;
        const char* atteso;
    };
    // Lines are joined with a bare CR. A name with a space, or a reserved word such as ORDER, is
    // double-quoted, and a choice the group does not have gives an empty string.
    const Caso casi[] = {
        {G::Delete, 0, "CLIENTI", "DELETE FROM CLIENTI"},
        {G::Delete, 1, "CLIENTI", "DELETE FROM CLIENTI\rWHERE <Condizione>"},
        {G::Delete, 2, "CLIENTI", "DROP TABLE CLIENTI"},
        {G::Update, 0, "CLIENTI", "UPDATE CLIENTI\rSET <Campo1, ..., CampoN='Valore'>"},
        {G::Update, 1, "CLIENTI",
         "UPDATE CLIENTI\rSET <Campo1, ..., CampoN='Valore'>\rWHERE <Condizione>"},
        {G::Alter, 0, "CLIENTI", "ALTER TABLE CLIENTI\rDROP <NomeCampo>"},
        {G::Select, 0, "CLIENTI", "SELECT * FROM CLIENTI"},
        {G::Select, 1, "CLIENTI", "SELECT * FROM CLIENTI\rWHERE <Condizione>"},
        {G::Select, 0, "Ordini 2024", "SELECT * FROM \"Ordini 2024\""},
        {G::Select, 0, "ORDER", "SELECT * FROM \"ORDER\""},
        {G::Alter, 1, "CLIENTI", ""},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(ModelliSql::modello(c.gruppo, c.scelta, c.tabella), c.atteso) << c.atteso;
    // definizione gives the group's label and the list of choices shown for it; Delete offers
    // three.
    EXPECT_EQ(ModelliSql::definizione(G::Delete).scelte.size(), 3);
    EXPECT_EQ(ModelliSql::definizione(G::Update).gruppo, "Update");
    EXPECT_EQ(ModelliSql::definizione(G::Select).scelte.last(), "Visualizza Alcune Righe");
}

}  // namespace
