// "Sincro database" offscreen: caption, view and edit mode, a job stored and run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "ui/transfer/TAggFDBFDBForm.h"
#include "ui/transfer/TAggSincroDBFastForm.h"

using namespace qg;
using Answer = qg::Prompter::Answer;

namespace {

// The origin and destination databases are built with the same two "WIN1252" arguments. Both hold
// a table T with the same columns: the origin has rows 1 and 2, and the destination has none.
class SincroFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        ASSERT_TRUE(demo.connessa);
        o.exec(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10));\n"
            "INSERT INTO T VALUES (1, 'uno');\n"
            "INSERT INTO T VALUES (2, 'due');\n");
        d.exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10));\n");
        p.clearTranscript();
    }

    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
    qgtest::TempDatabase o{"WIN1252", "WIN1252"};
    qgtest::TempDatabase d{"WIN1252", "WIN1252"};
};

TEST_F(SincroFormTest, AJobIsStoredInEditModeAndRun) {
    TAggSincroDBFastForm f(*demo.sessione, p);
    EXPECT_EQ(f.windowTitle(), "Sincro database - Ditta: " + demo.sessione->NomeProgetto);
    // Browse mode: the title cannot be edited and Elabora is available.
    EXPECT_FALSE(f.modoModifica());
    EXPECT_FALSE(f.EditTitolo->isEnabled());
    EXPECT_TRUE(f.ButtonElabora->isEnabled());
    EXPECT_EQ(f.ButtonDBOrigine->text(), "&1. Database origine");
    EXPECT_EQ(f.CheckAbilitata->text(), "Elaborazione abilitata");

    // Memorizza in browse mode only reports that there is nothing to save. This is the first
    // message checked below.
    f.MemorizzaClick();
    // Nuovo gives code 1, the first job type, and the enabled flag ticked. It disables navigation,
    // Elabora, Chiudi and the grid until the job is stored or cancelled.
    f.NuovoClick();
    EXPECT_TRUE(f.modoModifica());
    EXPECT_EQ(f.EditCodice->text(), "1");
    EXPECT_EQ(f.ComboTipo->currentText(), "GIRA TUTTI RECORD MANCANTI SU BASE CHIAVE PRIMARIA");
    EXPECT_TRUE(f.CheckAbilitata->isChecked());
    EXPECT_TRUE(f.EditTitolo->isEnabled());
    for (QWidget* w : {static_cast<QWidget*>(f.ButtonNuovo), static_cast<QWidget*>(f.ButtonElabora),
                       static_cast<QWidget*>(f.ButtonChiudi), static_cast<QWidget*>(f.Griglia)})
        EXPECT_FALSE(w->isEnabled());
    f.EditTitolo->setText("Prova");
    f.EditDBOrigine->setText(QString::fromStdString(o.path()));
    f.EditTabellaOrigine->setText("T");
    f.EditDBDestinazione->setText(QString::fromStdString(d.path()));
    f.EditTabellaDestinazione->setText("T");
    f.MemorizzaClick();
    EXPECT_FALSE(f.modoModifica());
    ASSERT_EQ(f.lavori().size(), 1u);
    EXPECT_EQ(f.Griglia->rowCount(), 1);
    EXPECT_EQ(f.lavori()[0].titolo, "Prova");

    // The question counts the jobs to run ("Trovate 1"). On Yes, the job copies the two origin
    // rows missing from the empty destination, which then counts 2.
    p.answer(Answer::Yes);
    f.ElaboraClick();
    EXPECT_EQ(p.messages(), (QStringList{"info: Non ci sono modifiche da salvare",
                                         "question: Trovate 1 elaborazioni da eseguire: avviare l'esecuzione?",
                                         "info: Elaborazione completata"}));
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM T"), "2");

    // The first delete is confirmed and empties the list. The second finds no record and only
    // reports it.
    p.clearTranscript();
    p.answer(Answer::Yes);
    f.EliminaClick();
    EXPECT_EQ(f.lavori().size(), 0u);
    f.EliminaClick();
    EXPECT_EQ(p.messages().last(), "info: Non ci sono record da cancellare!");
}

}  // namespace





namespace {

// This test reuses the fixture's empty destination T, while the origin is a table in the company
// database.
TEST_F(SincroFormTest, AnUpdateJobIsCheckedOnSaveAndRunIntoTheLog) {

    TAggFDBFDBForm f(*demo.sessione, p);
    EXPECT_EQ(f.windowTitle(), "Aggiornamenti da FDB a FDB - Ditta: " + demo.sessione->NomeProgetto);
    EXPECT_EQ(f.LabelRaccomandazione->text(), "Raccomandazione:\nOgni istruzione\nva sviluppata\nsu una sola riga");
    EXPECT_FALSE(f.MemoScript->isEnabled());
    // With no jobs, Elabora only warns that the table is empty. No "nothing to save" message
    // appears here, because Memorizza is not clicked before Nuovo.
    f.ElaboraClick();
    f.NuovoClick();
    EXPECT_EQ(f.EditCodice->text(), "1");
    EXPECT_FALSE(f.ButtonElabora->isEnabled());
    // The origin is the company database: a table of its own, read by the run.
    fb::Transaction& tr = demo.sessione->IBTransaction1();
    {
        fb::Statement st(demo.sessione->IBDatabase1(), tr);
        st.setSql("CREATE TABLE ORIG (CODICE INTEGER NOT NULL PRIMARY KEY, DESCR VARCHAR(10))");
        st.execute();
        tr.commitRetaining();
        fb::Statement ins(demo.sessione->IBDatabase1(), tr);
        ins.setSql("INSERT INTO ORIG VALUES (7, 'sette')");
        ins.execute();
        tr.commitRetaining();
    }
    f.EditTabellaOrigine->setText("ORIG");
    f.EditArchivioDestinazione->setText(QString::fromStdString(d.path()));
    f.EditTabellaDestinazione->setText("T");
    f.MemoScript->setPlainText("NOME=DESCR\n(AGGIUNGI=SI)\n");
    // This window words the missing-key question differently from the Paradox one: a "Segnalazioni
    // bloccanti" heading, with parts separated by "\r\r". Answering No keeps edit mode.
    p.answer(Answer::No);
    f.MemorizzaClick();
    EXPECT_TRUE(f.modoModifica());
    f.MemoScript->setPlainText("ID=CODICE\nNOME=DESCR\n(AGGIUNGI=SI)\n");
    f.MemorizzaClick();
    EXPECT_FALSE(f.modoModifica());
    ASSERT_EQ(f.lavori().size(), 1u);
    f.ControlloClick();
    p.answer(Answer::Yes);
    f.ElaboraClick();
    EXPECT_EQ(p.messages(),
              (QStringList{"warning: La tabella è vuota: si prega di inserire almeno un record",
                           "question: Segnalazioni bloccanti:\r\rScript incompleto: non è stato coinvolto nessun "
                           "campo chiave nelle assegnazioni o in alternativa non risulta implementato un locate "
                           "secondario\r\rSalvare comunque le modifiche?",
                           "info: Lo script è formalmente corretto", "question: Eseguire l'elaborazione?"}));
    EXPECT_TRUE(f.MemoLog->toPlainText().contains("Record aggiunti: 1")) << f.MemoLog->toPlainText().toStdString();
    // LIST joins ID and NOME of the only row, 7 and 'sette', into "7sette".
    EXPECT_EQ(d.scalar("SELECT LIST(ID || NOME) FROM T"), "7sette");

    THelpAggFDBFDBForm help(demo.sessione->NomeProgetto);
    EXPECT_EQ(help.windowTitle(), "Help sintassi script - Ditta: " + demo.sessione->NomeProgetto);
    EXPECT_TRUE(help.Memo->toPlainText().contains("PopolaConGeneratore=NomeCampoTab2;NomeGeneratore"));
}

}  // namespace
