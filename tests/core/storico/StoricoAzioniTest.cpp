// The actions of the query history on real embedded databases, with the exact
// messages a person sees.
#include <gtest/gtest.h>

#include "core/storico/StoricoAzioni.h"
#include "core/storico/TabellaDaInterrogare.h"
#include "core/storico/TabelleStoricoQuery.h"
#include "fb/Table.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;
using Answer = qg::Prompter::Answer;

namespace {

class StoricoAzioniTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Query 1 on CLIENTI has steps 1 and 5 linked both ways, and each step has one look row.
        TabelleStoricoQuery::Prepara(t.db(), p);
        t.exec(
            "INSERT INTO STOQUER (CODICE, TITOLO, TABELLA) VALUES (1, 'Clienti', 'CLIENTI');\n"
            "INSERT INTO STOINT VALUES (0, 1, 1, 'CODICE', 1, NULL);\n"
            "INSERT INTO STOINT VALUES (0, 1, 2, 'QUERY SUCCESSIVA', 4, '5');\n"
            "INSERT INTO STOINT VALUES (2000, 5, 1, 'QUERY PRECEDENTE', 4, '1');\n"
            "INSERT INTO STOINT VALUES (2000, 5, 2, 'CODICE', 1, NULL);\n"
            "INSERT INTO STOASP VALUES (0, 1, 0, 'CODICE', 10, 1, 0, 0);\n"
            "INSERT INTO STOASP VALUES (2000, 5, 0, 'CODICE', 10, 1, 0, 0);\n");
    }
    // The database is a parameter so that the same listing works on either file in the
    // two-database tests.
    std::string passi(qgtest::TempDatabase& db) {
        return db.scalar(
            "SELECT LIST(Codice1 || '/' || CAST(Codice2 AS INTEGER) || '/' || Nome || '/' || "
            "COALESCE(Condizione, ''), ' ') FROM (SELECT * FROM STOINT ORDER BY Codice1, Codice2, "
            "Numero)");
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter p;
};

TEST_F(StoricoAzioniTest, ARowEditedByAnotherSessionIsBusyUntilItIsSaved) {
    auto seconda = t.attachAgain();
    test::ScriptedPrompter p2;
    // The second session opens row 1 for editing first and keeps it while it edits.
    StoricoAzioni altra(*seconda, p2);
    ASSERT_TRUE(altra.Edit(1));

    StoricoAzioni a(t.db(), p);
    // Both Edit and Elimina are refused with the same warning, and the first session stays in
    // Consultazione.
    EXPECT_FALSE(a.Edit(1));
    EXPECT_FALSE(a.Elimina(1));
    EXPECT_EQ(p.messages(), QStringList({"warning: Record impegnato in un'altra sessione",
                                         "warning: Record impegnato in un'altra sessione"}));
    EXPECT_EQ(a.stato(), StoricoAzioni::Consultazione);

    // Closing is refused while editing; saving releases the row.
    EXPECT_FALSE(altra.PuoChiudere());
    EXPECT_EQ(
        p2.messages().last(),
        "warning: E' necessario memorizzare o annullare le modifiche in corso prima di chiudere la "
        "finestra");
    // Memorizza asks for confirmation first; the scripted Yes lets it write.
    p2.answer(Answer::Yes);
    RecordStoquer r = *altra.leggi(1);
    r.Titolo = "Clienti d'Italia";
    ASSERT_TRUE(altra.Memorizza(r));
    EXPECT_TRUE(altra.PuoChiudere());
    EXPECT_EQ(t.scalar("SELECT TITOLO FROM STOQUER WHERE CODICE=1"), "Clienti d'Italia");

    p.clearTranscript();
    // Once the other session has saved, the row can be edited again without any message. Annulla
    // ends the edit.
    EXPECT_TRUE(a.Edit(1));
    EXPECT_TRUE(p.messages().isEmpty());
    a.Annulla();
}

TEST_F(StoricoAzioniTest, SaveAsksFirstAndAnEmptyListOrAGoneRowIsTold) {
    StoricoAzioni a(t.db(), p);
    // An empty code means no row is selected. Code 99 is treated as a row deleted in another
    // session.
    EXPECT_FALSE(a.Edit(std::nullopt));
    EXPECT_FALSE(a.Edit(99));
    ASSERT_TRUE(a.Edit(1));
    // Answering No leaves the object in Modifica and writes nothing. The warning about Annulla
    // follows that No in the expected messages.
    p.answer(Answer::No);
    RecordStoquer r = *a.leggi(1);
    r.Note = "da rivedere";
    EXPECT_FALSE(a.Memorizza(r));
    EXPECT_EQ(a.stato(), StoricoAzioni::Modifica);
    p.answer(Answer::Yes);
    EXPECT_TRUE(a.Memorizza(r));
    EXPECT_EQ(p.messages(),
              QStringList({"warning: Selezionare un record",
                           "warning: Record eliminato in un'altra sessione",
                           "question: Memorizzo le ultime modifiche?",
                           "warning: Si prega di premere Annulla prima di abbandonare il record",
                           "question: Memorizzo le ultime modifiche?"}));
    EXPECT_EQ(t.scalar("SELECT NOTE FROM STOQUER WHERE CODICE=1"), "da rivedere");
    // Cleared notes are stored as NULL.
    ASSERT_TRUE(a.Edit(1));
    // An empty Note string is stored as NULL, not as ''.
    r.Note = "";
    p.answer(Answer::Yes);
    ASSERT_TRUE(a.Memorizza(r));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOQUER WHERE NOTE IS NULL"), "1");
}

TEST_F(StoricoAzioniTest, NewTakesTheNextCodeEvenWhenAnotherProgramTookItAtTheSameMoment) {
    StoricoAzioni a(t.db(), p);
    EXPECT_EQ(a.Nuovo("VENDITE", ""), 2);
    EXPECT_EQ(a.stato(), StoricoAzioni::Inserimento);
    EXPECT_EQ(t.scalar("SELECT CLASSIFICAZIONE1 FROM STOQUER WHERE CODICE=2"), "VENDITE");
    a.Annulla();
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOQUER"), "1");

    // Another program has inserted code 2 and not yet committed.
    auto altra = t.attachAgain();
    // The other attachment inserts code 2 and keeps its transaction open.
    fb::Transaction tr(*altra);
    tr.start();
    {
        fb::Statement st(*altra, tr);
        st.setSql(
            "INSERT INTO STOQUER(CODICE) VALUES((SELECT COALESCE(MAX(CODICE),0)+1 FROM STOQUER))");
        st.execute();
    }
    // Nuovo does not fail on the uncommitted code 2; it takes 3.
    EXPECT_EQ(a.Nuovo(), 3);
    // After the commit, both programs' rows exist side by side.
    tr.commit();
    EXPECT_EQ(
        t.scalar("SELECT LIST(CODICE, ',') FROM (SELECT CODICE FROM STOQUER ORDER BY CODICE)"),
        "1,2,3");
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();
    a.Annulla();
}

TEST_F(StoricoAzioniTest, DuplicateCopiesTheWholeChainUnderNewStepCodes) {
    StoricoAzioni a(t.db(), p);
    p.answer(Answer::Yes);
    // After the scripted Yes, the copy gets code 2. Step 5 is copied as step 6, and the links are
    // rewritten so that 2 leads to 6 and 6 points back to 2.
    EXPECT_EQ(a.Duplica(1), 2);
    EXPECT_EQ(t.scalar("SELECT TITOLO || TABELLA FROM STOQUER WHERE CODICE=2"), "ClientiCLIENTI");
    EXPECT_EQ(passi(t),
              "0/1/CODICE/ 0/1/QUERY SUCCESSIVA/5 0/2/CODICE/ 0/2/QUERY SUCCESSIVA/6 "
              "2000/5/QUERY PRECEDENTE/1 2000/5/CODICE/ 2000/6/QUERY PRECEDENTE/2 2000/6/CODICE/");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOASP WHERE Codice1=2000 AND Codice2=6"), "1");

    // Deleting removes the whole chain of the copy and nothing of the original.
    p.answer(Answer::Ok);
    // The confirmation is answered Ok. Only query 2, step 6 and their look rows go, and query 1's
    // chain is untouched.
    ASSERT_TRUE(a.Elimina(2));
    EXPECT_EQ(passi(t),
              "0/1/CODICE/ 0/1/QUERY SUCCESSIVA/5 2000/5/QUERY PRECEDENTE/1 2000/5/CODICE/");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOASP"), "2");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOQUER"), "1");
}

TEST_F(StoricoAzioniTest, RenumberRefusesACodeInUseAnywhere) {
    t.exec(
        "INSERT INTO STOQUER (CODICE) VALUES (3);\n"
        "INSERT INTO STOINT VALUES (0, 4, 1, 'X', 1, NULL);\n"
        "INSERT INTO STOASP VALUES (0, 7, 0, 'X', 10, 1, 0, 0);\n");
    StoricoAzioni a(t.db(), p);
    p.text("3").text("4").text("7").text("").text("9a").text("-2").text("9");
    // Six refusals: the three codes in use, each naming its table; the empty answer, with no
    // warning; then "9a" and "-2", each warned as not numeric. The last answer, 9, is accepted.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(a.RiassegnaNumero(1));
    EXPECT_EQ(a.RiassegnaNumero(1), 9);
    QStringList attesi;
    for (const QString& m : {QString("Codice già occupato STOQUER"), QString("Codice già occupato STOINT"),
                             QString("Codice già occupato STOASP")})
        attesi << "inputText: Query" << "warning: " + m;
    attesi << "inputText: Query";
    // A code that is not a whole number above zero is refused, not dropped in silence.
    for (int i = 0; i < 2; ++i) attesi << "inputText: Query" << "warning: " + kCodiceNonNumerico;
    attesi << "inputText: Query";
    EXPECT_EQ(p.messages(), attesi);
    EXPECT_EQ(
        t.scalar("SELECT LIST(CODICE, ',') FROM (SELECT CODICE FROM STOQUER ORDER BY CODICE)"),
        "3,9");
    // Renumbering moves query 1's rows to 9 and rewrites step 5's back link to 9. Step 5 keeps its
    // own code.
    EXPECT_EQ(passi(t),
              "0/4/X/ 0/9/CODICE/ 0/9/QUERY SUCCESSIVA/5 2000/5/QUERY PRECEDENTE/9 2000/5/CODICE/");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOASP WHERE Codice1=0 AND Codice2=9"), "1");
}

TEST_F(StoricoAzioniTest, AQueryOnAMissingDatabaseIsNeitherDeletedNorIsTheFileCreated) {
    const std::string mancante = t.dir().file("altro/MANCA.FDB");
    // PERCORSO points into a folder that does not exist.
    t.exec("UPDATE STOQUER SET PERCORSO='" + mancante + "' WHERE CODICE=1;\n");
    StoricoAzioni a(t.db(), p);
    p.answer(Answer::Ok);
    EXPECT_FALSE(a.Elimina(1));
    EXPECT_EQ(p.messages(),
              QStringList({"question: Confermare eliminazione record e relativa query collegata?",
                           QString("warning: L'archivio \"") + QString::fromStdString(mancante) +
                               "\" non è stato trovato"}));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOQUER"), "1");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOINT"), "4");
    EXPECT_FALSE(std::filesystem::exists(mancante));
}

class DueDatabase : public StoricoAzioniTest {
protected:
    // The rows of query 1 live in altro, which already used code 20. t keeps only the STOQUER row,
    // whose PERCORSO points to altro; its STOINT and STOASP rows are deleted.
    void SetUp() override {
        StoricoAzioniTest::SetUp();
        test::ScriptedPrompter silenzioso;
        TabelleStoricoQuery::Prepara(altro.db(), silenzioso);
        // Query 1 lives in the other database, which already used codes up to 20.
        altro.exec(
            "INSERT INTO STOQUER (CODICE) VALUES (20);\n"
            "INSERT INTO STOINT VALUES (0, 1, 1, 'CODICE', 1, NULL);\n"
            "INSERT INTO STOINT VALUES (0, 1, 2, 'QUERY SUCCESSIVA', 4, '5');\n"
            "INSERT INTO STOINT VALUES (2000, 5, 1, 'QUERY PRECEDENTE', 4, '1');\n"
            "INSERT INTO STOASP VALUES (0, 1, 0, 'CODICE', 10, 1, 0, 0);\n"
            "INSERT INTO STOQUER (CODICE, TITOLO) VALUES (1, 'Clienti');\n");
        t.exec(
            "DELETE FROM STOINT;\nDELETE FROM STOASP;\n"
            "UPDATE STOQUER SET PERCORSO='" +
            altro.path() + "' WHERE CODICE=1;\n");
    }
    qgtest::TempDatabase altro;
};

TEST_F(DueDatabase, SaveCopiesTheRowAndCodesStayUniqueAcrossBothDatabases) {
    StoricoAzioni a(t.db(), p);
    ASSERT_TRUE(a.Edit(1));
    RecordStoquer r = *a.leggi(1);
    r.Titolo = "Clienti nuovi";
    p.answer(Answer::Yes);
    // Saving copies the row into altro, and TABELLA comes from t's row.
    ASSERT_TRUE(a.Memorizza(r));
    EXPECT_EQ(altro.scalar("SELECT TITOLO || TABELLA FROM STOQUER WHERE CODICE=1"),
              "Clienti nuoviCLIENTI");
    // Code 21 is one above altro's highest code, 20.
    EXPECT_EQ(a.CodicePerAltroDatabase(QString::fromStdString(altro.path()), 1), 21);

    p.answer(Answer::Yes);
    // The duplicate is made inside altro with code 21 and new step 6, while t still has no STOINT
    // rows.
    EXPECT_EQ(a.Duplica(1), 21);
    EXPECT_EQ(passi(altro),
              "0/1/CODICE/ 0/1/QUERY SUCCESSIVA/5 0/21/CODICE/ 0/21/QUERY SUCCESSIVA/6 "
              "2000/5/QUERY PRECEDENTE/1 2000/6/QUERY PRECEDENTE/21");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOINT"), "0");
}

TEST_F(DueDatabase, RenumberFollowsTheRowsIntoTheOtherDatabase) {
    StoricoAzioni a(t.db(), p);
    p.text("20");
    // Code 20 is free in t but held in altro, so it is refused with the STOQUER warning.
    EXPECT_FALSE(a.RiassegnaNumero(1));  // the other database's copy holds 20
    p.text("30");
    // 30 is free in both files. altro's steps, look row and STOQUER row move to it, and so does
    // t's row.
    EXPECT_EQ(a.RiassegnaNumero(1), 30);
    EXPECT_EQ(passi(altro), "0/30/CODICE/ 0/30/QUERY SUCCESSIVA/5 2000/5/QUERY PRECEDENTE/30");
    EXPECT_EQ(altro.scalar("SELECT COUNT(*) FROM STOASP WHERE Codice2=30"), "1");
    EXPECT_EQ(altro.scalar("SELECT TITOLO FROM STOQUER WHERE CODICE=30"), "Clienti");
    EXPECT_EQ(t.scalar("SELECT CODICE FROM STOQUER"), "30");
    EXPECT_EQ(p.messages(), QStringList({"inputText: Query", "warning: Codice già occupato STOQUER",
                                         "inputText: Query"}));
}

}  // namespace

namespace {

TEST(TabellaDaInterrogare, ChosenInTheCompanyOrInAnotherDatabaseNeverCreated) {
    qgtest::TempDatabase t, altro;
    t.exec("CREATE TABLE CLIENTI (ID INTEGER);\nCREATE VIEW V AS SELECT ID FROM CLIENTI;\n");
    altro.exec("CREATE TABLE ARTICOLI (ID INTEGER);\nCREATE TABLE \"MOVIMENTI\" (ID INTEGER);\n");
    test::ScriptedPrompter p;
    ArchivioQuery archivio;
    QString scelta;
    p.table("CLIENTI").table("MOVIMENTI");
    // With an empty path the choice comes from t, whose offered list is only CLIENTI: view V is
    // left out.
    ASSERT_TRUE(TabellaDaInterrogare::Scegli(t.db(), "", p, archivio, scelta));
    EXPECT_EQ(scelta, "CLIENTI");
    ASSERT_TRUE(TabellaDaInterrogare::Scegli(t.db(), QString::fromStdString(altro.path()), p,
                                             archivio, scelta));
    EXPECT_EQ(scelta, "MOVIMENTI");
    ASSERT_EQ(p.transcript().size(), 2);
    EXPECT_EQ(p.transcript()[0].detail, "CLIENTI");
    EXPECT_EQ(p.transcript()[1].detail, "ARTICOLI,MOVIMENTI");

    const QString mancante = QString::fromStdString(t.dir().file("NUOVO.FDB"));
    p.clearTranscript();
    EXPECT_FALSE(TabellaDaInterrogare::Scegli(t.db(), mancante, p, archivio, scelta));
    EXPECT_FALSE(TabellaDaInterrogare::Apri(t.db(), "CLIENTI", mancante, p, archivio));
    // An empty table name asks the person to choose one.
    EXPECT_FALSE(TabellaDaInterrogare::Apri(t.db(), "", "", p, archivio));
    // A table that altro does not have is reported together with the archive's path.
    EXPECT_FALSE(TabellaDaInterrogare::Apri(t.db(), "FORNITORI",
                                            QString::fromStdString(altro.path()), p, archivio));
    const QString nonTrovato = "warning: L'archivio \"" + mancante + "\" non è stato trovato";
    EXPECT_EQ(p.messages(),
              QStringList({nonTrovato, nonTrovato,
                           "warning: Si prega di scegliere una tabella da interrogare",
                           "warning: Tabella \"FORNITORI\" non trovata nell'archivio \"" +
                               QString::fromStdString(altro.path()) + "\""}));
    EXPECT_FALSE(std::filesystem::exists(mancante.toStdString()));

    // With an empty path the table opens on t's own attachment and is returned active.
    auto aperta = TabellaDaInterrogare::Apri(t.db(), "CLIENTI", "", p, archivio);
    ASSERT_TRUE(aperta);
    EXPECT_EQ(&aperta->database(), &t.db());
    EXPECT_TRUE(aperta->tabella().active());
}

}  // namespace
