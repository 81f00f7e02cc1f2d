// The conversion windows offscreen: captions, keys and defaults, a run filling
// "Anomalie:", "Componi script" through the choice and the wizard up to the script
// handed to the editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "ui/impexp/TConvFileForm.h"
#include "ui/impexp/THelpConvFileForm.h"
#include "ui/impexp/TSceltaWConvFileForm.h"
#include "ui/impexp/TWConvFileForm.h"

using namespace qg;
using Answer = qg::Prompter::Answer;

namespace {

// Runs `f` on the modal window of type T as soon as it is the active one.
template <class T>
void quandoModale(QObject* contesto, std::function<void(T*)> f, int tentativi = 200) {
    // The check runs 5 ms later on the event loop, after the caller has entered the window's modal
    // loop; with the default 200 tries the wait lasts at least about a second before the test
    // gives up.
    QTimer::singleShot(5, contesto, [=] {
        // activeModalWidget returns the topmost modal window, so a nested window, such as the
        // wizard opened from the choice, matches only once it is on top.
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            f(w);
        } else if (tentativi > 0) {
            // Each retry schedules a fresh timer with one try fewer, so the waiting is spread over
            // turns of the event loop and does not pile up on the stack.
            quandoModale<T>(contesto, f, tentativi - 1);
        } else {
            // On giving up, the test records the failure and rejects whatever dialog is modal, so
            // the blocking click in the test body returns instead of hanging.
            ADD_FAILURE() << "no modal window of the expected type";
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        }
    });
}

class ConvFileFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        ASSERT_TRUE(demo.connessa);
        fb::Database& db = demo.sessione->IBDatabase1();
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        // The wizard test maps the two file columns onto these two columns, and the layout grid is
        // expected to get one row for each of them.
        st.setSql("CREATE TABLE ART (CODICE VARCHAR(10), PREZZO NUMERIC(15,2))");
        st.execute();
        tr.commit();
        // Drops whatever the setup prompted, so each test's p.messages() holds only its own
        // prompts.
        p.clearTranscript();
    }
    // For example, file("forn.csv") gives demo.root + "/dati/forn.csv".
    QString file(const QString& nome) { return demo.root + "/dati/" + nome; }
    void scrivi(const QString& nome, const QByteArray& b) { qgtest::SessioneDemo::scrivi(file(nome), b); }
    QByteArray leggi(const QString& nome) {
        QFile f(file(nome));
        // A missing file yields the marker text rather than an empty array, so an absent output
        // shows plainly in a failed comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nessun file>");
    }

    // p is declared before demo, so it is already constructed when demo is initialised with it;
    // swapping the two members would hand demo an unconstructed prompter.
    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
};

TEST_F(ConvFileFormsTest, TheConversionWindow) {
    TConvFileForm f(nullptr, *demo.sessione, p);
    // The title ends with the session's project name.
    EXPECT_EQ(f.windowTitle(), "Conversione file - Ditta: " + demo.sessione->NomeProgetto);
    EXPECT_EQ(f.ButtonOrigine->text(), "File &Origine");
    EXPECT_EQ(f.ButtonDestinazione->text(), "File &Destinazione");
    EXPECT_EQ(f.ButtonComponi->text(), "Componi script");
    EXPECT_EQ(f.ButtonConverti->text(), "&Converti");
    EXPECT_EQ(f.ButtonChiudi->text(), "Ch&iudi");
    EXPECT_EQ(f.CheckBoxSaltaPrimaRiga->text(),
              "Salta prima riga su file origine (perchè presenti le intestazioni)");
    EXPECT_EQ(f.CheckBoxIntestazione->text(), "Inserisci intestazione campi su destinazione");
    EXPECT_EQ(f.LabelSostituisci->text(), "Sostituisci eventuali caratteri \";\" con:");
    EXPECT_EQ(f.EditSostituisci->text(), ":");
    EXPECT_EQ(f.LabelAnomalie->text(), "Anomalie:");
    EXPECT_TRUE(f.MemoAnomalie->isReadOnly());

    // The choices: the destination gets ".dat" when it has no extension.
    scrivi("listino.txt", "A1  x\r\n");
    // The layout is read from the .conf that shares the origin's base name.
    scrivi("listino.conf", "[LUNGHEZZAFISSA]\r\n1;CODICE;1;4;A;\r\n2;PREZZO;5;1;N;\r\n");
    // Two path answers are queued and consumed in order: the first by the origin button, the
    // second by the destination button.
    p.path(file("listino.txt")).path(file("uscita"));
    f.ButtonOrigine->click();
    f.ButtonDestinazione->click();
    EXPECT_EQ(f.EditOrigine->text(), file("listino.txt"));
    EXPECT_EQ(f.EditDestinazione->text(), file("uscita.dat"));

    p.clearTranscript();
    // One Yes answers "Avviare la conversione?"; the closing info message needs no answer.
    p.answer(Answer::Yes);
    f.ButtonConverti->click();
    // The row "A1  x" gives CODICE "A1" with its spaces dropped and PREZZO 0, because "x" is not
    // numeric; that same value is logged as the single anomaly for row 1, column PREZZO.
    EXPECT_EQ(leggi("uscita.dat"), "A1;0;\r\n");
    EXPECT_EQ(f.MemoAnomalie->toPlainText(),
              "Riga n. 1, Colonna PREZZO, Il dato: \"x\" non è numerico");
    EXPECT_FALSE(f.ProgressBar1->isVisible());
    EXPECT_EQ(p.messages(), (QStringList{"question: Avviare la conversione?",
                                         "info: Elaborazione Completata"}));

    THelpConvFileForm h(&f);
    EXPECT_EQ(h.windowTitle(), "Help conversione file");
    EXPECT_EQ(h.ButtonChiudi->text(), "Ch&iudi");
    EXPECT_TRUE(h.MemoHelp->isReadOnly());
    // The help text is expected to include a sample layout line that uses a constant.
    EXPECT_TRUE(h.MemoHelp->toPlainText().contains("2;CODICEFORN;Costante;'2061';A;"));
}

TEST_F(ConvFileFormsTest, ComposingGoesThroughTheChoiceAndTheWizard) {
    TConvFileForm f(nullptr, *demo.sessione, p);
    QStringList aperti;
    // The lambda records the path instead of opening an editor, so the test can check which script
    // would be opened and how many times.
    f.ApriScript = [&](const QString& s) { aperti << s; };
    scrivi("forn.csv", "Codice;Prezzo\r\nA1;2,5\r\n");
    f.EditOrigine->setText(file("forn.csv"));
    f.CheckBoxSaltaPrimaRiga->setChecked(true);

    // The choice's defaults; the wizard on the table; "Ok" writes the lines.
    bool visto = false;
    // This watcher is scheduled before ButtonComponi is clicked at 162, because that click blocks
    // in the choice's modal loop and the timer fires inside it.
    quandoModale<TSceltaWConvFileForm>(&f, [&](TSceltaWConvFileForm* scelta) {
        EXPECT_EQ(scelta->windowTitle(), "Scelta wizard");
        EXPECT_EQ(scelta->RadioGroupWizard->title(), "Scegliere il tipo di wizard");
        EXPECT_TRUE(scelta->RadioGuidata->isChecked());
        EXPECT_EQ(scelta->RadioLibera->text(), "Editazione libera");
        EXPECT_EQ(scelta->ButtonCancel->text(), "Cancel");
        // The wizard watcher is scheduled before the choice's Ok, since Ok leads to the wizard
        // opening modally and blocking again.
        quandoModale<TWConvFileForm>(&f, [&](TWConvFileForm* w) {
            EXPECT_EQ(w->windowTitle(), "Wizard composizione file .conf per la conversione");
            EXPECT_EQ(w->LabelTabella->buddy(), w->ComboBoxTabella);
            EXPECT_EQ(w->GridCampiFile->item(1, 1)->text(), "Codice");
            w->ScegliTabella("ART");
            // If the count is wrong, the wizard is rejected and the callback returns, so the
            // cellWidget calls below never index missing rows.
            if (w->GridTracciato->rowCount() != 2) {
                ADD_FAILURE() << "layout rows: " << w->GridTracciato->rowCount();
                w->reject();
                return;
            }
            // PREZZO, declared NUMERIC(15,2), is expected to show as DECIMAL(18,2).
            EXPECT_EQ(w->GridCampiTabella->item(1, 1)->text(), "DECIMAL(18,2)");
            // Origin index 1 for CODICE and 2 for PREZZO appear as "01" and "02" in the written
            // script.
            qobject_cast<QComboBox*>(w->GridTracciato->cellWidget(0, TWConvFileForm::ColOrigine))
                ->setCurrentIndex(1);
            qobject_cast<QComboBox*>(w->GridTracciato->cellWidget(1, TWConvFileForm::ColOrigine))
                ->setCurrentIndex(2);
            EXPECT_EQ(w->GridCampiFile->item(2, 2)->text(), "X");
            // On a numeric row the click leaves the cell empty; on row 0, CODICE, it sets the flag
            // that the script writes as [NOBLANKINI].
            w->GridTracciato->cellClicked(1, TWConvFileForm::ColNoBlankIni);  // a number: off
            EXPECT_EQ(w->GridTracciato->item(1, TWConvFileForm::ColNoBlankIni)->text(), "");
            w->GridTracciato->cellClicked(0, TWConvFileForm::ColNoBlankIni);
            visto = true;
            w->ButtonOk->click();
        });
        scelta->ButtonOk->click();
    });
    f.ButtonComponi->click();
    EXPECT_TRUE(visto);
    // The script has a [CSV] section followed by one line per layout row, in row order.
    EXPECT_EQ(leggi("forn.conf"), "[CSV]\r\n1;CODICE;01[NOBLANKINI];A;\r\n2;PREZZO;02;N;");
    EXPECT_EQ(aperti, QStringList{file("forn.conf")});

    // A cancelled wizard keeps the script and opens nothing.
    quandoModale<TSceltaWConvFileForm>(&f, [&](TSceltaWConvFileForm* scelta) {
        // Cancel on the wizard, after Ok on the choice.
        quandoModale<TWConvFileForm>(&f, [](TWConvFileForm* w) { w->ButtonCancel->click(); });
        scelta->ButtonOk->click();
    });
    f.ButtonComponi->click();
    // The script from the first run is unchanged, ApriScript is not called again and nothing is
    // prompted.
    EXPECT_EQ(leggi("forn.conf"), "[CSV]\r\n1;CODICE;01[NOBLANKINI];A;\r\n2;PREZZO;02;N;");
    EXPECT_EQ(aperti.size(), 1);
    EXPECT_TRUE(p.messages().isEmpty());
}

}  // namespace
