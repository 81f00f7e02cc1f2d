// The classification lists of stored queries on real embedded databases: what a typed
// description becomes, the refusals with their exact messages, the codes, the stored
// queries that name a classification, and a write the server refuses.
#include <gtest/gtest.h>

#include <optional>

#include "core/storico/ClassificazioniQuery.h"
#include "core/storico/TabelleStoricoQuery.h"
#include "fb/Error.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

using namespace qg;
using Answer = qg::Prompter::Answer;

namespace {

// Exactly twenty characters, the size of DESCRIZIONE; kVentuno is one character over.
const QString kVenti = QStringLiteral("Venti caratteri esat");  // 20
const QString kVentuno = kVenti + u'x';

class ClassificazioniQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Prepara makes the history tables, but the table of list 1 is created here by hand.
        TabelleStoricoQuery::Prepara(t.db(), p);
        t.exec(
            "CREATE TABLE QUERYCLASS1(CODICE INTEGER NOT NULL PRIMARY KEY, "
            "DESCRIZIONE VARCHAR(20));\n");
        // Anything Prepara told the prompter is cleared, so each test sees only its own messages.
        p.clearTranscript();
    }
    // "code:description" of every row by code.
    std::string elenco() {
        // The rows are ordered in the subquery before LIST joins them. An empty table comes back
        // as "", as the "twenty-one, then cancelled" case expects.
        return t.scalar(
            "SELECT LIST(CODICE || ':' || DESCRIZIONE, ',') FROM "
            "(SELECT * FROM QUERYCLASS1 ORDER BY CODICE)");
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter p;
};

// Each case scripts the answers typed into the box. Every answer produces one "inputText: Nuovo",
// and a refused answer is followed by its warning.
TEST_F(ClassificazioniQueryTest, NewDescriptionsAreLabelsCheckedAndNumbered) {
    struct Caso {
        const char* nome;
        const char* righe;                             // rows there before
        std::vector<std::optional<QString>> digitate;  // nothing: the box is cancelled
        QStringList messaggi;                          // the warnings, in order
        std::optional<int> codice;
        std::string elenco;
    };
    // These are the plain quote and the acute accent U+00B4. Stored descriptions use the accent,
    // and either spelling counts as a duplicate of the other.
    const QString altra = QStringLiteral("l'altra");
    const QString altraAcuta = QStringLiteral("l\u00B4altra");
    // Codes follow the highest code and do not fill gaps: with rows 1 and 3 present, the new code
    // is 4, not 2.
    const Caso casi[] = {
        {"empty list", "", {QStringLiteral("Clienti")}, {}, 1, "1:Clienti"},
        {"after the highest code",
         "INSERT INTO QUERYCLASS1 VALUES (1, 'A');\nINSERT INTO QUERYCLASS1 VALUES (3, 'B');\n",
         {QStringLiteral("C")},
         {},
         4,
         "1:A,3:B,4:C"},
        {"quote stored as acute", "", {altra}, {}, 1, "1:l\u00B4altra"},
        {"both spellings are duplicates",
         "INSERT INTO QUERYCLASS1 VALUES (1, 'l\u00B4altra');\n",
         {altra, altraAcuta, std::nullopt},
         {kDescrizioneGiaUtilizzata, kDescrizioneGiaUtilizzata},
         std::nullopt,
         "1:l\u00B4altra"},
        {"an older row with the quote is a duplicate too",
         "INSERT INTO QUERYCLASS1 VALUES (1, 'l''altra');\n",
         {altraAcuta, std::nullopt},
         {kDescrizioneGiaUtilizzata},
         std::nullopt,
         "1:l'altra"},
        {"twenty characters", "", {kVenti}, {}, 1, "1:" + kVenti.toStdString()},
        {"twenty-one, then cancelled",
         "",
         {kVentuno, std::nullopt},
         {kDescrizioneTroppoLunga},
         std::nullopt,
         ""},
        {"empty, then a good one",
         "",
         {QString(), QStringLiteral("Fornitori")},
         {kInserireDescrizione},
         1,
         "1:Fornitori"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The table is emptied and a new prompter is built for each case, so rows and transcripts
        // do not carry over between cases.
        t.exec("DELETE FROM QUERYCLASS1;\n");
        if (*c.righe) t.exec(c.righe);
        test::ScriptedPrompter q;
        // An empty optional scripts a cancelled box.
        for (const auto& d : c.digitate) d ? q.text(*d) : q.cancel();
        ClassificazioniQuery l(t.db(), 1, q);
        EXPECT_EQ(l.Nuovo(), c.codice);
        QStringList attesi;
        // The i-th warning goes right after the i-th prompt. For the "both spellings" case this
        // gives prompt, warning, prompt, warning, prompt.
        for (size_t i = 0; i < c.digitate.size(); ++i) {
            attesi << QStringLiteral("inputText: Nuovo");
            if (int(i) < c.messaggi.size())
                attesi << QStringLiteral("warning: ") + c.messaggi[int(i)];
        }
        EXPECT_EQ(q.messages(), attesi);
        // Only the first prompt's detail is checked against the label.
        EXPECT_EQ(q.transcript().first().detail, kEtichettaDescrizione);
        EXPECT_EQ(elenco(), c.elenco);
        // The command's transaction is its own: the session's was never started.
        EXPECT_FALSE(t.db().defaultTransaction().active());
    }
}

TEST_F(ClassificazioniQueryTest, AClassificationInUseIsNotDeletedUntilTheQueryDropsIt) {
    t.exec(
        "INSERT INTO QUERYCLASS1 VALUES (1, 'Vendite');\n"
        "INSERT INTO QUERYCLASS1 VALUES (2, 'Acquisti');\n"
        "INSERT INTO STOQUER (CODICE, TITOLO, CLASSIFICAZIONE1) VALUES (7, 'Q', 'Vendite');\n");
    ClassificazioniQuery l(t.db(), 1, p);
    // STOQUER names 'Vendite' in CLASSIFICAZIONE1, so the delete is refused without asking and
    // both rows remain.
    EXPECT_FALSE(l.Elimina(1, QStringLiteral("Vendite")));
    EXPECT_EQ(p.messages(), QStringList{"warning: " + kDescrizioneInStorico});
    EXPECT_EQ(elenco(), "1:Vendite,2:Acquisti");

    // No row selected.
    p.clearTranscript();
    // An empty code stands for a list with no selected row.
    EXPECT_FALSE(l.Elimina(std::nullopt, QString()));
    EXPECT_EQ(p.messages(), QStringList{"warning: " + kSelezionareClassificazione});

    // Cleared in the stored query: asked, and "No" keeps it, "Yes" deletes it.
    t.exec("UPDATE STOQUER SET CLASSIFICAZIONE1 = NULL;\n");
    p.clearTranscript();
    // Scripted answers are used in order: the first Elimina gets No and the second gets Yes.
    p.answer(Answer::No).answer(Answer::Yes);
    EXPECT_FALSE(l.Elimina(1, QStringLiteral("Vendite")));
    EXPECT_TRUE(l.Elimina(1, QStringLiteral("Vendite")));
    EXPECT_EQ(p.messages(), QStringList({"question: " + kEliminareClassificazione,
                                         "question: " + kEliminareClassificazione}));
    EXPECT_EQ(elenco(), "2:Acquisti");
}

TEST_F(ClassificazioniQueryTest, EditRenamesTheStoredQueriesInTheSameTransaction) {
    t.exec(
        "INSERT INTO QUERYCLASS1 VALUES (1, 'Vendite');\n"
        "INSERT INTO QUERYCLASS1 VALUES (2, 'Acquisti');\n"
        "INSERT INTO STOQUER (CODICE, TITOLO, CLASSIFICAZIONE1, CLASSIFICAZIONE2) "
        "VALUES (7, 'Q', 'Vendite', 'Vendite');\n"
        "INSERT INTO STOQUER (CODICE, TITOLO, CLASSIFICAZIONE1) VALUES (8, 'R', 'Acquisti');\n");
    ClassificazioniQuery l(t.db(), 1, p);
    // Another row's description is refused; its own is not a duplicate.
    p.text(QStringLiteral("Acquisti")).text(QStringLiteral("Vendite d'estate"));
    EXPECT_EQ(l.Modifica(1, QStringLiteral("Vendite")), 1);
    EXPECT_EQ(p.messages(),
              QStringList({"inputText: Modifica", "warning: " + kDescrizioneGiaUtilizzata,
                           "inputText: Modifica"}));
    EXPECT_EQ(elenco(), "1:Vendite d\u00B4estate,2:Acquisti");
    // List 1 of query 7 follows the rename; its list 2 and query 8 do not.
    EXPECT_EQ(t.scalar("SELECT LIST(CODICE || ':' || COALESCE(CLASSIFICAZIONE1, '-') || ':' || "
                       "COALESCE(CLASSIFICAZIONE2, '-'), ',') FROM (SELECT * FROM STOQUER "
                       "ORDER BY CODICE)"),
              "7:Vendite d\u00B4estate:Vendite,8:Acquisti:-");
    // Unchanged description: accepted as it is.
    p.clearTranscript();
    p.text(QStringLiteral("Acquisti"));
    // Keeping a row's own description is not treated as a duplicate.
    EXPECT_EQ(l.Modifica(2, QStringLiteral("Acquisti")), 2);
    EXPECT_EQ(p.messages(), QStringList{"inputText: Modifica"});
    // Nothing selected.
    p.clearTranscript();
    EXPECT_EQ(l.Modifica(std::nullopt, QString()), std::nullopt);
    EXPECT_EQ(p.messages(), QStringList{"warning: " + kSelezionareClassificazione});
}

TEST_F(ClassificazioniQueryTest, AnInsertTheServerRefusesLeavesNothingBehind) {
    // The trigger raises the exception on every insert, so no description can be stored.
    t.exec(
        "CREATE EXCEPTION CLASSI_BLOCCATE 'Classificazioni bloccate';\n"
        "CREATE TRIGGER QUERYCLASS1_BI FOR QUERYCLASS1 BEFORE INSERT AS "
        "BEGIN EXCEPTION CLASSI_BLOCCATE; END;\n");
    ClassificazioniQuery l(t.db(), 1, p);
    p.text(QStringLiteral("Vendite"));
    EXPECT_EQ(l.Nuovo(), std::nullopt);
    // Two entries: the input prompt and then the error.
    ASSERT_EQ(p.transcript().size(), 2);
    EXPECT_EQ(p.transcript()[1].kind, "error");
    // The error is the fixed text, a line break, and then the server's message.
    EXPECT_TRUE(p.transcript()[1].text.startsWith(kErroreInserimentoClassificazione + u'\n'));
    EXPECT_TRUE(p.transcript()[1].text.contains("Classificazioni bloccate"));
    // The failed insert leaves the default transaction inactive.
    EXPECT_FALSE(t.db().defaultTransaction().active());
    // A separate attachment counts only committed rows, and it finds none.
    auto altra = t.attachAgain();
    fb::Transaction tr(*altra);
    fb::Statement st(*altra, tr);
    st.setSql("SELECT COUNT(*) FROM QUERYCLASS1");
    st.execute();
    EXPECT_EQ(st.field(0).asInt64(), 0);
}

TEST_F(ClassificazioniQueryTest, AKeyAnotherSessionTookMovesTheInsertToTheNextCode) {
    // Codes 2 and 3 were written by another session after this one read the highest.
    t.exec(
        "INSERT INTO QUERYCLASS1 VALUES (1, 'A');\nINSERT INTO QUERYCLASS1 VALUES (2, 'B');\n"
        "INSERT INTO QUERYCLASS1 VALUES (3, 'C');\n");
    // The three rows are committed before this read-committed transaction starts.
    fb::Transaction tr(t.db(), fb::TransactionOptions::readCommitted());
    tr.start();
    // Asked to store "D" from code 2, the call finds 2 and 3 taken and returns 4.
    EXPECT_EQ(ClassificazioniQuery::InserisciConCodiceLibero(t.db(), tr, 1, 2, "D"), 4);
    // The commit lets elenco, which reads in its own transaction, see the new row.
    tr.commit();
    EXPECT_EQ(elenco(), "1:A,2:B,3:C,4:D");
}

}  // namespace
