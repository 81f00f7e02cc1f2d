// The editor's field actions: what each run leaves in the table, under a filter,
// across a row that another attachment holds, and the one-transaction rule; the
// action file.
#include <gtest/gtest.h>

#include <QFile>

#include "core/editor/AzioniTabella.h"
#include "core/editor/EditorTabella.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;
using Answer = Prompter::Answer;

namespace {

// Each test gets a fresh database whose ART table holds four rows. 'A1' and 'A 1' differ only by a
// blank, so removing blanks from COD turns 'A 1' into a key that already exists. 'C 3' is the only
// row with a NULL DES.
class AzioniTabellaTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE ART (COD VARCHAR(10) NOT NULL PRIMARY KEY, DES VARCHAR(20), "
            "GRUPPO INTEGER);\n"
            "INSERT INTO ART VALUES ('A1', 'vite', 1);\n"
            "INSERT INTO ART VALUES ('A 1', 'Vite', 1);\n"
            "INSERT INTO ART VALUES ('B 2', 'dado', 2);\n"
            "INSERT INTO ART VALUES ('C 3', NULL, 2);\n");
    }
    // Reads through a second attachment in a read-only transaction, so it shows only what the
    // editor has committed. Values are joined by '|', each row ends with ';', and NULL prints as
    // "<null>".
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
    // On the fixture rows this gives "A 1|Vite|1;A1|vite|1;B 2|dado|2;C 3|<null>|2;", and the
    // expected strings below are edits of that baseline.
    std::string tutto() { return righe("SELECT COD, DES, GRUPPO FROM ART ORDER BY COD"); }

    qgtest::TempDatabase t;
    test::ScriptedPrompter p;
    test::TestProgress progress;
};

// aggiungi refuses an action that lacks an input it needs and warns once per refusal. Action 0
// needs Campo 1, action 2 also needs Valore 1, and action 3 also needs Valore 2; action 1 needs
// only the field.
TEST_F(AzioniTabellaTest, AddingChecksWhatTheActionNeeds) {
    EditorTabella e(t.db(), p);
    ASSERT_TRUE(e.impostaTabella("ART"));
    AzioniTabella a(e);
    EXPECT_FALSE(a.aggiungi(0, "", "", "", "", false));
    EXPECT_FALSE(a.aggiungi(2, "COD", "", "", "", false));
    EXPECT_FALSE(a.aggiungi(3, "COD", "", "x", "", false));
    EXPECT_TRUE(a.aggiungi(1, "DES", "", "", "", false));
    EXPECT_EQ(p.messages(), (QStringList{"warning: Specificare un valore per Campo 1",
                                         "warning: Specificare un valore per Valore 1",
                                         "warning: Specificare un valore per Valore 2"}));
    ASSERT_EQ(a.righe().size(), 1u);
    // A stored row reads back as: ordinal, action code, description, field, the third argument,
    // the two values, and the upper-case flag as "0".
    EXPECT_EQ(AzioniTabella::campiRiga(a.righe()[0]),
              (QStringList{"1", "1", "Elimina record con Campo 1 nullo", "DES", "", "", "", "0"}));
    p.clearTranscript();
    // The removal asks first; the queued Yes lets it go ahead, and the question text is compared
    // exactly.
    p.answer(Answer::Yes);
    EXPECT_TRUE(a.eliminaUltima());
    EXPECT_EQ(p.messages(),
              QStringList{"question: Sicuro di voler eliminara l'ultima azione aggiunta?"});
    EXPECT_TRUE(a.righe().empty());
}

// Action 7 removes " " from COD. 'A 1' would become the existing 'A1', so it is deleted; 'C 3'
// becomes 'C3'. 'B 2' is locked elsewhere and fails on its own without stopping the run.
TEST_F(AzioniTabellaTest, ADuplicateMadeByRemovingAValueDeletesThatRowOnly) {
    EditorTabella e(t.db(), p);
    // With a lock wait of 1, the update of the held row gives up instead of waiting on the other
    // attachment.
    e.setAttesaBlocco(1);
    ASSERT_TRUE(e.impostaTabella("ART"));
    // Another attachment holds 'B 2': its change must wait and fail, and the row stays.
    auto altra = t.attachAgain();
    // This transaction stays open until after esegui, so its update keeps 'B 2' locked for the
    // whole run.
    fb::Transaction trAltra(*altra);
    fb::Statement blocca(*altra, trAltra);
    blocca.setSql("UPDATE ART SET GRUPPO = 9 WHERE COD = 'B 2'");
    blocca.execute();

    AzioniTabella a(e);
    ASSERT_TRUE(a.aggiungi(7, "COD", "", " ", "", false));
    p.answer(Answer::Yes);
    ASSERT_TRUE(a.esegui(progress));
    // Rolling back here drops the GRUPPO = 9 update, so 'B 2' still shows group 2 below.
    trAltra.rollback();
    EXPECT_EQ(p.messages(), (QStringList{"question: Sicuro di voler eseguire la sequenza di azioni?",
                                         "info: Elaborazione completata"}));
    // The three lines are one header for the action row, one for the deleted duplicate and one for
    // the refused update of 'B 2'.
    ASSERT_EQ(progress.lines().size(), 3) << progress.lines().join("\n").toStdString();
    EXPECT_EQ(progress.lines()[0], "ESECUZIONE RIGA: 1");
    EXPECT_EQ(progress.lines()[1],
              "La sostituzione del valore \"A 1\" con \"A1\" per il campo COD genera un potenziale "
              "duplicato: il record verrà eliminato");
    // The engine's wording of the lock error is not fixed, so either word is accepted.
    EXPECT_TRUE(progress.lines()[2].contains("lock", Qt::CaseInsensitive) ||
                progress.lines()[2].contains("conflict", Qt::CaseInsensitive))
        << progress.lines()[2].toStdString();
    EXPECT_EQ(tutto(), "A1|vite|1;B 2|dado|2;C3|<null>|2;");
}

// Each case runs one action under a filter on a fresh copy of the rows. The results show that flag
// true makes value matches case-sensitive: action 2 with "vite" deletes only 'A1', while false
// with "VITE" deletes both group-1 rows. Action 4 removes every "d" ("dado" becomes "ao"), and
// action 5 replaces a substring ("vite" becomes "vOTe").
TEST_F(AzioniTabellaTest, ActionsUnderAFilterTouchOnlyTheFilteredRows) {
    struct Caso {
        int azione;
        const char* campo;
        const char* valore1;
        const char* valore2;
        bool maiuscole;
        const char* filtro;
        const char* atteso;
    } casi[] = {
        {0, "COD", "", "", false, "GRUPPO = 2", "A 1|Vite|1;A1|vite|1;B2|dado|2;C3|<null>|2;"},
        {1, "DES", "", "", false, "GRUPPO = 2", "A 1|Vite|1;A1|vite|1;B 2|dado|2;"},
        {1, "DES", "", "", false, "GRUPPO = 1", "A 1|Vite|1;A1|vite|1;B 2|dado|2;C 3|<null>|2;"},
        {2, "DES", "VITE", "", false, "GRUPPO = 1", "B 2|dado|2;C 3|<null>|2;"},
        {2, "DES", "vite", "", true, "GRUPPO = 1", "A 1|Vite|1;B 2|dado|2;C 3|<null>|2;"},
        {2, "DES", "dado", "", true, "GRUPPO = 1", "A 1|Vite|1;A1|vite|1;B 2|dado|2;C 3|<null>|2;"},
        {3, "DES", "vite", "bullone", false, "GRUPPO = 1",
         "A 1|bullone|1;A1|bullone|1;B 2|dado|2;C 3|<null>|2;"},
        {3, "GRUPPO", "2", "5", true, "COD STARTING WITH 'B'", "A 1|Vite|1;A1|vite|1;B 2|dado|5;C 3|<null>|2;"},
        {4, "DES", "d", "", true, "GRUPPO = 1", "A 1|Vite|1;A1|vite|1;B 2|dado|2;C 3|<null>|2;"},
        {4, "DES", "d", "", true, "GRUPPO = 2", "A 1|Vite|1;A1|vite|1;B 2|ao|2;C 3|<null>|2;"},
        {5, "DES", "IT", "OT", false, "COD = 'A1'", "A 1|Vite|1;A1|vOTe|1;B 2|dado|2;C 3|<null>|2;"},
        {5, "DES", "IT", "OT", true, "GRUPPO = 1", "A 1|Vite|1;A1|vite|1;B 2|dado|2;C 3|<null>|2;"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::to_string(c.azione) + " " + c.filtro);
        t.exec(
            "DELETE FROM ART;\n"
            "INSERT INTO ART VALUES ('A1', 'vite', 1);\n"
            "INSERT INTO ART VALUES ('A 1', 'Vite', 1);\n"
            "INSERT INTO ART VALUES ('B 2', 'dado', 2);\n"
            "INSERT INTO ART VALUES ('C 3', NULL, 2);\n");
        // A new prompter per case keeps messages().last() about this run only.
        test::ScriptedPrompter pp;
        EditorTabella e(t.db(), pp);
        ASSERT_TRUE(e.impostaTabella("ART"));
        e.impostaFiltro(c.filtro);
        AzioniTabella a(e);
        // The filter was set on the editor before AzioniTabella was built from it.
        ASSERT_TRUE(a.aggiungi(c.azione, c.campo, "", c.valore1, c.valore2, c.maiuscole));
        pp.answer(Answer::Yes);
        test::TestProgress pr;
        EXPECT_TRUE(a.esegui(pr));
        EXPECT_EQ(pp.messages().last(), "info: Elaborazione completata");
        EXPECT_EQ(tutto(), c.atteso);
    }
}

// Unlike the action-7 case, plain blank removal does not delete the clashing 'A 1'. The key
// violation fails the run, and every change is undone.
TEST_F(AzioniTabellaTest, RemovingBlanksIntoAnExistingKeyFailsTheWholeRun) {
    EditorTabella e(t.db(), p);
    ASSERT_TRUE(e.impostaTabella("ART"));
    AzioniTabella a(e);
    ASSERT_TRUE(a.aggiungi(0, "COD", "", "", "", false));
    const std::string prima = tutto();
    p.answer(Answer::Yes);
    EXPECT_FALSE(a.esegui(progress));
    EXPECT_EQ(tutto(), prima);
    // Only the confirmation question and the error are shown.
    ASSERT_EQ(p.messages().size(), 2);
    EXPECT_TRUE(p.messages()[1].startsWith("error: Elaborazione fallita\n"));
}

// Rows 1 and 2 would delete 'C 3' and rewrite "dado"; row 3 fails on "abc". The unchanged table
// shows that all three rows ran in one transaction that was rolled back.
TEST_F(AzioniTabellaTest, ASequenceFailingOnItsLastRowLeavesTheTableAsBefore) {
    EditorTabella e(t.db(), p);
    ASSERT_TRUE(e.impostaTabella("ART"));
    AzioniTabella a(e);
    ASSERT_TRUE(a.aggiungi(1, "DES", "", "", "", false));
    ASSERT_TRUE(a.aggiungi(3, "DES", "", "dado", "bullone", true));
    ASSERT_TRUE(a.aggiungi(3, "GRUPPO", "", "1", "abc", true));  // not a number
    const std::string prima = tutto();
    p.answer(Answer::Yes);
    EXPECT_FALSE(a.esegui(progress));
    EXPECT_EQ(tutto(), prima);
    ASSERT_EQ(p.messages().size(), 2);
    EXPECT_EQ(p.messages()[1],
              "error: Elaborazione fallita\nValore non valido per il campo GRUPPO: abc");
}

// Row 2 names a field ART lacks. The first Yes confirms the run and the No answers "cancel
// everything?", so row 1 still deletes 'C 3' and three rows remain.
TEST_F(AzioniTabellaTest, IncompleteAndInvalidRowsAskWhetherToStop) {
    EditorTabella e(t.db(), p);
    ASSERT_TRUE(e.impostaTabella("ART"));
    AzioniTabella a(e);
    ASSERT_TRUE(a.aggiungi(1, "DES", "", "", "", false));
    ASSERT_TRUE(a.aggiungi(1, "NESSUNO", "", "", "", false));
    p.answer(Answer::Yes).answer(Answer::No);
    EXPECT_TRUE(a.esegui(progress));
    EXPECT_EQ(p.messages()[1],
              "question: L'azione riportata nella riga 2 è invalida e non verrà eseguita. "
              "Annullare tutta l'elaborazione?");
    EXPECT_EQ(righe("SELECT COUNT(*) FROM ART"), "3;");
    p.clearTranscript();
    // Stopping there undoes the first row's work too.
    t.exec("INSERT INTO ART VALUES ('D', NULL, 3);\n");
    e.riapri();
    // Yes to both questions stops the run: esegui returns false and 'D' is still there, so row 1's
    // delete was undone too.
    p.answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_FALSE(a.esegui(progress));
    EXPECT_EQ(righe("SELECT COUNT(*) FROM ART"), "4;");
    EXPECT_EQ(p.messages().last(), "warning: Elaborazione interrotta");
}

// salva adds ".TXT" to the path it is given. It writes each row as its campiRiga values, each
// followed by ';', ending with CR LF; accented letters become single bytes.
TEST_F(AzioniTabellaTest, TheListIsSavedAndLoadedAsCp1252Lines) {
    EditorTabella e(t.db(), p);
    ASSERT_TRUE(e.impostaTabella("ART"));
    AzioniTabella a(e);
    ASSERT_TRUE(a.aggiungi(3, "DES", "", "più", "però", true));
    ASSERT_TRUE(a.aggiungi(0, "COD", "", "", "", false));
    QString percorso = QString::fromStdString(t.dir().file("azioni"));
    ASSERT_TRUE(a.salva(percorso));
    EXPECT_TRUE(percorso.endsWith(".TXT"));
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(),
              QByteArray("1;3;Sostituisci Valore 1 su Campo 1 con Valore 2;DES;;pi\xF9;per\xF2;1;\r\n"
                         "2;0;Elimina spazi su Campo 1;COD;;;;0;\r\n"));
    f.close();

    AzioniTabella b(e);
    p.clearTranscript();
    // Nothing was written to this path, so loading it fails with the format warning.
    EXPECT_FALSE(b.carica(QString::fromStdString(t.dir().file("azioni.csv"))));
    ASSERT_TRUE(b.carica(percorso));
    EXPECT_EQ(p.messages(), (QStringList{"warning: Attenzione: formato file non valido",
                                         "info: Caricamento effettuato"}));
    ASSERT_EQ(b.righe().size(), 2u);
    // The reloaded row equals the saved one, so the accented values survive the round trip.
    EXPECT_EQ(AzioniTabella::campiRiga(b.righe()[0]), AzioniTabella::campiRiga(a.righe()[0]));
    EXPECT_EQ(b.righe()[1].azione, 0);
}

}  // namespace
