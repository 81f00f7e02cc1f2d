// The preview of an XML document: caption, buttons, and the edited text handed back
// with its CR LF line ends.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "../common/UiTestApp.h"
#include "ui/xml/TAntXml.h"

using namespace qg;

namespace {

// Checks the XML preview dialog's caption, button texts, always-on scroll bar and editable text,
// then that setTesto shows CR LF text with plain line feeds, that typing and clicking Salva
// accepts and testo returns the edited text with CR LF restored, and that Chiudi rejects and hides
// a second dialog.
TEST(TAntXmlTest, SaveGivesBackTheEditedTextCloseGivesNothing) {
    qgtest::uiApp();
    TAntXml f;
    EXPECT_EQ(f.windowTitle(), "Anteprima dello script Xml");
    EXPECT_EQ(f.ButtonSalva->text(), "Salva documento");
    EXPECT_EQ(f.ButtonChiudi->text(), "Chiudi");
    EXPECT_EQ(f.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(f.Memo1->isReadOnly());

    f.setTesto("<A>\r\n   <B>1</B>\r\n</A>");
    EXPECT_EQ(f.Memo1->toPlainText(), "<A>\n   <B>1</B>\n</A>");
    f.show();
    f.Memo1->moveCursor(QTextCursor::End);
    // Return inserts a bare line feed in the editor, and testo turns it back into CR LF, as the
    // final expectation shows.
    QTest::keyClick(f.Memo1, Qt::Key_Return);
    QTest::keyClicks(f.Memo1, "<!-- fine -->");
    QTest::mouseClick(f.ButtonSalva, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.testo(), "<A>\r\n   <B>1</B>\r\n</A>\r\n<!-- fine -->");

    TAntXml g;
    g.setTesto("<A/>");
    g.show();
    QTest::mouseClick(g.ButtonChiudi, Qt::LeftButton);
    EXPECT_EQ(g.result(), QDialog::Rejected);
    EXPECT_FALSE(g.isVisible());
}

}  // namespace
