// The print options dialog of the query window: the kept options, the controls per
// way of printing, OK and Cancel, "Sfoglia" limited to the report folder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "../common/UiTestApp.h"
#include "core/common/IniFile.h"
#include "report/ImpostazioniStampaQuery.h"
#include "report/OpzioniStampaFixture.h"
#include "report/ReportTestSupport.h"
#include "support/ScriptedPrompter.h"
#include "ui/report/TTitStForm.h"

using namespace qg;

namespace {

// Wraps the shared options fixture, which supplies prompter_, ini_, report_, dir_ and kDitta. It
// makes sure the Qt application exists before the fixture's own set-up runs.
class OpzioniStampaTest : public qgtest::OpzioniStampaFixture {
protected:
    void SetUp() override {
        qgtest::uiApp();
        OpzioniStampaFixture::SetUp();
    }
    // Each call builds a new dialog over the same settings file, so a second call shows what an
    // earlier OK stored.
    std::unique_ptr<TTitStForm> dialogo() {
        return std::make_unique<TTitStForm>(prompter_, kDitta, ini_, report_);
    }
};

}  // namespace

TEST_F(OpzioniStampaTest, DialogLoadsTheKeptOptions) {
    // The section is named after the company, and the lines end in CRLF, as the dialog itself
    // writes them.
    scriviIni(
        "[Rossi Forniture S.r.l.]\r\nRigheStampaQuery=60\r\nReportQuery=Listino\r\n"
        "NoteStampaDefault=nota\r\nStampaMemoEstesi=Si\r\nTipoStampa=0\r\n"
        "OrientamentoStampa=1\r\n");
    auto f = dialogo();
    // The window title stays the generic "Dialog".
    EXPECT_EQ(f->windowTitle(), "Dialog");
    EXPECT_EQ(f->LabelOpzioni->text(), "Seleziona le opzioni di stampa:");
    EXPECT_EQ(f->ComboTipoReport->count(), 3);
    EXPECT_EQ(f->ComboTipoReport->itemText(2), "Semplice/Veloce (tecn. Cristal Report (TM))");
    EXPECT_EQ(f->ComboTipoReport->currentIndex(), 0);
    // TipoStampa=0 selects the first way. The stored report name stays, even though switching ways
    // does empty it.
    EXPECT_EQ(f->EditNomeReport->text(), "Listino");  // not emptied by loading the way
    EXPECT_EQ(f->EditRighe->text(), "60");
    EXPECT_EQ(f->EditNote->text(), "nota");
    EXPECT_TRUE(f->CheckMemoEstesi->isChecked());
    // Page numbering is ticked although no key in the file sets it.
    EXPECT_TRUE(f->CheckNumeraPagine->isChecked());
    EXPECT_TRUE(f->RadioOrizzontale->isChecked());
    // The list way starts from the stored font, Arial 8.
    EXPECT_EQ(f->fontDialogo().nome, "Arial");
    EXPECT_EQ(f->fontDialogo().dimensione, 8);
}

// For each way, the table gives which controls are visible, what the report name becomes and which
// font is shown. Way 2 forces the name "TEXT" and hides the font button. Way 1 shows Courier New
// 8. Going back to way 0 restores Arial 8.
TEST_F(OpzioniStampaTest, ControlsPerWayOfPrinting) {
    auto f = dialogo();
    struct Caso {
        int tipo;
        bool font, edita, orientamento, righe;
        QString nome, fontNome;
        double fontDimensione;
    } casi[] = {
        {1, true, false, false, true, "", "Courier New", 8},
        {2, false, false, false, true, "TEXT", "Courier New", 8},  // font left as it was
        {0, true, true, true, false, "", "Arial", 8},
    };
    for (const Caso& c : casi) {
        // Setting a name before each switch shows whether the switch empties it, replaces it or
        // leaves it.
        f->EditNomeReport->setText("Qualcosa");
        // The sequence 1, 2, 0 starts from index 0, so each step is a real change. A combo box
        // signals only when its index actually changes.
        f->ComboTipoReport->setCurrentIndex(c.tipo);
        SCOPED_TRACE(c.tipo);
        // isHidden is used because the dialog is never shown. isVisible would be false for every
        // child.
        EXPECT_EQ(!f->ButtonFont->isHidden(), c.font);
        EXPECT_EQ(!f->ButtonEditReport->isHidden(), c.edita);
        EXPECT_EQ(!f->GroupOrientamento->isHidden(), c.orientamento);
        EXPECT_EQ(!f->EditRighe->isHidden(), c.righe);
        EXPECT_EQ(!f->LabelRighe->isHidden(), c.righe);
        EXPECT_EQ(f->EditNomeReport->text(), c.nome);
        EXPECT_EQ(f->fontDialogo().nome, c.fontNome);
        EXPECT_EQ(f->fontDialogo().dimensione, c.fontDimensione);
    }

    // The grid's own font becomes the stored one, and the list way's font.
    FontLista griglia;
    griglia.nome = "Verdana";
    griglia.dimensione = 11;
    // The grid font replaces the stored list-way font. It shows at once and survives a switch to
    // way 1 and back.
    f->impostaFontGriglia(griglia);
    EXPECT_EQ(f->fontDialogo(), griglia);
    f->ComboTipoReport->setCurrentIndex(1);
    f->ComboTipoReport->setCurrentIndex(0);
    EXPECT_EQ(f->fontDialogo(), griglia);
}

// alLayoutCambiato fires for page numbering, extended memos, orientation and font: four calls
// here. Changing the notes or the way does not call it.
TEST_F(OpzioniStampaTest, ChoicesThatChangeTheLayout) {
    auto f = dialogo();
    int cambi = 0;
    f->alLayoutCambiato = [&cambi] { ++cambi; };
    f->CheckNumeraPagine->setChecked(false);
    f->CheckMemoEstesi->setChecked(true);
    f->RadioOrizzontale->setChecked(true);
    FontLista grassetto;
    grassetto.grassetto = true;
    f->impostaFont(grassetto);
    EXPECT_EQ(cambi, 4);
    EXPECT_EQ(f->fontDialogo(), grassetto);
    f->EditNote->setText("altro");
    f->ComboTipoReport->setCurrentIndex(1);
    EXPECT_EQ(cambi, 4);
}

// Cancel is tried first in its own scope. OK then stores the way, rows, notes, memo flag and
// orientation, but not the title or page numbering.
TEST_F(OpzioniStampaTest, OkStoresAndCancelDoesNot) {
    {
        auto f = dialogo();
        f->ComboTipoReport->setCurrentIndex(1);
        f->EditRighe->setText("30");
        f->EditNote->setText("da non salvare");
        f->ButtonAnnulla->click();
        EXPECT_EQ(f->result(), TTitStForm::kAnnulla);
        // The settings file did not exist before, so its absence shows that Cancel wrote nothing.
        EXPECT_FALSE(QFile::exists(ini_));
    }
    auto f = dialogo();
    f->ComboTipoReport->setCurrentIndex(2);
    f->EditRighe->setText("30");
    f->EditNote->setText("nota");
    f->EditTitolo->setText("Titolo non salvato");
    f->CheckNumeraPagine->setChecked(false);
    f->ButtonOK->click();
    EXPECT_EQ(f->result(), TTitStForm::kOK);
    const QString testo = qgtest::leggiFile(ini_);
    // The keys are written in a fixed order. Way 2 stores ReportQuery as "TEXT". The unticked memo
    // box becomes "No", and the untouched orientation becomes 0.
    EXPECT_EQ(testo,
              "[Rossi Forniture S.r.l.]\r\nRigheStampaQuery=30\r\nReportQuery=TEXT\r\n"
              "NoteStampaDefault=nota\r\nStampaMemoEstesi=No\r\nTipoStampa=2\r\n"
              "OrientamentoStampa=0\r\n");

    // The next opening: the kept options, a fresh title and "Numera pagine" ticked.
    auto g = dialogo();
    EXPECT_EQ(g->ComboTipoReport->currentIndex(), 2);
    EXPECT_EQ(g->EditNomeReport->text(), "TEXT");
    EXPECT_TRUE(g->EditTitolo->text().isEmpty());
    EXPECT_TRUE(g->CheckNumeraPagine->isChecked());
    // opzioni builds the print options from the dialog's controls, so the rows come from
    // EditRighe's text.
    const OpzioniStampaQuery o = g->opzioni({});
    EXPECT_EQ(o.righePerPagina, 30);
    EXPECT_EQ(o.note, "nota");
    EXPECT_TRUE(o.numeraPagine);
}

// A chosen path outside report_ is refused with a warning that names the folder, and the name
// stays empty. The file filter follows the way: .lst for way 0 and .rpt for way 2.
TEST_F(OpzioniStampaTest, BrowseTakesOnlyReportsOfTheReportFolder) {
    auto f = dialogo();
    prompter_.path(dir_.filePath("altrove/Listino.lst"));
    f->ButtonSfoglia->click();
    EXPECT_EQ(f->EditNomeReport->text(), "");
    // The two entries are the file chooser first, then the warning.
    ASSERT_EQ(prompter_.transcript().size(), 2);
    EXPECT_EQ(prompter_.transcript()[0].detail,
              "File report List & Label (*.lst);;Tutti i file (*.*)");
    EXPECT_EQ(prompter_.messages()[1],
              "warning: Attenzione: Sono ammessi report presenti nella directory " + report_ + "/");

    // Clearing the transcript makes index 0 the file chooser again.
    prompter_.clearTranscript();
    f->ComboTipoReport->setCurrentIndex(2);
    prompter_.path(report_ + "/Fatture.rpt");
    f->ButtonSfoglia->click();
    // An accepted file gives its base name, without the folder or the ".rpt" extension.
    EXPECT_EQ(f->EditNomeReport->text(), "Fatture");
    EXPECT_EQ(prompter_.transcript()[0].detail,
              "File report Crystal Report (*.rpt);;Tutti i file (*.*)");
}
