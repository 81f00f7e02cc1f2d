// "Aggiornamenti da FDB a BDE" offscreen: caption, labels, view and edit mode, the
// Paradox table chosen by file, a job checked on save and run into the log.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "paradox/ParadoxFixtures.h"
#include "paradox/ParadoxTable.h"
#include "support/ScriptedPrompter.h"
#include "ui/transfer/TAggFDBBDEForm.h"

using namespace qg;
using Answer = qg::Prompter::Answer;

namespace {

// ART.DB starts with one record and ORIGBDE with the row 7/'sette'. A job that adds rows therefore
// leaves ART.DB with 2 records.
TEST(AggFDBBDEFormTest, AJobIsCheckedOnSaveAndRunIntoTheLog) {
    qgtest::uiApp();
    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
    ASSERT_TRUE(demo.connessa);
    pxtest::TempFolder dir;
    {
        px::ParadoxTable t;
        t.create(dir.path(), "ART.DB", {{"ID", px::FieldType::Long, 0}, {"NOME", px::FieldType::Alpha, 10}}, 1);
        t.append({"1", "vecchio"});
        // The table is closed before the window opens it.
        t.close();
    }
    fb::Transaction& tr = demo.sessione->IBTransaction1();
    {
        fb::Statement st(demo.sessione->IBDatabase1(), tr);
        st.setSql("CREATE TABLE ORIGBDE (CODICE INTEGER NOT NULL PRIMARY KEY, DESCR VARCHAR(10))");
        st.execute();
        // commitRetaining commits but keeps IBTransaction1 open, so the session's transaction
        // stays usable for the window afterwards.
        tr.commitRetaining();
        fb::Statement ins(demo.sessione->IBDatabase1(), tr);
        ins.setSql("INSERT INTO ORIGBDE VALUES (7, 'sette')");
        ins.execute();
        tr.commitRetaining();
    }
    p.clearTranscript();

    TAggFDBBDEForm f(*demo.sessione, p);
    EXPECT_EQ(f.windowTitle(), "Aggiornamenti da FDB a BDE - Ditta: " + demo.sessione->NomeProgetto);
    EXPECT_EQ(f.LabelRaccomandazione->text(), "Raccomandazione:\nOgni istruzione\nva sviluppata\nsu una sola riga");
    EXPECT_EQ(f.LabelIgnora->text(), "Ignora controllo\nvalidità campi\nper il ricalcolo\ncampo PX");
    EXPECT_EQ(f.ButtonTabellaFdb->text(), "Tabella FDB");
    EXPECT_EQ(f.ButtonTabellaPx->text(), "Tabella PX");
    // Every title of the job list fits its column.
    const QFontMetrics titoli(f.Griglia->horizontalHeader()->font());
    for (int c = 0; c < f.Griglia->columnCount(); ++c)
        EXPECT_GE(f.Griglia->columnWidth(c),
                  titoli.horizontalAdvance(f.Griglia->horizontalHeaderItem(c)->text()))
            << c;
    EXPECT_FALSE(f.MemoScript->isEnabled());
    EXPECT_FALSE(f.ButtonTabellaPx->isEnabled());
    EXPECT_TRUE(f.Barra->isHidden());
    // On the empty job list, Elabora warns that the table is empty and Memorizza reports nothing
    // to save. These are the first two messages in the transcript.
    f.ElaboraClick();
    f.MemorizzaClick();
    // Nuovo enters edit mode with code 1. Elabora is disabled and the Paradox table button is
    // enabled for the new job.
    f.NuovoClick();
    EXPECT_EQ(f.EditCodice->text(), "1");
    EXPECT_TRUE(f.modoModifica());
    EXPECT_FALSE(f.ButtonElabora->isEnabled());
    EXPECT_TRUE(f.ButtonTabellaPx->isEnabled());
    // The file dialog gives the folder, with its final separator, and the name apart.
    p.path(QString::fromStdString(dir.file("ART.DB")));
    f.TabellaPxClick();
    EXPECT_EQ(f.EditPercorsoPx->text(), QString::fromStdString(dir.path()) + "/");
    EXPECT_EQ(f.EditTabellaPx->text(), "ART.DB");
    f.EditTabellaFdb->setText("ORIGBDE");
    f.MemoScript->setPlainText("NOME=DESCR\n(AGGIUNGI=SI)\n");
    // This script assigns no key field, so saving asks for confirmation. Answering No keeps the
    // job in edit mode.
    p.answer(Answer::No);
    f.MemorizzaClick();
    EXPECT_TRUE(f.modoModifica());
    // Closing while editing is refused.
    EXPECT_FALSE(f.close());
    // With ID=CODICE the key is assigned, so the save goes through without a question.
    f.MemoScript->setPlainText("ID=CODICE\nNOME=DESCR\n(AGGIUNGI=SI)\n");
    f.MemorizzaClick();
    EXPECT_FALSE(f.modoModifica());
    ASSERT_EQ(f.lavori().size(), 1u);
    EXPECT_EQ(f.lavori()[0].percorsoPx, QString::fromStdString(dir.path()) + "/");
    // The check reports the script correct. Elabora asks for confirmation and, on Yes, adds record
    // 7, taking ART.DB from 1 to 2 records.
    f.ControlloClick();
    p.answer(Answer::Yes);
    f.ElaboraClick();
    EXPECT_EQ(p.messages(),
              (QStringList{"warning: La tabella è vuota: si prega di inserire almeno un record",
                           "info: Non ci sono modifiche da salvare",
                           "chooseOpenFile: Tabella PX",
                           "question: Script incompleto: non è stato coinvolto nessun campo chiave nelle "
                           "assegnazioni o in alternativa non risulta implementato un locate secondario. Salvare "
                           "comunque le modifiche?",
                           "warning: Si prega di salvare o annullare le modifiche prima di chiudere la finestra",
                           "info: Lo script è formalmente corretto", "question: Eseguire l'elaborazione?"}));
    EXPECT_TRUE(f.MemoLog->toPlainText().contains("Record aggiunti: 1")) << f.MemoLog->toPlainText().toStdString();
    // After the run, the progress bar is hidden again and Interrompi is disabled.
    EXPECT_TRUE(f.Barra->isHidden());
    EXPECT_FALSE(f.ButtonInterrompi->isEnabled());
    px::ParadoxTable t;
    t.open(dir.path(), "ART.DB");
    EXPECT_EQ(t.recordCount(), 2);

    THelpAggFDBBDEForm help(demo.sessione->NomeProgetto);
    EXPECT_EQ(help.windowTitle(), "Help sintassi script - Ditta: " + demo.sessione->NomeProgetto);
    EXPECT_TRUE(help.Memo->isReadOnly());
    EXPECT_TRUE(help.Memo->toPlainText().contains("RicalcolaCampoPX=NomeCampoPX;(Formula);(Filtro)"));
    EXPECT_TRUE(help.Memo->toPlainText().contains("LocateSecondario=Codice2;Codice2"));
}

}  // namespace
