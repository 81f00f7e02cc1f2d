// "Travaso Tabelle" and "Travaso Generatori" offscreen: captions, defaults and enabled
// states, lists and selections, a transfer run from each window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "ui/transfer/TDumpDataForm.h"
#include "ui/transfer/TTravGenForm.h"

using namespace qg;
using Answer = qg::Prompter::Answer;

namespace {

// The origin has ALFA (keyed, one row), BETA (empty, no key), and two sequences. G_A is restarted
// at 5000000000, beyond the 32-bit range. The destination starts with G_A only.
class TravasoFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        ASSERT_TRUE(demo.connessa);
        o.exec(
            "CREATE TABLE ALFA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10));\n"
            "INSERT INTO ALFA VALUES (1, 'uno');\n"
            "CREATE TABLE BETA (ID INTEGER);\n"
            "CREATE SEQUENCE G_A;\nALTER SEQUENCE G_A RESTART WITH 5000000000;\n"
            "CREATE SEQUENCE G_B;\n");
        d.exec("CREATE SEQUENCE G_A;\n");
        p.clearTranscript();
    }
    QString da() const { return QString::fromStdString(o.path()); }
    QString a() const { return QString::fromStdString(d.path()); }

    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
    qgtest::TempDatabase o{"WIN1252", "WIN1252"};
    qgtest::TempDatabase d{"WIN1252", "WIN1252"};
};

TEST_F(TravasoFormsTest, TravasoTabelleOptionsSelectionsAndARun) {
    TDumpDataForm f(nullptr, *demo.sessione, p);
    EXPECT_EQ(f.windowTitle(), "Travaso dati - Ditta: " + demo.sessione->NomeProgetto);
    // The window has three pages: tables, generators and the summary.
    ASSERT_EQ(f.PageControl->count(), 3);
    EXPECT_EQ(f.PageControl->tabText(0), "Tabelle");
    EXPECT_EQ(f.PageControl->tabText(1), "Generatori");
    EXPECT_EQ(f.PageControl->tabText(2), "Riepilogo");
    // Each caption keeps its "&" mnemonic marker as written.
    for (auto [b, testo] :
         {std::pair{f.ButtonOrigine, "&Origine"}, {f.ButtonDestinazione, "&Destinazione"},
          {f.ButtonSelTab, "Sel."}, {f.ButtonDeselTab, "Desel."}, {f.ButtonCompara, "&1. Compara"},
          {f.ButtonTravaso, "&2. Travaso"}, {f.ButtonComparaGen, "&3. Compara"},
          {f.ButtonTravasoGen, "&4. Travaso"}, {f.ButtonAzzeraGen, "Azzera gen"},
          {f.ButtonChiudi, "Ch&iudi"}})
        EXPECT_EQ(b->text(), testo);
    EXPECT_EQ(f.CheckBoxTotOrigine->text(), "Mostra totale record");
    EXPECT_EQ(f.CheckBoxValOrigine->text(), "Mostra valore");
    EXPECT_EQ(f.CheckBoxCreaGen->text(), "Crea gen. mancanti in dest.");
    EXPECT_TRUE(f.CheckBoxCreaGen->isChecked());

    // "Ricrea" only while the other two are unticked, and ticking it unticks them.
    EXPECT_EQ(f.CheckBoxAzzera->text(), "Azzera tab. in dest.");
    EXPECT_EQ(f.CheckBoxRicrea->text(), "Ricrea tab. in dest.");
    EXPECT_EQ(f.CheckBoxCrea->text(), "Crea tab. mancanti in dest.");
    EXPECT_TRUE(f.CheckBoxAzzera->isChecked());
    EXPECT_TRUE(f.CheckBoxCrea->isChecked());
    EXPECT_FALSE(f.CheckBoxRicrea->isChecked());
    EXPECT_FALSE(f.CheckBoxRicrea->isEnabled());
    // Azzera and Crea start ticked and Ricrea disabled. Unticking Azzera alone keeps Ricrea
    // disabled, and unticking Crea too enables it. Ticking Crea again unticks and disables Ricrea.
    // Azzera is then ticked back before the run.
    f.CheckBoxAzzera->click();
    EXPECT_FALSE(f.CheckBoxRicrea->isEnabled());
    f.CheckBoxCrea->click();
    EXPECT_TRUE(f.CheckBoxRicrea->isEnabled());
    f.CheckBoxRicrea->click();
    EXPECT_TRUE(f.CheckBoxRicrea->isChecked());
    f.CheckBoxCrea->click();
    EXPECT_FALSE(f.CheckBoxRicrea->isChecked());
    EXPECT_FALSE(f.CheckBoxRicrea->isEnabled());
    f.CheckBoxAzzera->click();

    // A missing file fails with one error. Only the text up to its first newline is compared,
    // since the rest of the message is not fixed here.
    EXPECT_FALSE(f.ApriOrigine(da() + ".nessuno"));
    ASSERT_EQ(p.messages().size(), 1);
    EXPECT_TRUE(p.messages()[0].startsWith(
        "error: Impossibile effettuare la connessione al database indicato\n"));
    p.clearTranscript();

    ASSERT_TRUE(f.ApriOrigine(da()));
    ASSERT_TRUE(f.ApriDestinazione(a()));
    // Both origin tables are listed. The record count column stays empty until "Mostra totale
    // record" is ticked, then ALFA shows "1".
    ASSERT_EQ(f.GridTabOrigine->rowCount(), 2);
    EXPECT_EQ(f.GridTabOrigine->item(0, 0)->text(), "ALFA");
    EXPECT_EQ(f.GridTabOrigine->item(0, 1)->text(), "");
    f.CheckBoxTotOrigine->click();
    EXPECT_EQ(f.GridTabOrigine->item(0, 1)->text(), "1");
    EXPECT_EQ(f.GridGenOrigine->rowCount(), 2);
    EXPECT_EQ(f.GridGenDestinazione->rowCount(), 1);

    // Seleziona toggles a row, so selecting BETA twice leaves nothing. Sel. clicked twice still
    // leaves both tables, so it selects rather than toggles.
    f.Seleziona(f.GridTabOrigine, 1);
    f.Seleziona(f.GridTabOrigine, 1);  // twice: not selected
    EXPECT_EQ(f.tabelleScelte(), QStringList());
    f.Seleziona(f.GridTabOrigine, 0);
    f.ButtonSelTab->click();
    f.ButtonSelTab->click();
    EXPECT_EQ(f.tabelleScelte(), QStringList({"ALFA", "BETA"}));

    // After a confirmed run, the button caption is restored and Compara is enabled again. The
    // summary page is shown, and the destination now holds ALFA with its row and lists two tables.
    p.answer(Answer::Yes);
    f.ButtonTravaso->click();
    EXPECT_EQ(p.messages(), QStringList({"question: Effettuare il travaso?",
                                         "info: Elaborazione completata"}));
    EXPECT_EQ(f.ButtonTravaso->text(), "&2. Travaso");
    EXPECT_TRUE(f.ButtonCompara->isEnabled());
    EXPECT_EQ(f.PageControl->currentWidget(), f.MemoRiepilogo);
    EXPECT_TRUE(f.MemoRiepilogo->toPlainText().contains(": Elaborazione completata"));
    EXPECT_EQ(d.scalar("SELECT NOME FROM ALFA"), "uno");
    EXPECT_EQ(f.GridTabDestinazione->rowCount(), 2);

    // Reopening the origin clears both selections.
    f.ButtonSelGen->click();
    EXPECT_EQ(f.generatoriScelti().size(), 2);
    ASSERT_TRUE(f.ApriOrigine(da()));
    EXPECT_TRUE(f.tabelleScelte().isEmpty());
    EXPECT_TRUE(f.generatoriScelti().isEmpty());
}

TEST_F(TravasoFormsTest, TravasoGeneratoriSelectsAndCarriesTheValues) {
    TTravGenForm f(nullptr, *demo.sessione, p);
    EXPECT_EQ(f.windowTitle(), "Travaso generatori - Ditta: " + demo.sessione->NomeProgetto);
    EXPECT_EQ(f.GroupBoxOrigine->title(), "Origine");
    EXPECT_EQ(f.GroupBoxDestinazione->title(), "Destinazione");
    EXPECT_EQ(f.GroupBoxAvanzamento->title(), "Avanzamento elaborazione");
    // isVisibleTo checks the group relative to the form, which is never shown in this test.
    EXPECT_FALSE(f.GroupBoxAvanzamento->isVisibleTo(&f));
    EXPECT_EQ(f.ButtonArchivioOrigine->text(), "&1. Archivio");
    EXPECT_EQ(f.ButtonArchivioDestinazione->text(), "&2. Archivio");
    EXPECT_EQ(f.LabelOrigine->text(),
              "Tabelle da ribaltare (Doppio click o F3 per selezionare/deselezionare)");
    EXPECT_EQ(f.LabelDestinazione->text(), "Tabelle presenti");
    EXPECT_EQ(f.ButtonAzzera->text(), "Azzera gen. selezionati");
    EXPECT_EQ(f.ButtonRibalta->text(), "&Ribalta");
    EXPECT_EQ(f.ButtonChiudi->text(), "&Chiudi");
    EXPECT_TRUE(f.EditOrigine->isReadOnly());

    // Without an origin, Ribalta and Azzera each only warn. This window's connection error is a
    // single line with no detail.
    f.ButtonRibalta->click();
    f.ButtonAzzera->click();
    EXPECT_EQ(p.messages(), QStringList({"warning: Selezionare un database Origine",
                                         "warning: Selezionare almeno un generatore Origine da "
                                         "azzerare"}));
    p.clearTranscript();
    EXPECT_FALSE(f.ApriOrigine(da() + ".nessuno"));
    EXPECT_EQ(p.messages(), QStringList({"error: Errore di connessione al database"}));
    p.clearTranscript();

    ASSERT_TRUE(f.ApriOrigine(da()));
    ASSERT_TRUE(f.ApriDestinazione(a()));
    EXPECT_EQ(f.EditOrigine->text(), da());
    ASSERT_EQ(f.GridOrigine->rowCount(), 2);
    // Row 0 is selected once and row 1 twice, which toggles it off, so only G_A is chosen.
    f.Seleziona(0);
    f.Seleziona(1);
    f.Seleziona(1);
    EXPECT_EQ(f.scelti(), QStringList({"G_A"}));
    // Showing destination values reads G_A as "0" from the new destination.
    f.CheckBoxValoreDestinazione->click();
    EXPECT_EQ(f.GridDestinazione->item(0, 1)->text(), "0");

    p.answer(Answer::Yes);
    // The run carries G_A's 5000000000 into the destination unchanged, and the progress group is
    // hidden again afterwards.
    f.ButtonRibalta->click();
    EXPECT_EQ(p.messages().last(), "info: Elaborazione completata");
    ASSERT_EQ(f.GridDestinazione->rowCount(), 1);
    EXPECT_EQ(f.GridDestinazione->item(0, 0)->text(), "G_A");
    EXPECT_EQ(f.GridDestinazione->item(0, 1)->text(), "5000000000");
    EXPECT_FALSE(f.GroupBoxAvanzamento->isVisibleTo(&f));
}

}  // namespace
