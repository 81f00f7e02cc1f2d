// The small input dialogs and the progress window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QMessageBox>
#include <QTest>
#include <chrono>
#include <thread>

#include "UiTestApp.h"
#include "ui/common/TAvanzamentoForm.h"
#include "ui/common/TEditData.h"
#include "ui/common/TQimDataForm.h"
#include "ui/common/TQimIn1Form.h"
#include "ui/common/TQimIn2Form.h"

using namespace qg;

namespace {

TEST(InputDialogs, LabelsButtonsAndResults) {
    qgtest::uiApp();
    TQimIn1Form uno;
    EXPECT_EQ(uno.Label1->text(), "Inserisci il valore:");
    EXPECT_EQ(uno.ButtonOK->text(), "OK");
    EXPECT_EQ(uno.ButtonAnnulla->text(), "Annulla");
    uno.setWindowTitle("Codice");
    uno.setValore("abc");
    uno.show();
    QTest::keyClicks(uno.Edit1, "xyz");  // replaces the selected proposal
    // Clicking OK accepts the dialog, and Valore returns the text that replaced the proposal
    // "abc".
    QTest::mouseClick(uno.ButtonOK, Qt::LeftButton);
    EXPECT_EQ(uno.result(), QDialog::Accepted);
    EXPECT_EQ(uno.Valore(), "xyz");

    TQimIn2Form due;
    EXPECT_EQ(due.Label1->text(), "Inserisci data e numero:");
    due.setValori("01/01/2024", "5");
    due.show();
    // Escape rejects the two-field dialog and hides it.
    QTest::keyClick(&due, Qt::Key_Escape);
    EXPECT_EQ(due.result(), QDialog::Rejected);
    EXPECT_FALSE(due.isVisible());
}

TEST(InputDialogs, DateDialogClosesOnlyOnAValidDate) {
    qgtest::uiApp();
    TQimDataForm f;
    EXPECT_EQ(f.Label1->text(), "Inserisci la data:");
    f.show();
    // A date that does not exist is refused with a warning, the box keeps it selected.
    QTest::keyClicks(f.EditData1, "31/02/2023");
    EXPECT_EQ(f.EditData1->text(), "31/02/2023");
    QString avviso;
    // The handler must be registered before the click, because the click opens the warning as a
    // modal box and does not return until the box is closed.
    qgtest::whenModal<QMessageBox>([&](QMessageBox* m) {
        avviso = m->text();
        m->accept();
    });
    QTest::mouseClick(f.ButtonOK, Qt::LeftButton);
    // kDataNonValida comes from the included dialog headers and is the warning shown for a date
    // that does not exist.
    EXPECT_EQ(avviso, kDataNonValida);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.EditData1->selectedText(), "31/02/2023");
    // The typed digits replace the selected invalid date and are reformatted into 29/02/2024,
    // which exists because 2024 is a leap year.
    QTest::keyClicks(f.EditData1, "290224");
    EXPECT_EQ(f.EditData1->text(), "29/02/2024");
    QTest::mouseClick(f.ButtonOK, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Data(), QDate(2024, 2, 29));
}

TEST(TAvanzamentoForm, BarButtonAndStopRequest) {
    qgtest::uiApp();
    TAvanzamentoForm f;
    EXPECT_EQ(f.windowTitle(), "Avanzamento");
    EXPECT_EQ(f.ProgressBar1->minimum(), 0);
    EXPECT_EQ(f.ProgressBar1->maximum(), 100);
    EXPECT_EQ(f.ButtonInterrompi->text(), "Interrompi");
    EXPECT_TRUE(f.ButtonInterrompi->isEnabled());
    f.show();
    Progress& p = f;
    // Values above the bar's maximum are clamped: 140 gives 100.
    p.setPercent(140);
    EXPECT_EQ(f.ProgressBar1->value(), 100);
    p.setPercent(40);
    EXPECT_EQ(f.ProgressBar1->value(), 40);
    p.setStatus("Elaborazione record n° 5 di 20");
    EXPECT_EQ(f.LabelStato->text(), "Elaborazione record n° 5 di 20");
    EXPECT_FALSE(p.stopRequested());

    // A click that is still queued reaches the window while the loop asks.
    QMetaObject::invokeMethod(f.ButtonInterrompi, "click", Qt::QueuedConnection);
    // The loop only sleeps and asks, so the queued click can arrive only if stopRequested itself
    // lets pending events through; the 200 tries of 5 ms bound the wait to about one second.
    bool fermato = false;
    for (int i = 0; i < 200 && !fermato; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the loop's work
        fermato = p.stopRequested();
    }
    EXPECT_TRUE(fermato);
    // Azzera clears both the stop request and the bar, ready for the next job.
    f.Azzera();
    EXPECT_FALSE(f.Interrotto());
    EXPECT_EQ(f.ProgressBar1->value(), 0);
}

}  // namespace
