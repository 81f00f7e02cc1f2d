// The table chooser on a real database.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "UiTestApp.h"
#include "support/TempDatabase.h"
#include "ui/common/TListTabForm.h"

using namespace qg;

namespace {

// Each test starts from a fresh temporary database holding two tables and a view built on one of
// them.
class ListTab : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        // The view is created so that the tests can check it is left out of the list.
        t.exec(
            "CREATE TABLE CLIENTI (ID INTEGER);\n"
            "CREATE TABLE ARTICOLI (ID INTEGER);\n"
            "CREATE VIEW V_CLIENTI AS SELECT ID FROM CLIENTI;");
    }
    // Collects the texts of the list's entries in their displayed order.
    static QStringList voci(const TListTabForm& f) {
        QStringList l;
        for (int i = 0; i < f.ListBox1->count(); ++i) l << f.ListBox1->item(i)->text();
        return l;
    }
    qgtest::TempDatabase t;
};

TEST_F(ListTab, ListsUserTablesOnlyWithNothingSelected) {
    TListTabForm f(nullptr, t.db());
    EXPECT_EQ(f.windowTitle(), "ListTabForm");
    // Only the two user tables appear, sorted by name; the view is not listed.
    EXPECT_EQ(voci(f), (QStringList{"ARTICOLI", "CLIENTI"}));
    EXPECT_TRUE(f.ListBox1->selectedItems().isEmpty());
    EXPECT_EQ(f.ButtonApri->text(), "Apri");
    EXPECT_EQ(f.ButtonAnnulla->text(), "Annulla");
}

TEST_F(ListTab, ApriChoosesOnlyWithASelection) {
    TListTabForm f(nullptr, t.db());
    f.show();
    // Apri with nothing selected leaves the chooser open and no choice made.
    QTest::mouseClick(f.ButtonApri, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.Scelta());

    // Row 1 is CLIENTI in the sorted list ARTICOLI, CLIENTI.
    f.ListBox1->setCurrentRow(1);
    QTest::mouseClick(f.ButtonApri, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.Scelta());
    EXPECT_EQ(f.NomeTabella(), "CLIENTI");
}

TEST_F(ListTab, DoubleClickChoosesAndAnnullaOrEscDoNot) {
    {
        TListTabForm f(nullptr, t.db());
        f.show();
        QListWidgetItem* item = f.ListBox1->item(0);
        const QPoint centro = f.ListBox1->visualItemRect(item).center();
        // The click selects ARTICOLI first, and the double click then chooses it and closes the
        // chooser, just as Apri would.
        QTest::mouseClick(f.ListBox1->viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(f.ListBox1->viewport(), Qt::LeftButton, {}, centro);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(f.Scelta());
        EXPECT_EQ(f.NomeTabella(), "ARTICOLI");
    }
    {
        TListTabForm f(nullptr, t.db());
        f.show();
        f.ListBox1->setCurrentRow(0);
        // Annulla closes the chooser without a choice even though a row is selected, so
        // NomeTabella stays empty.
        QTest::mouseClick(f.ButtonAnnulla, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(f.Scelta());
        EXPECT_TRUE(f.NomeTabella().isEmpty());
    }
    {
        TListTabForm f(nullptr, t.db());
        f.show();
        f.ListBox1->setCurrentRow(0);
        // Escape closes the chooser without a choice, just as Annulla does.
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.Scelta());
    }
}

}  // namespace
