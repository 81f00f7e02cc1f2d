// "Import Tabelle": values copied by associations (split by the destination sizes, cut
// texts counted, typed values equal, NULL kept), one transaction that a failed row or
// a stop undoes whole, and the stored sets of associations.
#include <gtest/gtest.h>

#include "core/common/Progress.h"
#include "core/impexp/ImportazioneTabelle.h"
#include "core/impexp/StoricoAssociazioni.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;
using Answer = qg::Prompter::Answer;
using Esito = ImportazioneTabelle::Esito;

namespace {

// Each test gets its own temporary database and scripted prompter; registro and troncati hold only
// what the most recent importa call produced.
class ImportazioneTabelleTest : public ::testing::Test {
protected:
    // Runs one import and returns its outcome. Before running it clears the log and queues a Yes,
    // so the confirmation question goes ahead. When no progress is passed, it uses a NullProgress
    // that lives for the whole call. Every log line is collected through the callback, and the
    // truncation count is read once esegui has finished.
    Esito importa(const char* origine, const char* destinazione,
                  const std::vector<AssociazioneCampi>& a, Progress* progress = nullptr) {
        registro.clear();
        p.answer(Answer::Yes);
        NullProgress nessuno;
        ImportazioneTabelle i(t.db(), p, progress ? *progress : nessuno,
                              [this](const QString& r) { registro << r; });
        const Esito e = i.esegui(origine, destinazione, a);
        // Read after esegui so that it reflects this run. The value is kept in the fixture because
        // the ImportazioneTabelle object ends with this method.
        troncati = i.troncati();
        return e;
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter p;
    QStringList registro;
    qint64 troncati = 0;
};

// Row 1 has 50 characters: A takes 30 and B takes 10, and the last 10 are cut and logged. Row 2
// has 35 characters, split as 30 and 5. Row 3 has 20, which all fit in A, so B stays NULL. Row 4
// is NULL and leaves both fields NULL.
TEST_F(ImportazioneTabelleTest, ATextIsSplitByTheSizesOfItsTwoFields) {
    t.exec("CREATE TABLE O (ID INTEGER, T VARCHAR(60));\n"
           "CREATE TABLE D (ID INTEGER, A VARCHAR(30), B VARCHAR(10));\n"
           "INSERT INTO O VALUES (1, '" + std::string(50, 'x') + "');\n"
           "INSERT INTO O VALUES (2, '" + std::string(35, 'y') + "');\n"
           "INSERT INTO O VALUES (3, '" + std::string(20, 'z') + "');\n"
           "INSERT INTO O VALUES (4, NULL);\n");
    EXPECT_EQ(importa("O", "D", {{1, "ID", "ID", ""}, {2, "T", "A", "B"}}), Esito::Completata);
    // Row 4 is filtered out by A IS NOT NULL, and COALESCE shows its NULL B as -1 so that row 3
    // still appears in the list.
    EXPECT_EQ(t.scalar("SELECT LIST(ID || ':' || CHAR_LENGTH(A) || '+' || COALESCE(CHAR_LENGTH(B), -1))"
                       " FROM (SELECT * FROM D WHERE A IS NOT NULL ORDER BY ID)"),
              "1:30+10,2:30+5,3:20+-1");
    // A and B joined give 40 characters of the original 50.
    EXPECT_EQ(t.scalar("SELECT A || B FROM D WHERE ID = 1"), std::string(40, 'x'));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM D WHERE ID = 4 AND A IS NULL AND B IS NULL"), "1");
    // Only row 1 lost characters, so the count is 1 even though two rows were split.
    EXPECT_EQ(troncati, 1);
    EXPECT_EQ(registro, QStringList{"Riga 1, campo B: troncati 10 caratteri"});
    // The confirmation question comes first; the closing info message repeats the truncation
    // count.
    EXPECT_EQ(p.messages(), (QStringList{"question: Effettuare l'importazione?",
                                         "info: Elaborazione completata\nValori troncati: 1"}));
}

// Columns of the same kind copy the typed value. Text going into a DATE is read as day/month/year,
// and text going into a NUMERIC is read in the Italian form with a dot for thousands and a comma
// for decimals. In the other direction, a date or number going into text is written the same way.
// The text "l'anno" put into VARCHAR(3) keeps "l'a" and logs 3 cut characters.
TEST_F(ImportazioneTabelleTest, EqualKindsCopyTheTypedValueAndTextGoesThroughTheFormats) {
    t.exec("CREATE TABLE O (I INTEGER, D DATE, N NUMERIC(15,2), S VARCHAR(20), TD VARCHAR(10),"
           " TN VARCHAR(10));\n"
           "CREATE TABLE D (I INTEGER, D DATE, N NUMERIC(15,2), S VARCHAR(20), TD DATE,"
           " TN NUMERIC(15,2), ST VARCHAR(12), SN VARCHAR(12), C VARCHAR(3));\n"
           "INSERT INTO O VALUES (7, '2024-02-29', 1234.56, 'l''anno', '01/03/2024', '1.234,5');\n"
           "INSERT INTO O VALUES (NULL, NULL, NULL, NULL, NULL, NULL);\n");
    EXPECT_EQ(importa("O", "D",
                      {{1, "I", "I", ""}, {2, "D", "D", ""}, {3, "N", "N", ""}, {4, "S", "S", ""},
                       {5, "TD", "TD", ""}, {6, "TN", "TN", ""}, {7, "D", "ST", ""},
                       {8, "N", "SN", ""}, {9, "S", "C", ""}}),
              Esito::Completata);
    // Traced values: '01/03/2024' becomes 2024-03-01, '1.234,5' becomes 1234.50, the date becomes
    // "29/02/2024" and 1234.56 becomes "1234,56".
    EXPECT_EQ(t.scalar("SELECT I || '|' || D || '|' || N || '|' || S || '|' || TD || '|' || TN ||"
                       " '|' || ST || '|' || SN || '|' || C FROM D WHERE I IS NOT NULL"),
              "7|2024-02-29|1234.56|l'anno|2024-03-01|1234.50|29/02/2024|1234,56|l'a");
    // The all-NULL source row stays NULL in every checked destination column, including those
    // filled through a format.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM D WHERE I IS NULL AND D IS NULL AND N IS NULL AND"
                       " S IS NULL AND TD IS NULL AND TN IS NULL AND ST IS NULL AND C IS NULL"),
              "1");
    EXPECT_EQ(registro, QStringList{"Riga 1, campo C: troncati 3 caratteri"});
}

// Row 3 puts NULL into the NOT NULL column V. The whole import is undone, so D keeps only its
// earlier 'prima' row, and the error names that row alone.
TEST_F(ImportazioneTabelleTest, AFailedRowUndoesTheWholeImportAndIsNamed) {
    t.exec("CREATE TABLE O (ID INTEGER, V VARCHAR(10));\n"
           "CREATE TABLE D (ID INTEGER, V VARCHAR(10) NOT NULL, N NUMERIC(9,2));\n"
           "INSERT INTO D VALUES (0, 'prima', NULL);\n"
           "INSERT INTO O VALUES (1, 'a');\nINSERT INTO O VALUES (2, 'b');\n"
           "INSERT INTO O VALUES (3, NULL);\nINSERT INTO O VALUES (4, 'd');\n"
           "INSERT INTO O VALUES (5, 'e');\n");
    EXPECT_EQ(importa("O", "D", {{1, "ID", "ID", ""}, {2, "V", "V", ""}}), Esito::Fallita);
    EXPECT_EQ(t.scalar("SELECT LIST(V) FROM D"), "prima");
    ASSERT_EQ(p.messages().size(), 2);
    const QString errore = p.messages()[1];
    EXPECT_TRUE(errore.startsWith("error: Importazione annullata: nessuna riga è stata importata\n"
                                  "Riga 3: "))
        << errore.toStdString();
    // Exactly one row line follows the heading.
    EXPECT_EQ(errore.count("\nRiga "), 1);

    // A text that does not read as the destination's number fails its row.
    p.clearTranscript();
    // V now receives ID and N receives the text of V. Rows 1, 2, 4 and 5 hold letters, which do
    // not read as numbers, while row 3 is NULL and passes. Every failing row is listed, which
    // shows the import goes on collecting errors before it rolls back.
    EXPECT_EQ(importa("O", "D", {{1, "ID", "ID", ""}, {2, "ID", "V", ""}, {3, "V", "N", ""}}),
              Esito::Fallita);
    EXPECT_EQ(p.messages().value(1),
              "error: Importazione annullata: nessuna riga è stata importata\n"
              "Riga 1: valore non valido per il campo N: \"a\"\n"
              "Riga 2: valore non valido per il campo N: \"b\"\n"
              "Riga 4: valore non valido per il campo N: \"d\"\n"
              "Riga 5: valore non valido per il campo N: \"e\"");
    // After both failed runs D still holds only its single earlier row.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM D"), "1");
}

// The source holds 50 rows. The progress object stops the run, the outcome is Interrotta, and D
// keeps only its earlier 0.
TEST_F(ImportazioneTabelleTest, InterrompiLeavesTheDestinationAsItWas) {
    t.exec("CREATE TABLE O (ID INTEGER);\nCREATE TABLE D (ID INTEGER);\n"
           "INSERT INTO D VALUES (0);\n");
    for (int i = 1; i <= 50; ++i) t.exec("INSERT INTO O VALUES (" + std::to_string(i) + ")");
    test::StopAfterProgress ferma(3);
    EXPECT_EQ(importa("O", "D", {{1, "ID", "ID", ""}}, &ferma), Esito::Interrotta);
    EXPECT_EQ(t.scalar("SELECT LIST(ID) FROM D"), "0");
}

// salva asks for a title through the prompter and returns the new set's code, here 1 and then 2.
// leggi returns the set header together with its associations in stored order.
TEST_F(ImportazioneTabelleTest, ASetIsStoredRecalledAndDeleted) {
    const std::vector<AssociazioneCampi> a = {
        {1, "CODICE", "COD", ""}, {2, "DESCR", "DES1", "DES2"}, {3, "PREZZO", "PR", ""}};
    p.text("L'anno");
    EXPECT_EQ(StoricoAssociazioni::salva(t.db(), p, "ORIG", "DEST", a), 1);
    p.text("");
    EXPECT_EQ(StoricoAssociazioni::salva(t.db(), p, "ORIG", "DEST", {a[0]}), 2);
    EXPECT_EQ(p.transcript()[0].text, "Nuovo set associazioni");
    EXPECT_EQ(p.transcript()[0].detail, "Inserire un titolo");

    const auto set = StoricoAssociazioni::leggi(t.db(), 1);
    ASSERT_TRUE(set);
    // The apostrophe typed in the title comes back as an acute accent.
    EXPECT_EQ(set->titolo, "L´anno");
    EXPECT_EQ(set->tabellaOrigine, "ORIG");
    EXPECT_EQ(set->tabellaDestinazione, "DEST");
    ASSERT_EQ(set->associazioni.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(set->associazioni[i].n, a[i].n);
        EXPECT_EQ(set->associazioni[i].campoOrigine, a[i].campoOrigine);
        EXPECT_EQ(set->associazioni[i].campoDestinazione, a[i].campoDestinazione);
        EXPECT_EQ(set->associazioni[i].campoDestinazione2, a[i].campoDestinazione2);
    }
    // The second set, saved with an empty title, is listed under "Titolo mancante".
    EXPECT_EQ(StoricoAssociazioni::elenco(t.db())[1].titolo, "Titolo mancante");

    // Deleting set 1 removes its header and also its rows in STOASSIMPR.
    EXPECT_TRUE(StoricoAssociazioni::elimina(t.db(), p, 1));
    EXPECT_FALSE(StoricoAssociazioni::leggi(t.db(), 1));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOASSIMPR WHERE CODICETESTATA = 1"), "0");

    // The checks, and a cancelled title: nothing stored.
    p.clearTranscript();
    // An empty origin, an empty destination or no associations each return 0 after a warning. A
    // cancelled title also returns 0, and only the first three messages are checked.
    EXPECT_EQ(StoricoAssociazioni::salva(t.db(), p, "", "DEST", a), 0);
    EXPECT_EQ(StoricoAssociazioni::salva(t.db(), p, "ORIG", "", a), 0);
    EXPECT_EQ(StoricoAssociazioni::salva(t.db(), p, "ORIG", "DEST", {}), 0);
    p.cancel();
    EXPECT_EQ(StoricoAssociazioni::salva(t.db(), p, "ORIG", "DEST", a), 0);
    EXPECT_EQ(p.messages().mid(0, 3),
              (QStringList{"warning: Si prega di specificare una tabella origine",
                           "warning: Si prega di specificare una tabella destinazione",
                           "warning: Si prega di inserire almeno un'associazione"}));
    // Only set 2 is left among the headers.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOASSIMPT"), "1");
}

}  // namespace
