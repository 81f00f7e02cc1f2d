// The date-entry boxes, driven by key events.
#include <gtest/gtest.h>

#include <QTest>

#include "UiTestApp.h"
#include "ui/common/TDBEditData.h"
#include "ui/common/TEditData.h"

using namespace qg;

namespace {

TEST(TEditData, TypingReformatsTowardsADate) {
    qgtest::uiApp();
    struct Caso {
        const char* digitato;
        const char* testo;
        const char* selezione;
    };
    const Caso casi[] = {
        {"5/", "05/", ""},
        {"31", "31/", ""},
        {"32", "32", "32"},       // no such day: everything selected
        {"0513", "05/13", "13"},  // no such month: the month selected
        {"5/3/", "05/03/", ""},
        {"010224", "01/02/2024", ""},
        {"010275", "01/02/1975", ""},
        {"01021999", "01/02/1999", ""},  // a four-digit year stays as typed
        {"0102x", "01/02/x", ""},
        {"0102xy", "01/02/xy", "xy"},  // a year that is not a number
        // The slashes typed by the user are not doubled after the box's own.
        {"31/12/2023", "31/12/2023", ""},
        {"31/1/2023", "31/01/2023", ""},
        {"5//", "05/", ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.digitato);
        TEditData e;
        e.show();
        QTest::keyClicks(&e, QString::fromLatin1(c.digitato));
        EXPECT_EQ(e.text(), QString::fromLatin1(c.testo));
        EXPECT_EQ(e.selectedText(), QString::fromLatin1(c.selezione));
        if (!*c.selezione) EXPECT_EQ(e.cursorPosition(), e.text().size());
    }
}

TEST(TEditData, EditingKeysLeaveTheTextAlone) {
    qgtest::uiApp();
    TEditData e;
    e.show();
    QTest::keyClicks(&e, "5/");
    ASSERT_EQ(e.text(), "05/");
    QTest::keyClick(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.text(), "05");  // not "05/" again
    QTest::keyClick(&e, Qt::Key_Left);
    EXPECT_EQ(e.text(), "05");
    QTest::keyClick(&e, Qt::Key_Home);  // any other key reformats
    EXPECT_EQ(e.text(), "05/");
    e.setText("011");
    e.setCursorPosition(1);
    QTest::keyClick(&e, Qt::Key_Delete);
    EXPECT_EQ(e.text(), "01");
}

TEST(TDBEditData, ShowsAndWritesTheBoundField) {
    qgtest::uiApp();
    QString campo = "31/12/2023";
    int scritture = 0;
    TDBEditData e;
    e.Collega([&] { return campo; },
              [&](const QString& v) {
                  campo = v;
                  ++scritture;
              });
    e.show();
    EXPECT_EQ(e.text(), "31/12/2023");
    e.clear();
    QTest::keyClicks(&e, "010224");
    EXPECT_EQ(campo, "01/02/2024");
    EXPECT_GT(scritture, 0);

    campo = "05/05/2005";
    e.Aggiorna();
    EXPECT_EQ(e.text(), "05/05/2005");

    TDBEditData sola;
    QString fisso = "10/10/2010";
    sola.Collega([&] { return fisso; }, nullptr);
    EXPECT_TRUE(sola.isReadOnly());
    sola.show();
    QTest::keyClicks(&sola, "1");
    EXPECT_EQ(sola.text(), "10/10/2010");
}

}  // namespace
