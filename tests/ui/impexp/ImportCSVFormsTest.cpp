// The CSV import windows offscreen on a company database: captions, keys and enabled
// states, an irregular script keeping "&Elabora" off, a run logging into "Riepilogo:",
// the wizard writing the rules from its panels, and the counter import's window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "ui/impexp/THelpImpFileForm.h"
#include "ui/impexp/TImportCSV2Form.h"
#include "ui/impexp/TImportCSVForm.h"
#include "ui/impexp/TWImportCSVForm.h"

using namespace qg;
using Answer = qg::Prompter::Answer;

namespace {

class ImportCSVFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        ASSERT_TRUE(demo.connessa);
        // CODICE is the primary key; the four columns are what the wizard's percentage combo lists
        // after its empty entry.
        esegui("CREATE TABLE ART (ID INTEGER, CODICE VARCHAR(10) NOT NULL PRIMARY KEY,"
               " PREZZO NUMERIC(15,2), NOTE VARCHAR(20))");
        // The wizard is expected to list this sequence in its generator combo.
        esegui("CREATE SEQUENCE GEN_ART");
        p.clearTranscript();
    }
    void esegui(const std::string& sql) {
        fb::Database& db = demo.sessione->IBDatabase1();
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql(sql);
        st.execute();
        tr.commit();
    }
    std::string scalare(const std::string& sql) {
        fb::Database& db = demo.sessione->IBDatabase1();
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql(sql);
        st.execute();
        return st.eof() || st.field(0).isNull() ? std::string() : st.field(0).asString();
    }
    QString file(const QString& nome) { return demo.root + "/dati/" + nome; }
    void scrivi(const QString& nome, const QByteArray& b) { qgtest::SessioneDemo::scrivi(file(nome), b); }
    // The messages, without the file choices.
    QStringList avvisi() const {
        QStringList m = p.messages();
        m.removeIf([](const QString& x) { return x.startsWith("chooseOpenFile"); });
        return m;
    }
    QByteArray leggi(const QString& nome) {
        QFile f(file(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
};

TEST_F(ImportCSVFormsTest, TheImportWindowChecksTheRulesAndRunsThem) {
    TImportCSVForm f(nullptr, *demo.sessione, p);
    // Shown so that the enabled and visible states behave as they do on screen.
    f.show();
    EXPECT_EQ(f.windowTitle(), "Importazione file CSV - Ditta: DEMO");
    QStringList testi;
    for (QPushButton* b : {f.ButtonFile, f.ButtonWizard, f.ButtonElabora, f.ButtonInterrompi,
                           f.ButtonChiudi})
        testi << b->text();
    EXPECT_EQ(testi, QStringList({"&File da acquisire", "&Wizard", "&Elabora", "&Interrompi",
                                  "&Chiudi"}));
    EXPECT_EQ(f.CheckBoxSaltaPrimaRiga->text(), "Salta prima riga");
    EXPECT_TRUE(f.EditFile->isReadOnly());
    // Before a file is chosen, Wizard, Elabora and Interrompi are off.
    for (QPushButton* b : {f.ButtonWizard, f.ButtonElabora, f.ButtonInterrompi})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();

    // An irregular script: the finding, the warning, "&Elabora" stays off.
    scrivi("art.csv", "A1;10\r\n");
    // The script is the .txt beside the .csv; it turns off both adding and updating, which is what
    // the analysis reports as irregular.
    scrivi("art.txt", "[SCRIPT]\r\nTABELLADESTINAZIONE=ART\r\nAGGIUNGI=NO\r\nAGGIORNA=NO\r\n");
    p.path(file("art.csv"));
    f.ButtonFile->click();
    EXPECT_EQ(avvisi(), QStringList{"warning: Irregolarità nello script"});
    EXPECT_TRUE(f.ButtonWizard->isEnabled());
    // Wizard is on, because a script exists, but Elabora stays off while the script is irregular.
    EXPECT_FALSE(f.ButtonElabora->isEnabled());
    EXPECT_TRUE(f.MemoAnalisi->toPlainText().startsWith("Tabella di destinazione = ART\n"));
    EXPECT_EQ(f.MemoRiepilogo->toPlainText(),
              "L'acquisizione del file non può avvenire se sono escluse sia le operazioni di "
              "aggiunta che di aggiornamento");

    // A regular one runs.
    p.clearTranscript();
    // A 10 percent increase on PREZZO: the file's 10 becomes 11.00 at 434.
    scrivi("art.txt", "[SCRIPT]\r\nTABELLADESTINAZIONE=ART\r\nAUMENTOPERCENTUALE=PREZZO;10\r\n");
    // Row 3 carries "x" as PREZZO, so that record fails.
    scrivi("art.csv", "ID;CODICE;PREZZO\r\n1;A1;10\r\n2;A2;x\r\n");
    p.path(file("art.csv"));
    f.ButtonFile->click();
    ASSERT_TRUE(f.ButtonElabora->isEnabled());
    // With the heading skipped, two records are counted, yet the log keeps the file's own line
    // numbers ("Riga 3").
    f.CheckBoxSaltaPrimaRiga->setChecked(true);
    p.answer(Answer::Yes);
    f.ButtonElabora->click();
    EXPECT_EQ(avvisi(), QStringList({"question: Avviare l'elaborazione?",
                                         "warning: Elaborazione terminata\rRecord falliti: 1"}));
    EXPECT_EQ(scalare("SELECT PREZZO FROM ART WHERE CODICE = 'A1'"), "11.00");
    const QString log = f.MemoRiepilogo->toPlainText();
    EXPECT_TRUE(log.contains("Riga 3: valore \"x\" non valido per il campo n° 3 (PREZZO)\n")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("Record aggiunti: 1\nRecord falliti: 1\nRecord totali: 2")) << log.toStdString();
    // After the run Elabora is on again and Interrompi is off.
    EXPECT_TRUE(f.ButtonElabora->isEnabled());
    EXPECT_FALSE(f.ButtonInterrompi->isEnabled());

    // "&Interrompi" while it runs: asked, and nothing of the run is kept.
    QByteArray molte = "ID;CODICE;PREZZO\r\n";
    // Twenty thousand rows keep the run going long enough for the timer to fire during it.
    for (int i = 0; i < 20000; ++i) molte += "1;B" + QByteArray::number(i) + ";1\r\n";
    scrivi("art.csv", molte);
    p.clearTranscript();
    // Two Yes answers: one starts the run and one confirms the interruption.
    p.answer(Answer::Yes).answer(Answer::Yes);
    bool cliccato = false;
    // A zero-delay timer fires only when the run lets the event loop turn; cliccato records that
    // it did, and that Interrompi was on and Chiudi off at that moment.
    QTimer::singleShot(0, &f, [&] {
        cliccato = f.ButtonInterrompi->isEnabled() && !f.ButtonChiudi->isEnabled();
        f.ButtonInterrompi->click();
    });
    f.ButtonElabora->click();
    EXPECT_TRUE(cliccato);
    EXPECT_EQ(avvisi(), QStringList({"question: Avviare l'elaborazione?",
                                     "question: Interrompere l'elaborazione?"}));
    EXPECT_TRUE(f.MemoRiepilogo->toPlainText().endsWith(": acquisizione interrotta"));
    // One row is left, the A1 from the earlier run, so none of the interrupted run's B rows are
    // kept.
    EXPECT_EQ(scalare("SELECT COUNT(*) FROM ART"), "1");
    f.ButtonChiudi->click();
}

TEST_F(ImportCSVFormsTest, TheWizardWritesTheRulesOfItsPanels) {
    const QString script = file("art.txt");
    // The script file does not exist yet; the check at 484 relies on that.
    TWImportCSVForm w(nullptr, script, *demo.sessione, p);
    ASSERT_TRUE(w.Pronto());
    w.show();
    EXPECT_EQ(w.windowTitle(), "Wizard composizione script per import file CSV");
    EXPECT_TRUE(w.RadioEliminaNo->isChecked());
    EXPECT_TRUE(w.CheckBoxAggiorna->isChecked());
    EXPECT_TRUE(w.CheckBoxAggiungi->isChecked());
    EXPECT_EQ(w.ButtonAggiungiTuttiEscl->text(), "+ +");
    EXPECT_EQ(w.ButtonAggiungiTuttiEscl->toolTip(), "Aggiungi tutti i campi");
    // findText returning 1 means one entry comes before GEN_ART.
    EXPECT_EQ(w.ComboBoxGeneratore->findText("GEN_ART"), 1);
    // One scrolling page: Page Down by what shows, the arrows by 80 pixels.
    w.resize(600, 300);
    QScrollBar* barra = w.ScrollBox->verticalScrollBar();
    QTest::keyClick(&w, Qt::Key_PageDown);
    // Page Down scrolls by the viewport's height, clamped at the maximum.
    EXPECT_EQ(barra->value(), std::min(barra->maximum(), w.ScrollBox->viewport()->height()));
    QTest::keyClick(&w, Qt::Key_Up);
    // Up then moves back by 80 pixels from where Page Down left the bar.
    EXPECT_EQ(barra->value(), std::min(barra->maximum(), w.ScrollBox->viewport()->height()) - 80);

    // OK without a table: the warning, nothing written.
    w.ButtonOk->click();
    EXPECT_EQ(p.messages(), QStringList{"warning: E' necessario indicare la tabella"});
    EXPECT_FALSE(QFile::exists(script));

    w.ComboBoxTabella->setCurrentText("ART");
    EXPECT_EQ(w.ComboBoxCampoPerc->count(), 5);  // the empty entry and four columns
    w.CheckBoxAggiorna->setChecked(false);
    w.ComboBoxCampoAutoinc->setCurrentText("ID");
    w.ComboBoxGeneratore->setCurrentText("GEN_ART");
    w.ComboBoxCampoPerc->setCurrentText("PREZZO");
    QTest::keyClicks(w.EditPercentuale, "2.5");
    // The typed decimal point is shown as a comma.
    EXPECT_EQ(w.EditPercentuale->text(), "2,5");
    w.ButtonAggiungiPerc->click();
    EXPECT_EQ(w.GridPercentuali->item(0, 1)->text(), "2,5");
    // Adding a percentage resets the field combo to the empty entry.
    EXPECT_EQ(w.ComboBoxCampoPerc->currentIndex(), 0);
    w.ComboBoxCampoValore->setCurrentText("NOTE");
    w.EditValore->setText("X");
    w.ButtonAggiungiValore->click();
    w.ButtonAggiungiTuttiEscl->click();
    // All four ART columns go into the exclusions, and at 503 they are all removed again.
    EXPECT_EQ(w.GridEsclusi->rowCount(), 4);
    w.ButtonEliminaTuttiEscl->click();
    EXPECT_EQ(w.GridEsclusi->rowCount(), 0);
    p.clearTranscript();
    w.ButtonOk->click();
    EXPECT_EQ(p.messages(), QStringList());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The checkboxes give AGGIUNGI=SI and AGGIORNA=NO; the default deletion choice and the empty
    // exclusion list add no lines.
    EXPECT_EQ(leggi("art.txt"),
              "[SCRIPT]\r\nTABELLADESTINAZIONE=ART\r\nAGGIUNGI=SI\r\nAGGIORNA=NO\r\n"
              "CAMPOAUTOINCREMENTATO=ID;GEN_ART\r\nAUMENTOPERCENTUALE=PREZZO;2,5\r\n"
              "ASSEGNAVALORE=NOTE;X\r\n");

    // Filled again from those rules, another table empties the lists.
    TWImportCSVForm r(nullptr, script, *demo.sessione, p);
    QString errore;
    const ScriptLetto letto = ScriptImportazione::carica(script, errore);
    // A second wizard is filled from the rules just written, as they are loaded back from the
    // file.
    r.Riempi(letto.parametri);
    EXPECT_EQ(r.ComboBoxTabella->currentText(), "ART");
    EXPECT_FALSE(r.CheckBoxAggiorna->isChecked());
    EXPECT_EQ(r.ComboBoxGeneratore->currentText(), "GEN_ART");
    EXPECT_EQ(r.GridValori->rowCount(), 1);
    // Index 0, a different table, empties both the values grid and the percentages grid.
    r.ComboBoxTabella->setCurrentIndex(0);
    EXPECT_EQ(r.GridValori->rowCount(), 0);
    EXPECT_EQ(r.GridPercentuali->rowCount(), 0);
}

TEST_F(ImportCSVFormsTest, TheCounterImportWindow) {
    TImportCSV2Form f(nullptr, *demo.sessione, p);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Importazione file CSV contatore - Ditta: DEMO");
    EXPECT_FALSE(f.ButtonElabora->isEnabled());
    scrivi("c.csv", "1;A1;5\r\n2;A2;6\r\n");
    p.path(file("c.csv"));
    f.ButtonFile->click();
    // Without c.txt beside c.csv, the warning is shown and Elabora stays off.
    EXPECT_EQ(avvisi(), QStringList{"warning: File di script .txt non trovato"});
    EXPECT_FALSE(f.ButtonElabora->isEnabled());
    scrivi("c.txt", "[SCRIPT]\r\nTABELLADESTINAZIONE=ART\r\nCAMPOAUTOINCREMENTATO=ID;GEN_ART\r\n");
    p.clearTranscript();
    p.path(file("c.csv"));
    f.ButtonFile->click();
    EXPECT_EQ(f.MemoAnalisi->toPlainText(),
              "Tabella di destinazione = ART\n\n- CAMPI AUTOINCREMENTATI:\nID da GEN_ART");
    ASSERT_TRUE(f.ButtonElabora->isEnabled());
    p.answer(Answer::Yes);
    f.ButtonElabora->click();
    EXPECT_EQ(p.messages().last(), "info: Elaborazione terminata");
    EXPECT_EQ(f.LabelRecord->text(), "Elaborazione record n° 2 di 2");
    // Both rows are stored, with IDs 1 and 2, in file order.
    EXPECT_EQ(scalare("SELECT LIST(ID || CODICE) FROM ART"), "1A1,2A2");
    EXPECT_TRUE(f.MemoLog->toPlainText().endsWith("Record totali: 2"));

    // The help shows the example of the counter import.
    QString titolo, testo;
    // Scheduled before the help click; the callback copies the title and the text, then closes the
    // window so the click returns.
    qgtest::whenModal<THelpImpFileForm>([&](THelpImpFileForm* h) {
        titolo = h->windowTitle();
        testo = h->MemoHelp->toPlainText();
        h->ButtonChiudi->click();
    });
    f.ButtonHelp->click();
    EXPECT_EQ(titolo, "Help importazione file");
    EXPECT_TRUE(testo.startsWith("Creazione tabella:\nCREATE TABLE TABDEMO(\n")) << testo.toStdString();
    EXPECT_TRUE(testo.endsWith("AGGIORNA=SI\nCAMPOAUTOINCREMENTATO=ID;IDTABDEMOCOUNTER"));
}

}  // namespace
