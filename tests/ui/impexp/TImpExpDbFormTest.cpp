// "Import / Export" offscreen on a demo company: captions, the list of user tables and
// its selection keys, an export stopped by "Interrompi" and one that completes, and the
// import window opened on the file written.
#include <gtest/gtest.h>

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "core/bulk/ChiamataInterrompibile.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "ui/impexp/GruppoElaborazione.h"
#include "ui/impexp/TImpExpDbForm.h"
#include "ui/impexp/TImportDbForm.h"

using namespace qg;
using Answer = Prompter::Answer;

namespace {

class ImpExpDbFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        ASSERT_TRUE(demo.connessa);
        esegui("CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
        esegui("CREATE TABLE ORDINI (ID INTEGER)");
        esegui("CREATE VIEW V_CLIENTI AS SELECT * FROM CLIENTI");
        // The doubled quote stores an apostrophe, and the next row has a NULL name, so the export
        // has to write both.
        esegui("INSERT INTO CLIENTI VALUES (1, 'L''anno')");
        esegui("INSERT INTO CLIENTI VALUES (2, NULL)");
        p.clearTranscript();
    }
    void esegui(const std::string& sql) {
        fb::Database& db = sessione->IBDatabase1();
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql(sql);
        st.execute();
        tr.commit();
    }
    // Collects the captions of the buttons, in order, for a single comparison.
    static QStringList testi(std::initializer_list<QPushButton*> bottoni) {
        QStringList t;
        for (QPushButton* b : bottoni) t << b->text();
        return t;
    }

    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
    // A reference to demo.sessione, declared after demo so that it binds to a member that already
    // exists; esegui goes through it.
    std::unique_ptr<TTabForm>& sessione = demo.sessione;
};

TEST_F(ImpExpDbFormTest, CaptionsTheUserTablesAndTheirSelection) {
    TImpExpDbForm f(nullptr, *sessione, p);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Importazione ed esportazione tabelle - Ditta: DEMO");
    // The default file is archivio.SQL in the data folder.
    EXPECT_TRUE(f.EditFile->text().endsWith("/dati/archivio.SQL")) << f.EditFile->text().toStdString();
    EXPECT_EQ(testi({f.ButtonFile, f.ButtonSelezTutto, f.ButtonDeselezTutto, f.ButtonEsporta,
                     f.ButtonImporta, f.ButtonChiudi}),
              QStringList({"&File Da Generare", "&Selez. Tutto", "&Deselez. Tutto", "&Esporta",
                           "Impo&rta", "Ch&iudi"}));
    EXPECT_EQ(f.LabelTabelle->text(),
              "Tabelle presenti nel database (F3 o doppio clcik per selezionare / deselezionare)");
    EXPECT_EQ(f.GroupFormatoDate->title(), "Formato Date");
    EXPECT_EQ(f.RadioFirebird->text(), "MM/GG/AAAA (Firebird)");
    EXPECT_EQ(f.RadioMySql->text(), "AAAA/MM/GG (MySQL)");
    EXPECT_TRUE(f.RadioFirebird->isChecked());
    // The processing group stays hidden until a run starts.
    EXPECT_FALSE(f.GroupElaborazione->isVisible());
    EXPECT_EQ(f.GroupElaborazione->title(), "Elaborazione in corso...");
    EXPECT_EQ(f.GroupElaborazione->LabelTabelle->text(), "Esportazione tabelle");
    EXPECT_EQ(f.GroupElaborazione->LabelDati->text(), "Esportazione dati");

    // User tables only: no view, nothing of the engine.
    QStringList elenco;
    for (int r = 0; r < f.GridTabelle->rowCount(); ++r) elenco << f.GridTabelle->item(r, 0)->text();
    EXPECT_TRUE(elenco.contains("CLIENTI"));
    EXPECT_TRUE(elenco.contains("ORDINI"));
    EXPECT_FALSE(elenco.contains("V_CLIENTI"));
    // No name contains '$', the mark of Firebird's own system tables.
    for (const QString& t : elenco) EXPECT_FALSE(t.contains(u'$')) << t.toStdString();

    // Nothing selected at start: F3 and a double click toggle a row.
    EXPECT_TRUE(f.selezionate().isEmpty());
    const int clienti = int(elenco.indexOf("CLIENTI")), ordini = int(elenco.indexOf("ORDINI"));
    // F3 acts on the current row, so the grid gets focus and CLIENTI is made current first.
    f.GridTabelle->setFocus();
    f.GridTabelle->setCurrentCell(clienti, 0);
    QTest::keyClick(f.GridTabelle, Qt::Key_F3);
    EXPECT_EQ(f.selezionate(), QStringList({"CLIENTI"}));
    // A selected row is painted with the palette's highlight brush.
    EXPECT_EQ(f.GridTabelle->item(clienti, 0)->background(), f.palette().highlight());
    // The signal is emitted directly in place of a real double click.
    emit f.GridTabelle->cellDoubleClicked(ordini, 0);
    EXPECT_EQ(f.selezionate(), QStringList({"CLIENTI", "ORDINI"}));
    QTest::keyClick(f.GridTabelle, Qt::Key_F3);
    // F3 on CLIENTI again deselects it, leaving ORDINI.
    EXPECT_EQ(f.selezionate(), QStringList({"ORDINI"}));
    f.ButtonSelezTutto->click();
    // Selecting all gives every table in grid order.
    EXPECT_EQ(f.selezionate(), elenco);
    f.ButtonDeselezTutto->click();
    EXPECT_TRUE(f.selezionate().isEmpty());
    f.ButtonEsporta->click();
    EXPECT_EQ(p.messages(), QStringList({"info: Non è stata selezionata nessuna tabella"}));
}

TEST_F(ImpExpDbFormTest, InterrompiStopsTheExportAndTheImportWindowReadsTheFile) {
    TImpExpDbForm f(nullptr, *sessione, p);
    f.show();
    const QString file = demo.root + "/dati/CLIENTI.SQL";
    f.EditFile->setText(file);
    for (int r = 0; r < f.GridTabelle->rowCount(); ++r)
        if (f.GridTabelle->item(r, 0)->text() == "CLIENTI") f.Seleziona(r);

    // While it runs the commands are off and "Interrompi" is there to press.
    bool durante = false;
    // Fires once the export lets the event loop turn; it records that every command is off and
    // Interrompi is on, then presses it.
    QTimer::singleShot(0, &f, [&] {
        durante = f.GroupElaborazione->isVisible() && !f.ButtonEsporta->isEnabled() &&
                  !f.ButtonImporta->isEnabled() && !f.ButtonChiudi->isEnabled() &&
                  !f.GridTabelle->isEnabled() && f.GroupElaborazione->ButtonInterrompi->isEnabled();
        f.GroupElaborazione->ButtonInterrompi->click();
    });
    // Only one Yes is queued: the expected transcript has no question for the interruption.
    p.answer(Answer::Yes);
    f.ButtonEsporta->click();
    EXPECT_TRUE(durante);
    EXPECT_EQ(p.messages(), QStringList({"question: Procedere con l'esportazione?",
                                         "error: " + kOperazioneInterrotta}));
    // The interrupted export leaves no file, and the commands come back on.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(f.GroupElaborazione->isVisible());
    EXPECT_TRUE(f.ButtonEsporta->isEnabled());

    p.clearTranscript();
    p.answer(Answer::Yes);
    f.ButtonEsporta->click();
    EXPECT_EQ(p.messages(), QStringList({"question: Procedere con l'esportazione?",
                                         "info: Elaborazione completata"}));
    ASSERT_TRUE(QFile::exists(file));

    // "Impo&rta" on that file: the summary, and "Azzera Ed Inserisci" closes the window.
    p.clearTranscript();
    bool vista = false;
    // Scheduled before Importa, whose click blocks while the import window is modal.
    qgtest::whenModal<TImportDbForm>([&](TImportDbForm* w) {
        vista = true;
        EXPECT_EQ(w->windowTitle(), "Importazione tabelle - Ditta: DEMO");
        EXPECT_EQ(w->LabelRiepilogo->text(), "Riepilogo:");
        EXPECT_EQ(testi({w->ButtonAggiungi, w->ButtonAzzera, w->ButtonAnnulla}),
                  QStringList({"Aggiungi", "Azzera Ed Inserisci", "Annulla"}));
        EXPECT_EQ(w->GroupElaborazione->LabelTabelle->text(), "Importazione tabelle");
        EXPECT_EQ(w->GroupElaborazione->LabelDati->text(), "Importazione dati");
        EXPECT_FALSE(w->GroupElaborazione->isVisible());
        ASSERT_EQ(w->GridRiepilogo->rowCount(), 1);
        EXPECT_EQ(w->GridRiepilogo->horizontalHeaderItem(1)->text(), "NUMRECORD");
        EXPECT_EQ(w->GridRiepilogo->item(0, 0)->text(), "CLIENTI");
        EXPECT_EQ(w->GridRiepilogo->item(0, 1)->text(), "2");
        // Row 2 is deleted before "Azzera Ed Inserisci", so the final count of 2 at 835 shows the
        // import rebuilt the table from the file.
        esegui("DELETE FROM CLIENTI WHERE ID = 2");
        p.answer(Answer::Yes);
        w->ButtonAzzera->click();
        // Rejects the window if it is still open, so the Importa click returns.
        if (w->isVisible()) w->reject();
    });
    // Answers the file choice that Importa asks first.
    p.path(file);
    f.ButtonImporta->click();
    EXPECT_TRUE(vista);
    EXPECT_EQ(p.messages(),
              QStringList({"chooseOpenFile: Scegliere il percorso e nome del file",
                           "question: Azzerare le tabelle coinvolte prima di importare i record del "
                           "file nel database?",
                           "info: Elaborazione completata"}));
    fb::Database& db = sessione->IBDatabase1();
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.setSql("SELECT COUNT(*) FROM CLIENTI");
    st.execute();
    EXPECT_EQ(st.field(0).asInt64(), 2);
}

}  // namespace
