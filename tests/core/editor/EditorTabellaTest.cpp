// The table editor's logic on real embedded databases: the row key, editing one row,
// the status line, F3, F5, progressive numbering and the quote replacement, with and
// without a filter.
#include <gtest/gtest.h>

#include "core/common/Progress.h"
#include "core/editor/EditorTabella.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Same fixture pattern as the other tests: a fresh TempDatabase per test, with righe reading
// through a second attachment in a read-only transaction so only committed data shows.
class EditorTabellaTest : public ::testing::Test {
protected:
    // The rows of a query, one string per row, values joined by "|" (NULL as "<null>").
    std::string righe(const std::string& sql) {
        auto altra = t.attachAgain();
        fb::Transaction tr(*altra, fb::TransactionOptions::reading());
        fb::Statement st(*altra, tr);
        st.setSql(sql);
        std::string out;
        for (st.execute(); !st.eof(); st.next()) {
            for (int i = 0; i < st.fieldCount(); ++i) {
                if (i) out += '|';
                out += st.field(i).isNull() ? "<null>" : st.field(i).asString();
            }
            out += ';';
        }
        st.close();
        tr.commit();
        return out;
    }
    // Looks a column up by name in the editor's dataset, so the tests do not depend on where the
    // editor puts it.
    int colonna(EditorTabella& e, const char* nome) { return e.dataset().fieldIndex(nome); }

    qgtest::TempDatabase t;
    test::ScriptedPrompter p;
    test::TestProgress progress;
};

// CLIENTI has a one-field key and one text blob, which campiMemo reports as the memo field.
TEST_F(EditorTabellaTest, OpensOnThePrimaryKeyWithTheCountAndTheMemoFields) {
    t.exec(
        "CREATE TABLE CLIENTI (COD VARCHAR(10) NOT NULL PRIMARY KEY, NOME VARCHAR(30), "
        "NOTE BLOB SUB_TYPE 1);\n"
        "INSERT INTO CLIENTI VALUES ('C', 'Terzo', NULL);\n"
        "INSERT INTO CLIENTI VALUES ('A', 'Primo', 'nota');\n"
        "INSERT INTO CLIENTI VALUES ('B', 'Secondo', NULL);\n");
    EditorTabella e(t.db(), p);
    EXPECT_EQ(e.stato(), "Selezionare una tabella ...");
    ASSERT_TRUE(e.impostaTabella("CLIENTI"));
    // The count line ends with four blanks, and they must match.
    EXPECT_EQ(e.stato(), "Record presenti tabella CLIENTI : 3    ");
    EXPECT_EQ(e.chiavePrimaria(), QStringList{"COD"});
    // A primary key exists, so rows are found by COD rather than by RDB$DB_KEY.
    EXPECT_FALSE(e.perDbKey());
    EXPECT_EQ(e.campiMemo(), QStringList{"NOTE"});
    fb::Dataset& ds = e.dataset();
    ds.fetchAll();
    ASSERT_EQ(ds.recordCount(), 3);
    // 'A' was inserted second but comes first, so the row indexes below follow key order: row 1 is
    // 'B' and row 2 is 'C'.
    EXPECT_EQ(ds.rowValue(0, 0).asString(), "A");  // sorted by the key

    // A changed cell is committed at once: another attachment sees it.
    ASSERT_TRUE(e.modificaCampo(1, colonna(e, "NOME"), "Nuovo"));
    // This is read through another attachment, so the new NOME is already committed.
    EXPECT_EQ(righe("SELECT COD, NOME FROM CLIENTI ORDER BY COD"), "A|Primo;B|Nuovo;C|Terzo;");
    // Deletes row 2 ('C'); inserisciRiga takes pairs of column index and value.
    ASSERT_TRUE(e.eliminaRiga(2));
    ASSERT_TRUE(e.inserisciRiga({{0, "D"}, {1, "Quarto"}}));
    EXPECT_EQ(righe("SELECT COD, NOME FROM CLIENTI ORDER BY COD"), "A|Primo;B|Nuovo;D|Quarto;");
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();
}

// With no primary key, the two rows are identical in every column, so only RDB$DB_KEY can tell
// them apart.
TEST_F(EditorTabellaTest, WithoutAPrimaryKeyOneOfTwoIdenticalRowsChangesAlone) {
    t.exec(
        "CREATE TABLE DOPPI (A VARCHAR(5) NOT NULL, B INTEGER);\n"
        "INSERT INTO DOPPI VALUES ('X', 1);\n"
        "INSERT INTO DOPPI VALUES ('X', 1);\n");
    EditorTabella e(t.db(), p);
    ASSERT_TRUE(e.impostaTabella("DOPPI"));  // no warning: RDB$DB_KEY tells the rows apart
    EXPECT_TRUE(e.perDbKey());
    // Without a key, the order falls back to the first column, A.
    EXPECT_EQ(e.ordine(), QStringList{"A"});
    // Only A and B are visible, so the DB_KEY used to locate rows is not shown as a column.
    EXPECT_EQ(e.colonneVisibili().size(), 2u);
    // Setting B on row 1 changes one row only; the other keeps 1.
    ASSERT_TRUE(e.modificaCampo(1, colonna(e, "B"), "2"));
    EXPECT_EQ(righe("SELECT A, B FROM DOPPI ORDER BY B"), "X|1;X|2;");
    ASSERT_TRUE(e.eliminaRiga(0));
    EXPECT_EQ(righe("SELECT COUNT(*) FROM DOPPI"), "1;");
    EXPECT_TRUE(p.messages().isEmpty());
}

// 31/02 is not a date, so modificaCampo fails with a warning and the stored date stays.
TEST_F(EditorTabellaTest, AValueTheColumnCannotHoldIsRefusedAndNothingChanges) {
    t.exec(
        "CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY, D DATE);\n"
        "INSERT INTO T VALUES (1, '2024-01-01');\n");
    EditorTabella e(t.db(), p);
    ASSERT_TRUE(e.impostaTabella("T"));
    EXPECT_FALSE(e.modificaCampo(0, 1, "31/02/2024"));
    EXPECT_EQ(p.messages(), QStringList{"warning: Valore non valido per il campo D"});
    EXPECT_EQ(righe("SELECT D FROM T"), "2024-01-01;");
}

// F3 on a DATE, a text with a quote and an empty value, without and with a filter.
TEST_F(EditorTabellaTest, RepeatedValuesAreBoundByTheColumnsType) {
    // Each case sets one column with F3 on rows 1 to 3, which start with NULL dates and texts 'a'
    // to 'c'. The date is typed as dd/mm/yyyy and read back as 2024-02-01, the quote in "l'albero"
    // is stored as typed, an empty value writes NULL, and a filter such as "XX.K >= 2" limits the
    // rows touched.
    struct Caso {
        const char* colonna;
        const char* valore;
        const char* filtro;
        const char* atteso;
    } casi[] = {
        {"D", "01/02/2024", "", "1|2024-02-01|a;2|2024-02-01|b;3|2024-02-01|c;"},
        {"D", "01/02/2024", "XX.K >= 2", "1|<null>|a;2|2024-02-01|b;3|2024-02-01|c;"},
        {"S", "l'albero", "", "1|<null>|l'albero;2|<null>|l'albero;3|<null>|l'albero;"},
        {"S", "", "K = 3", "1|<null>|a;2|<null>|b;3|<null>|<null>;"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.colonna) + " " + c.valore + " / " + c.filtro);
        t.exec(
            "RECREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY, D DATE, S VARCHAR(20));\n"
            "INSERT INTO T VALUES (1, NULL, 'a');\n"
            "INSERT INTO T VALUES (2, NULL, 'b');\n"
            "INSERT INTO T VALUES (3, NULL, 'c');\n");
        test::ScriptedPrompter pp;
        EditorTabella e(t.db(), pp);
        ASSERT_TRUE(e.impostaTabella("T"));
        e.impostaFiltro(c.filtro);
        // The text answer is queued before ripetiValore asks for it.
        pp.text(c.valore);
        e.ripetiValore(colonna(e, c.colonna));
        EXPECT_EQ(pp.transcript().at(0).text, QString("F3 Assegna al campo ") + c.colonna);
        EXPECT_EQ(pp.transcript().at(0).detail, "Valore da ripetere sul campo: ");
        // F3 asks only once, with no confirmation afterwards.
        EXPECT_EQ(pp.transcript().size(), 1);
        EXPECT_EQ(righe("SELECT K, D, S FROM T ORDER BY K"), c.atteso);
    }
}

// F5 on C, a VARCHAR(10): width 5 pads '12' to '00012' and shortens '1234567' to '12345'. Widths
// 12 and 0 fail as a whole, and "abc" is refused, leaving both rows as they were.
TEST_F(EditorTabellaTest, ZeroPaddingKeepsToTheColumnsWidth) {
    struct Caso {
        const char* larghezza;
        const char* filtro;
        const char* messaggio;  // "" for none
        const char* atteso;
    } casi[] = {
        {"5", "", "", "1|00012;2|12345;"},
        {"5", "K = 1", "", "1|00012;2|1234567;"},
        {"12", "", "warning: Operazione fallita", "1|12;2|1234567;"},
        {"0", "", "warning: Operazione fallita", "1|12;2|1234567;"},
        {"abc", "", "warning: Numero di zeri non valido: abc", "1|12;2|1234567;"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.larghezza) + " / " + c.filtro);
        t.exec(
            "RECREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY, C VARCHAR(10));\n"
            "INSERT INTO T VALUES (1, '12');\n"
            "INSERT INTO T VALUES (2, '1234567');\n");
        test::ScriptedPrompter pp;
        EditorTabella e(t.db(), pp);
        ASSERT_TRUE(e.impostaTabella("T"));
        e.impostaFiltro(c.filtro);
        pp.text(c.larghezza);
        // Column index 1 is C; here the column is passed by position rather than looked up by
        // name.
        e.formattaZeri(1);
        QStringList attesi{"inputText: F5 Formatta con zeri C"};
        // The input prompt comes first in every case, and a case may add one warning after it.
        if (*c.messaggio) attesi << c.messaggio;
        EXPECT_EQ(pp.messages(), attesi);
        EXPECT_EQ(righe("SELECT K, C FROM T ORDER BY K"), c.atteso);
    }
}

// P has a two-field key, so numbering must follow NUMERO_DOC and then RIGA, not the insertion
// order.
TEST_F(EditorTabellaTest, ProgressiveNumbersFollowTheKeyWithinTheFilter) {
    t.exec(
        "CREATE TABLE P (NUMERO_DOC INTEGER NOT NULL, RIGA INTEGER NOT NULL, NUMERO BIGINT, "
        "PREZZO NUMERIC(15,2), NOME VARCHAR(10), PRIMARY KEY (NUMERO_DOC, RIGA));\n"
        "INSERT INTO P VALUES (1, 5, 0, 0, 'x');\n"
        "INSERT INTO P VALUES (1, 1, 0, 0, 'y');\n"
        "INSERT INTO P VALUES (2, 1, 0, 0, 'x');\n"
        "INSERT INTO P VALUES (1, 3, 0, 0, 'z');\n"
        "INSERT INTO P VALUES (3, 1, 0, 0, 'y');\n");
    EditorTabella e(t.db(), p);
    ASSERT_TRUE(e.impostaTabella("P"));
    // Key fields are left out by name, not by a part of a name.
    EXPECT_EQ(e.campiProgressivo(), (QStringList{"NUMERO", "PREZZO"}));
    EXPECT_EQ(e.controllaProgressivo("NUMERO", ""), "Specificare un progressivo di partenza");
    EXPECT_EQ(e.controllaProgressivo("", "1"), "Specificare un campo");
    // RIGA exists but is a key field, so it is not among the proposed ones.
    EXPECT_EQ(e.controllaProgressivo("RIGA", "1"), "Scegliere un campo tra quelli proposti");
    EXPECT_EQ(e.controllaProgressivo("NUMERO", "1x"),
              "Per il progressivo di partenza è richiesto un numero valido");

    e.impostaFiltro("XX.NOME = 'y'");
    // The filter leaves rows (1,1) and (3,1). In key order they get 10 and 11, and the three other
    // rows keep 0.
    ASSERT_TRUE(e.generaProgressivo("NUMERO", "10", progress));
    EXPECT_EQ(e.stato(), "Record filtrati: 2");
    EXPECT_EQ(righe("SELECT NUMERO_DOC, RIGA, NUMERO FROM P ORDER BY 1, 2"),
              "1|1|10;1|3|0;1|5|0;2|1|0;3|1|11;");
    e.annullaFiltro();
    // With the filter cleared, all five rows are numbered in key order from 7, so the
    // NUMERIC(15,2) column shows 7.00 to 11.00.
    ASSERT_TRUE(e.generaProgressivo("PREZZO", "7", progress));
    EXPECT_EQ(righe("SELECT PREZZO FROM P ORDER BY NUMERO_DOC, RIGA"), "7.00;8.00;9.00;10.00;11.00;");
    EXPECT_EQ(e.stato(), "Record filtrati: 5");
    EXPECT_TRUE(p.messages().isEmpty());
}

// Straight quotes in both the VARCHAR and the text blob become U+00B4. Rows 1 and 3 had quotes and
// are logged by ID; row 2 is not logged.
TEST_F(EditorTabellaTest, QuotesBecomeAcuteAccentsLoggedByTheRowsKey) {
    t.exec(
        "CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, T VARCHAR(20), M BLOB SUB_TYPE 1);\n"
        "INSERT INTO A VALUES (1, 'l''uva', 'dell''orto');\n"
        "INSERT INTO A VALUES (2, 'pera', NULL);\n"
        "INSERT INTO A VALUES (3, 'nell''erba', NULL);\n");
    EditorTabella e(t.db(), p);
    ASSERT_TRUE(e.impostaTabella("A"));
    p.answer(Prompter::Answer::Ok);
    ASSERT_TRUE(e.sostituisciAccenti(progress));
    EXPECT_EQ(p.messages(), (QStringList{"question: Confermare la sostituzione apici?",
                                         "info: Elaborazione completata."}));
    EXPECT_EQ(progress.lines(), (QStringList{"Art.1 aggiornato", "Art.3 aggiornato"}));
    EXPECT_EQ(righe("SELECT T, M FROM A ORDER BY ID"),
              "l\u00B4uva|dell\u00B4orto;pera|<null>;nell\u00B4erba|<null>;");
}

// filtroDaSql returns the text after WHERE up to ORDER BY or GROUP BY, with the lines joined by a
// blank. WHERE may stand alone on its line or start one; with no WHERE the filter is empty.
TEST(EditorTabellaFiltro, TheFilterIsTheWhereOfTheComposedQuery) {
    EXPECT_EQ(EditorTabella::filtroDaSql({"SELECT", "XX.A,", "XX.B", "FROM T XX", "WHERE",
                                          "(XX.A = 1)", "AND (XX.B > 2)", "ORDER BY", "XX.A"}),
              "(XX.A = 1) AND (XX.B > 2)");
    EXPECT_EQ(EditorTabella::filtroDaSql({"SELECT * FROM T XX", "WHERE XX.A = 1", "GROUP BY X"}),
              "XX.A = 1");
    EXPECT_EQ(EditorTabella::filtroDaSql({"SELECT * FROM T XX", "ORDER BY XX.A"}), "");
}

// The first answer, Cancel, leaves the row; only the Ok empties the table.
TEST_F(EditorTabellaTest, EmptyingTheTableAsksFirst) {
    t.exec(
        "CREATE TABLE Z (ID INTEGER NOT NULL PRIMARY KEY);\n"
        "INSERT INTO Z VALUES (1);\n");
    EditorTabella e(t.db(), p);
    ASSERT_TRUE(e.impostaTabella("Z"));
    p.answer(Prompter::Answer::Cancel).answer(Prompter::Answer::Ok);
    e.azzeraTabella();
    EXPECT_EQ(righe("SELECT COUNT(*) FROM Z"), "1;");
    e.azzeraTabella();
    EXPECT_EQ(righe("SELECT COUNT(*) FROM Z"), "0;");
    EXPECT_EQ(e.stato(), "Record presenti tabella Z : 0    ");
}

}  // namespace
