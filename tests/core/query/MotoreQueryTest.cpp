// Running definitions on real embedded databases: filters, joins, unions, the look
// of a stored step, the procedural columns and the history of definitions and looks.
#include <gtest/gtest.h>

#include "core/query/ComposizioneQuery.h"
#include "core/query/MotoreQuery.h"
#include "core/query/StoricoQuery.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TabelleStorico.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Kept as a QString so it can be joined with plain text to build the second spelling of the quote
// in a stored name.
const QString kAcute = QString(QChar(0x00B4));

// Each test starts from a fresh temporary database: the history tables plus CLIENTI, CITTA and
// PROVINCE. A default MotoreQuery run targets CLIENTI under code 7.
class MotoreQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The history tables come first, because the look and definition tests read and write them
        // through StoricoQuery.
        t.exec(qgtest::kTabelleStorico);
        t.exec(
            "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30),"
            " NOTE BLOB SUB_TYPE 1, DATA DATE, IMPORTO DOUBLE PRECISION, CODCITTA INTEGER);\n"
            "CREATE TABLE CITTA (CODICE INTEGER NOT NULL, NOME VARCHAR(30), PROV CHAR(2));\n"
            "CREATE TABLE PROVINCE (SIGLA CHAR(2), DESCR VARCHAR(30));\n"
            "INSERT INTO CITTA VALUES (1, 'MILANO', 'MI');\n"
            "INSERT INTO CITTA VALUES (2, 'ROMA', 'RM');\n"
            "INSERT INTO PROVINCE VALUES ('MI', 'Milano');\n"
            "INSERT INTO PROVINCE VALUES ('RM', 'Roma');\n"
            "INSERT INTO CLIENTI VALUES (1, 'ROSSI MARIO', 'cliente storico', '2023-12-31', 10.5, "
            "1);\n"
            "INSERT INTO CLIENTI VALUES (2, 'BIANCHI', NULL, '2024-01-15', -2.7, 2);\n"
            "INSERT INTO CLIENTI VALUES (3, 'VERDI', 'rossi di sera', '2023-06-01', 4, 1);\n"
            "INSERT INTO CLIENTI VALUES (4, 'O''Brien', NULL, '2024-02-01', 1, 2);\n");
        // An older row of the suite: the typed quote stored as the acute accent.
        fb::Transaction tr(t.db());
        // Row 5 goes in through a bound parameter, not the script above, so the acute accent
        // reaches the column exactly as built in C++. It also gives a row with NULL DATA, NOTE and
        // CODCITTA, which the ordering tests rely on.
        fb::Statement st(t.db(), tr);
        st.setSql("INSERT INTO CLIENTI (CODICE, NOME, IMPORTO) VALUES (5, :NOME, 0)");
        st.param("NOME").setString(("O" + kAcute + "Brien").toStdString());
        st.execute();
        // Without the commit, the engine's own transactions would not see row 5.
        tr.commit();
    }

    // Indices 0..5 of the returned definition follow this list, so def[1] is NOME and def[2] is
    // NOTE.
    Definizione campiClienti() {
        return DefinizioneIniziale({"CODICE", "NOME", "NOTE", "DATA", "IMPORTO", "CODCITTA"});
    }

    // The code 7 set here is the code the look tests store their look under. The storico flag
    // switches history on, and only the look tests pass true.
    ParametriEsecuzione param(bool storico = false) {
        ParametriEsecuzione p;
        p.tabellaPrincipale = "CLIENTI";
        p.storico = storico;
        p.codice = 7;
        return p;
    }

    // The first column of every row of the result, as text.
    QStringList colonna(MotoreQuery& m, int c = 0) {
        QStringList out;
        fb::Dataset& ds = m.risultato();
        // All rows are fetched first, so recordCount covers the whole result and not just the rows
        // already read.
        ds.fetchAll();
        for (int r = 0; r < ds.recordCount(); ++r)
            out << QString::fromStdString(ds.rowValue(r, c).asString());
        return out;
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter prompter;
};

// Both the typed quote (row 4) and the acute accent (row 5) must match the lower-case filter, so a
// contains filter ignores case and treats the two quote forms as one.
TEST_F(MotoreQueryTest, ContainsFiltersMatchBothSpellingsOfAQuoteAndMemoFields) {
    MotoreQuery m(t.db(), prompter);
    auto def = campiClienti();
    def[1].Condizione = "o'brien";
    ASSERT_TRUE(m.EseguiInterrogazione(def, param()));
    EXPECT_EQ(colonna(m), (QStringList{"4", "5"}));

    def[1].Condizione.clear();
    def[2].Condizione = "Rossi";  // the memo NOTE
    ASSERT_TRUE(m.EseguiInterrogazione(def, param()));
    // Only row 3's memo holds "rossi di sera". Row 1 has ROSSI only in NOME, so searching NOTE
    // returns just 3.
    EXPECT_EQ(colonna(m), QStringList{"3"});
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// Rows are {number, name, Mostra, condition}. The rows with 9 name a joined table and its alias;
// the rows with 8 carry the join column in their condition.
TEST_F(MotoreQueryTest, RawConditionsWithDatesAndJoinsRun) {
    MotoreQuery m(t.db(), prompter);
    Definizione def{{1, "CODICE", 1, "(CODICE<4)"}, {2, "DATA", 0, "(DATA>='31/12/2023')"},
                    {3, "CITTA = A", 9, ""},        {4, "A.CODICE", 8, "CODCITTA"},
                    {5, "A.NOME", 1, ""},           {6, "PROVINCE = B", 9, ""},
                    {7, "B.SIGLA", 8, "A.PROV"},    {8, "B.DESCR", 1, ""}};
    ASSERT_TRUE(m.EseguiInterrogazione(def, param()));
    // CODICE<4 keeps 1, 2 and 3. The date 31/12/2023 then drops row 3 (2023-06-01) and keeps row 1
    // (2023-12-31) and row 2.
    EXPECT_EQ(colonna(m), (QStringList{"1", "2"}));
    // Column 2 is B.DESCR, reached through CITTA.PROV: row 1 is in MI (Milano) and row 2 in RM
    // (Roma).
    EXPECT_EQ(colonna(m, 2), (QStringList{"Milano", "Roma"}));
}

TEST_F(MotoreQueryTest, UnionOfTwoBlocksReturnsTheRowsOfBoth) {
    MotoreQuery m(t.db(), prompter);
    // The first block keeps VERDI (row 3) and the second keeps BIANCHI (row 2). Each block ends in
    // a QUERY BLOCCATA row, and the second block opens with a CLIENTI row whose condition is
    // UNION.
    Definizione def{{1, "CODICE", 6, ""},
                    {2, "NOME", 0, "(NOME='VERDI')"},
                    {3, "QUERY BLOCCATA", 7, ""},
                    {4, "CLIENTI", 9, "UNION"},
                    {5, "CODICE", 1, ""},
                    {6, "NOME", 0, "BIANCHI"},
                    {7, "QUERY BLOCCATA", 7, "UNION"}};
    auto p = param();
    p.unione = true;
    ASSERT_TRUE(m.EseguiInterrogazione(def, p));
    EXPECT_EQ(colonna(m), (QStringList{"2", "3"}));
    EXPECT_TRUE(m.sql().contains("UNION"));
}

// Two failing runs in turn: the first can't be composed, the second is composed but refused by the
// server.
TEST_F(MotoreQueryTest, FailuresShowTheSyntaxMessageAndLeaveTheResultClosed) {
    MotoreQuery m(t.db(), prompter);
    auto def = campiClienti();
    // With every Mostra at 0 nothing is selected, and the run fails before any statement reaches
    // the server.
    for (auto& r : def) r.Mostra = 0;
    EXPECT_FALSE(m.EseguiInterrogazione(def, param()));

    def = campiClienti();
    def[0].Condizione = "(CODICE >>> 1)";
    EXPECT_FALSE(m.EseguiInterrogazione(def, param()));
    EXPECT_FALSE(m.risultato().active());
    // A composition that fails says only the system's words; a statement the server
    // refuses carries its reason on the next line.
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(prompter.messages()[0], "warning: " + kVerificaSintassi);
    EXPECT_TRUE(prompter.messages()[1].startsWith("warning: " + kVerificaSintassi + "\n"))
        << prompter.messages()[1].toStdString();
    EXPECT_TRUE(prompter.messages()[1].contains("Token unknown"))
        << prompter.messages()[1].toStdString();
}

TEST_F(MotoreQueryTest, CopyModeKeepsTheTextWithQuotesDoubled) {
    MotoreQuery m(t.db(), prompter);
    // In copy mode the run only builds the text; the result is never opened.
    m.setModoCopia(true);
    Definizione def{{1, "NOME", 1, "(NOME='X')"}};
    ASSERT_TRUE(m.EseguiInterrogazione(def, param()));
    // Lines are joined with CRLF, the main table is quoted with alias XX, and each single quote in
    // the condition is doubled.
    EXPECT_EQ(m.testoCopia(),
              "SELECT\r\nXX.NOME\r\nFROM \r\n\"CLIENTI\" XX \r\nWHERE \r\n((XX.NOME=''X''))");
    EXPECT_FALSE(m.risultato().active());
}

// Runs the same definition with a held result and with a forward-only one, expecting the same
// local table.
TEST_F(MotoreQueryTest, RunningSumsFollowTheirOrderAndIntegerPartsTruncateTowardZero) {
    // The same whether the result is held or read once forward (the batch program's way).
    for (bool unaDirezione : {false, true}) {
        SCOPED_TRACE(unaDirezione);
        MotoreQuery m(t.db(), prompter);
        m.setUnaDirezione(unaDirezione);
        // Row 5 is the only one with CODICE 5, so the CODICE<5 filter on NOTE drops it along with
        // its NULL date.
        Definizione def{{1, "CODICE", 1, ""},
                        {2, "DATA", 1, ""},
                        {3, "IMPORTO", 1, "(CALC SOMMAPROG(IMPORTO, DATA) AS PROG)"},
                        {4, "NOME", 0, "(CALC INTEROVKS(IMPORTO))"},
                        {5, "NOTE", 0, "(CODICE<5)"}};
        ASSERT_TRUE(m.EseguiInterrogazione(def, param()));
        // The CALC columns are filled on the client, so the result moves into a local table.
        ASSERT_TRUE(m.risultatoLocale());
        const MemTable& l = m.tabellaLocale();
        // The procedural column without an AS name is expected to appear as XXXXXX.
        EXPECT_EQ(l.fieldNames(), (QStringList{"CODICE", "DATA", "IMPORTO", "PROG", "XXXXXX"}));
        QStringList righe;
        for (int r = 0; r < l.rowCount(); ++r)
            righe << QString("%1 %2 %3")
                         .arg(l.value(r, "CODICE").toInt())
                         .arg(l.value(r, "PROG").toDouble())
                         .arg(l.value(r, "XXXXXX").toDouble());
        // Ordered by DATA: 3 (4), 1 (10.5), 2 (-2.7), 4 (1).
        EXPECT_EQ(righe, (QStringList{"3 4 4", "1 14.5 10", "2 11.8 -2", "4 12.8 1"}));
        EXPECT_TRUE(prompter.messages().isEmpty());
    }
}

// The copied text is the statement the run opens, the order of a running sum too.
TEST_F(MotoreQueryTest, CopyOfARunningSumIsTheStatementTheRunOpens) {
    // A running sum ordered by DATA needs an ORDER BY in the statement that is run.
    Definizione def{{1, "CODICE", 1, ""},
                    {2, "IMPORTO", 1, "(CALC SOMMAPROG(IMPORTO, DATA) AS PROG)"},
                    {3, "NOME", 0, "(NOME<>'X')"}};
    MotoreQuery m(t.db(), prompter);
    ASSERT_TRUE(m.EseguiInterrogazione(def, param()));
    QString eseguita = m.sql().join("\r\n");
    ASSERT_TRUE(eseguita.contains("ORDER BY")) << eseguita.toStdString();
    m.setModoCopia(true);
    ASSERT_TRUE(m.EseguiInterrogazione(def, param()));
    // The copied text equals the executed lines joined by CRLF, with quotes doubled.
    EXPECT_EQ(m.testoCopia(), eseguita.replace("'", "''"));
}

// The order field NONESISTE does not exist: the run must still succeed, with one warning.
TEST_F(MotoreQueryTest, RunningSumWithABadOrderWarnsAndSumsInServerOrder) {
    MotoreQuery m(t.db(), prompter);
    Definizione def{{1, "CODICE", 1, "(CODICE IN (1,2))"},
                    {2, "IMPORTO", 1, "(CALC SOMMAPROG(IMPORTO,NONESISTE) AS P)"}};
    ASSERT_TRUE(m.EseguiInterrogazione(def, param()));
    EXPECT_EQ(prompter.messages(), QStringList{"warning: " + kErroreOrdinamentoSomma});
    ASSERT_TRUE(m.risultatoLocale());
    EXPECT_EQ(m.tabellaLocale().rowCount(), 2);
    // No ORDER BY is added, so the sum follows whatever order the server returns.
    EXPECT_FALSE(m.sql().join('\n').contains("ORDER BY"));
}

// A stored look with sort position 3 on the second field and 1 on the fourth.
std::vector<RigaAspetto> aspetto(const QStringList& nomi, int raggruppa2, int raggruppa4) {
    // Every field gets width 3. Field 0 is marked 0 in the fourth slot while the others are 1, and
    // the display position counts down (3 for field 0, 0 for field 3).
    std::vector<RigaAspetto> a;
    for (int i = 0; i < nomi.size(); ++i)
        a.push_back({i, nomi[i], 3, i == 0 ? 0 : 1, nomi.size() - 1 - i,
                     i == 1   ? raggruppa2
                     : i == 3 ? raggruppa4
                              : 0});
    return a;
}

// The look stored under (0, 7) matches the four run fields by name, so it is applied.
TEST_F(MotoreQueryTest, CompatibleLookOrdersLabelsAndHidesFields) {
    const QStringList nomi{"CODICE", "NOME", "DATA", "CODCITTA"};
    // Sort code 300 on NOME is position 3 and 100 on CODCITTA is position 1, so CODCITTA sorts
    // first.
    StoricoQuery(t.db()).salvaAspetto(0, 7, aspetto(nomi, 300, 100));
    Definizione def = DefinizioneIniziale(nomi);
    MotoreQuery m(t.db(), prompter);
    ASSERT_TRUE(m.EseguiInterrogazione(def, param(true)));
    const QStringList sql = m.sql();
    // SELECT columns 4 (CODCITTA) then 2 (NOME).
    EXPECT_EQ(sql.mid(sql.size() - 3), (QStringList{"ORDER BY", "4, ", "2"}));
    EXPECT_TRUE(m.ordineAggiunto());
    // CODCITTA (null first), then NOME.
    EXPECT_EQ(colonna(m), (QStringList{"5", "1", "3", "2", "4"}));
    const auto& f = m.risultato().fieldDefs();
    // The label is expected cut to NOM, matching the stored width of 3.
    EXPECT_EQ(f[1].displayLabel, "NOM");
    EXPECT_EQ(f[1].displayWidth, 3);
    EXPECT_FALSE(f[0].visible);
    // Field 0 had position 3 in the look, and the reopened result keeps it.
    EXPECT_EQ(m.risultato().fieldPosition(0), 3);
    EXPECT_EQ(m.raggruppa().codice(1), 300);

    // The look written back from the result is the stored one.
    EXPECT_FALSE(StoricoQuery(t.db()).aspettoCambiato(0, 7, m.SalvaAspetto()));

    // A descending order turns every key, and a new order replaces the old one.
    m.raggruppa().imposta(1, 10200);
    // Code 10200 puts NOME at position 2. Being over 9999, it makes every key descending, and the
    // old ORDER BY is replaced, not repeated.
    ASSERT_TRUE(m.ApplicaOrdinamento());
    const QStringList disc = m.sql();
    EXPECT_EQ(disc.mid(disc.size() - 3),
              (QStringList{"ORDER BY", "4 DESCENDING, ", "2 DESCENDING"}));
    EXPECT_EQ(disc.count("ORDER BY"), 1);
    // CODCITTA 2 first (O'Brien, BIANCHI by NOME descending), then 1 (VERDI, ROSSI), and the NULL
    // row 5 last.
    EXPECT_EQ(colonna(m), (QStringList{"4", "2", "3", "1", "5"}));
}

TEST_F(MotoreQueryTest, LookWithOneDifferentNameIsNotApplied) {
    // ALTRO is stored where the run has CODCITTA. One name differing is enough to skip the whole
    // look: no order, no hidden field, no grouping code.
    StoricoQuery(t.db()).salvaAspetto(0, 7, aspetto({"CODICE", "NOME", "DATA", "ALTRO"}, 300, 100));
    MotoreQuery m(t.db(), prompter);
    ASSERT_TRUE(m.EseguiInterrogazione(DefinizioneIniziale({"CODICE", "NOME", "DATA", "CODCITTA"}),
                                       param(true)));
    EXPECT_FALSE(m.sql().contains("ORDER BY"));
    EXPECT_TRUE(m.risultato().fieldDefs()[0].visible);
    EXPECT_EQ(m.raggruppa().codice(1), 0);
}

TEST_F(MotoreQueryTest, LookOfASuccessiveStepIsReadUnderItsStepCode) {
    const QStringList nomi{"CODICE", "NOME", "DATA", "CODCITTA"};
    // The look is stored under 2000 and 3. The run below uses utente 2, livello 1 and codicePasso
    // 3, and the expected order shows this look was found.
    StoricoQuery(t.db()).salvaAspetto(2000, 3, aspetto(nomi, 300, 100));
    // The step's data lives in its own table; the run must select from it instead of CLIENTI.
    t.exec(
        "CREATE TABLE TMP_RSUCC0002_0000 (CODICE INTEGER, NOME VARCHAR(30), DATA DATE,"
        " CODCITTA INTEGER);\n"
        "INSERT INTO TMP_RSUCC0002_0000 SELECT CODICE, NOME, DATA, CODCITTA FROM CLIENTI;\n");
    auto p = param(true);
    p.livello = 1;
    p.utente = 2;
    p.codicePasso = 3;
    MotoreQuery m(t.db(), prompter);
    ASSERT_TRUE(m.EseguiInterrogazione(DefinizioneIniziale(nomi), p));
    EXPECT_TRUE(m.sql().contains("\"TMP_RSUCC0002_0000\" XX "));
    // Same order as the look test above: null CODCITTA first, then by NOME within each city.
    EXPECT_EQ(colonna(m), (QStringList{"5", "1", "3", "2", "4"}));
}

TEST_F(MotoreQueryTest, HistoryKeepsDefinitionsAndTellsChanges) {
    StoricoQuery s(t.db());
    // The definition covers every flag checked below: preceding and successive queries, a blocked
    // query and a union.
    Definizione def{{1, "QUERY PRECEDENTE", 4, "3"},
                    {2, "NOME", 1, "O'Brien"},
                    {3, "QUERY BLOCCATA", 7, ""},
                    {4, "CLIENTI", 9, "UNION"},
                    {5, "QUERY SUCCESSIVA", 4, "9"}};
    EXPECT_TRUE(s.interrogazioneCambiata(2000, 4, def));
    s.salvaInterrogazione(2000, 4, def);
    // The definition read back must equal the saved one, including the quote in O'Brien.
    EXPECT_EQ(s.leggiInterrogazione(2000, 4), def);
    EXPECT_FALSE(s.interrogazioneCambiata(2000, 4, def));
    // Code 4 saved under 2000 is not found under 0.
    EXPECT_FALSE(s.leggiInterrogazione(0, 4).has_value());

    const auto f = StoricoQuery::flag(def);
    EXPECT_TRUE(f.successiva && f.bloccata && f.unione && f.catena && f.haSuccessiva);

    def[1].Condizione = "ROSSI";
    EXPECT_TRUE(s.interrogazioneCambiata(2000, 4, def));
    def.pop_back();
    s.salvaInterrogazione(2000, 4, def);
    EXPECT_EQ(s.leggiInterrogazione(2000, 4)->size(), 4u);
    // With code 4 in use the first free code is 5; once it is deleted, 1 is free again.
    EXPECT_EQ(s.primoCodiceStoricoUtile(), 5);

    s.elimina(2000, 4);
    EXPECT_FALSE(s.leggiInterrogazione(2000, 4).has_value());
    EXPECT_EQ(s.primoCodiceStoricoUtile(), 1);
}

TEST(CodiciRaggruppamento, OrderFollowsSortPositionsAndGrowsPastAnyFieldCount) {
    CodiciRaggruppamento c;
    c.imposta(300, 211);  // field 301, sort position 2, total, grouping 1
    c.imposta(0, 100);
    // Setting index 300 grows the table to 301 entries, whatever the number of fields.
    EXPECT_EQ(c.conta(), 301);
    EXPECT_TRUE(CodiciRaggruppamento::totale(211));
    EXPECT_EQ(CodiciRaggruppamento::tipoCifre(211), 1);
    // Index 0 has position 1 and index 300 position 2; lines use 1-based numbers, so 1 then 301.
    EXPECT_EQ(c.lineeOrdinamento(), (QStringList{"ORDER BY", "1, ", "301"}));
    c.imposta(5, 10000);  // descending, not sorted itself
    // Index 5 has no position of its own, but its code over 9999 turns every key descending.
    EXPECT_EQ(c.lineeOrdinamento(), (QStringList{"ORDER BY", "1 DESCENDING, ", "301 DESCENDING"}));

    QStringList sql{"SELECT", "X", "ORDER BY", "1", "UNION", "SELECT", "Y", "ORDER BY", "2"};
    // Only the ORDER BY after the last UNION block is removed; the first block's stays.
    EXPECT_TRUE(CodiciRaggruppamento::rimuoviOrdinamento(sql));
    EXPECT_EQ(sql, (QStringList{"SELECT", "X", "ORDER BY", "1", "UNION", "SELECT", "Y"}));
}

}  // namespace
