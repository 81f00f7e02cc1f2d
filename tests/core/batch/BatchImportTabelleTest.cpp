// querygen-batch import-tabelle: a stored set run as the window runs it.
#include <gtest/gtest.h>

#include <sstream>

#include "core/batch/ComandiBatch.h"
#include "core/common/Progress.h"
#include "core/impexp/ImportazioneTabelle.h"
#include "core/impexp/StoricoAssociazioni.h"
#include "support/EsecuzioneBatch.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

using Esito = qgtest::EsitoBatch;

Esito esegui(const QStringList& argomenti) {
    return qgtest::eseguiBatch(QStringList{"import-tabelle"} + argomenti);
}

// Stores an association set, runs it through the window's ImportazioneTabelle, and keeps the rows.
// It then empties D and runs the batch command on set 1, expecting the same rows and a log of the
// truncation.
TEST(BatchImportTabelleTest, AStoredSetGivesTheWindowsRows) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE O (ID INTEGER, T VARCHAR(20));\n"
           "CREATE TABLE D (ID INTEGER, A VARCHAR(5), B VARCHAR(3));\n"
           "INSERT INTO O VALUES (1, 'abcdefghij');\nINSERT INTO O VALUES (2, 'abc');\n");
    test::ScriptedPrompter p;
    p.text("L'anno");
    // T goes to A, and what exceeds A's five characters goes to B, which holds three. So
    // "abcdefghij" gives A "abcde" and B "fgh", and 2 characters are truncated. "abc" fits in A
    // and leaves B NULL, shown as '-'.
    const std::vector<AssociazioneCampi> a = {{1, "ID", "ID", ""}, {2, "T", "A", "B"}};
    ASSERT_EQ(StoricoAssociazioni::salva(t.db(), p, "O", "D", a), 1);
    // Answers yes to the question the window asks while it runs.
    p.answer(Prompter::Answer::Yes);
    NullProgress progress;
    ImportazioneTabelle finestra(t.db(), p, progress, [](const QString&) {});
    ASSERT_EQ(finestra.esegui("O", "D", a), ImportazioneTabelle::Esito::Completata);
    const std::string righe = t.scalar("SELECT LIST(ID || A || COALESCE(B, '-'), ' ') FROM D");
    EXPECT_EQ(righe, "1abcdefgh 2abc-");
    t.exec("DELETE FROM D");

    const QString db = QString::fromStdString(t.path());
    Esito e = esegui({"--db", db, "--set", "1"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.err, "Riga 1, campo B: troncati 2 caratteri\n"
                     "Elaborazione completata\nValori troncati: 1\n");
    EXPECT_EQ(t.scalar("SELECT LIST(ID || A || COALESCE(B, '-'), ' ') FROM D"), righe);

    // Set 9 does not exist, so the status is 1. A missing or non-numeric --set gives status 2.
    e = esegui({"--db", db, "--set", "9"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err, "Non c'è nessun set di associazioni nello storico\n");
    EXPECT_EQ(esegui({"--db", db}).codice, 2);
    EXPECT_EQ(esegui({"--db", db, "--set", "x"}).codice, 2);
}

}  // namespace
