// The company list of F9 and the folder dialog of the temporary tables.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "core/session/TTabForm.h"
#include "support/ScriptedPrompter.h"
#include "ui/app/AppFixture.h"
#include "ui/app/TQimGDirForm.h"
#include "ui/app/TSelDittaForm.h"

using qg::test::ScriptedPrompter;

namespace {

class SelDitta : public qgtest::DittaSuDisco {
protected:
    std::unique_ptr<qg::TTabForm> sessione() {
        return std::make_unique<qg::TTabForm>(root, root, p);
    }
    ScriptedPrompter p;
};

// The fixture's current company is Beta, so the title carries "Beta" and Beta is preselected among
// the three companies listed by name.
TEST_F(SelDitta, ListsTheCompaniesByNameWithTheCurrentOneSelected) {
    auto s = sessione();
    qg::TSelDittaForm f(nullptr, s, p);
    EXPECT_EQ(f.windowTitle(), "Selezione Ditta - Ditta: Beta");
    QStringList voci;
    for (int i = 0; i < f.ListBox1->count(); ++i) voci << f.ListBox1->item(i)->text();
    EXPECT_EQ(voci, (QStringList{"Alfa", "Beta", "Gamma"}));
    EXPECT_EQ(f.DittaScelta(), "Beta");
    EXPECT_TRUE(f.ButtonOk->isDefault());
    EXPECT_EQ(f.ButtonCancel->text(), "Cancel");
    // Risposta is 2 before any button is pressed and stays 2 after Cancel; the double-click test
    // below shows that 1 marks a confirmed choice.
    EXPECT_EQ(f.Risposta, 2);
    f.show();
    QTest::mouseClick(f.ButtonCancel, Qt::LeftButton);
    EXPECT_EQ(f.Risposta, 2);
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(SelDitta, OkNeedsASelectionAndDoubleClickActsAsOk) {
    // ditta.cfg is rewritten before the session is built, so the session starts on a company that
    // is not in the list and nothing is preselected.
    scrivi("ditta.cfg", "Zeta\n");
    auto s = sessione();
    qg::TSelDittaForm f(nullptr, s, p);
    f.show();
    EXPECT_TRUE(f.DittaScelta().isEmpty());  // Zeta is not in the list
    // With no selection, OK only raises the warning through p: Risposta stays 2 and the dialog
    // remains open.
    QTest::mouseClick(f.ButtonOk, Qt::LeftButton);
    EXPECT_EQ(p.messages(), QStringList{"warning: Attenzione: Selezionare una ditta valida"});
    EXPECT_EQ(f.Risposta, 2);
    EXPECT_TRUE(f.isVisible());

    // Index 2 is Gamma in the sorted list Alfa, Beta, Gamma.
    QListWidgetItem* gamma = f.ListBox1->item(2);
    const QPoint punto = f.ListBox1->visualItemRect(gamma).center();
    // The single click selects Gamma first; the double click then acts as OK, setting Risposta to
    // 1 and closing the dialog.
    QTest::mouseClick(f.ListBox1->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(f.ListBox1->viewport(), Qt::LeftButton, {}, punto);
    EXPECT_EQ(f.Risposta, 1);
    EXPECT_EQ(f.DittaScelta(), "Gamma");
    EXPECT_FALSE(f.isVisible());
}

TEST_F(SelDitta, DitteValideReplacesTheTable) {
    // An appended [STATUS MACCHINA] section with DitteValide=Sola makes Sola the only entry, so
    // the current Beta cannot be selected.
    scrivi("windows/quadrel.ini",
           leggi("windows/quadrel.ini") + "[STATUS MACCHINA]\r\nDitteValide=Sola\r\n");
    auto s = sessione();
    qg::TSelDittaForm f(nullptr, s, p);
    ASSERT_EQ(f.ListBox1->count(), 1);
    EXPECT_EQ(f.ListBox1->item(0)->text(), "Sola");
    EXPECT_TRUE(f.DittaScelta().isEmpty());
}

TEST_F(SelDitta, FolderDialogStoresTheFolderWithItsSeparatorOnOk) {
    QDir().mkpath(root + "temp/sotto");
    // The folder is passed with a trailing slash, but cartellaCorrente reports it without one;
    // after OK, Directory gets the separator back, as in root + "temp/sotto/".
    qg::TQimGDirForm f(nullptr, "Beta", root + "temp/");
    EXPECT_EQ(f.windowTitle(), "Selezione directory tabelle temporanee - Ditta: Beta");
    // Risposta is already "ok" before any button is pressed; only Cancel changes it, to "cancel",
    // and leaves Directory empty.
    EXPECT_EQ(f.Risposta, "ok");
    EXPECT_EQ(f.cartellaCorrente(), root + "temp");
    f.selezionaCartella(root + "temp/sotto");
    EXPECT_EQ(f.Label1->text(), root + "temp/sotto");
    f.ButtonOkClick();
    EXPECT_EQ(f.Directory, root + "temp/sotto/");
    EXPECT_EQ(f.Risposta, "ok");

    qg::TQimGDirForm g(nullptr, "Beta", root + "temp/");
    g.ButtonCancelClick();
    EXPECT_EQ(g.Risposta, "cancel");
    EXPECT_TRUE(g.Directory.isEmpty());
}

}  // namespace
