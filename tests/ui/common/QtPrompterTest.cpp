// The Prompter of the program, answered through its real dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "UiTestApp.h"
#include "ui/common/QtPrompter.h"
#include "ui/common/TListTabForm.h"
#include "ui/common/TQimIn1Form.h"

using namespace qg;

namespace {

// The texts are sorted so that the comparison does not depend on the platform's order of the
// buttons in the box.
QStringList testiBottoni(QMessageBox* box) {
    QStringList t;
    for (QAbstractButton* b : box->buttons()) t << b->text();
    t.sort();
    return t;
}

// Returns the first button whose text matches exactly, or nullptr; the caller then rejects the box
// so that the modal loop still ends.
QAbstractButton* bottone(QMessageBox* box, const QString& testo) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == testo) return b;
    return nullptr;
}

TEST(QtPrompter, QuestionsHaveItalianButtons) {
    qgtest::uiApp();
    QtPrompter p;
    struct Caso {
        Prompter::Buttons bottoni;
        QStringList testi;    // sorted
        const char* premuto;  // nullptr: Esc
        Prompter::Answer atteso;
    };
    // Escape maps to No on a Yes/No question and to Cancel when the buttons include Annulla; a
    // pressed button gives its own answer.
    const Caso casi[] = {
        {Prompter::YesNo, {"No", "Sì"}, "Sì", Prompter::Answer::Yes},
        {Prompter::YesNo, {"No", "Sì"}, "No", Prompter::Answer::No},
        {Prompter::YesNo, {"No", "Sì"}, nullptr, Prompter::Answer::No},
        {Prompter::OkCancel, {"Annulla", "OK"}, nullptr, Prompter::Answer::Cancel},
        {Prompter::YesNoCancel, {"Annulla", "No", "Sì"}, nullptr, Prompter::Answer::Cancel},
        {Prompter::OkCancel, {"Annulla", "OK"}, "OK", Prompter::Answer::Ok},
    };
    for (const Caso& c : casi) {
        QString testo;
        QStringList testi;
        // A new handler is registered in each round, before question() opens its modal box and
        // blocks until the box is closed.
        qgtest::whenModal<QMessageBox>([&](QMessageBox* box) {
            testo = box->text();
            testi = testiBottoni(box);
            if (c.premuto) {
                if (auto* b = bottone(box, QString::fromUtf8(c.premuto)))
                    b->click();
                else
                    box->reject();
            } else {
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(p.question("Confermi la cancellazione?", c.bottoni), c.atteso);
        EXPECT_EQ(testo, "Confermi la cancellazione?");
        EXPECT_EQ(testi, c.testi);
    }
}

TEST(QtPrompter, MessagesAndInputs) {
    qgtest::uiApp();
    QtPrompter p;
    QMessageBox::Icon icona{};
    QStringList testi;
    qgtest::whenModal<QMessageBox>([&](QMessageBox* box) {
        icona = box->icon();
        testi = testiBottoni(box);
        // The error box has a single OK button, so clicking the first button closes it.
        box->buttons().first()->click();
    });
    p.error("Errore interno durante l'operazione\nmotivo");
    EXPECT_EQ(icona, QMessageBox::Critical);
    EXPECT_EQ(testi, QStringList{"OK"});

    // A list longer than a screen: its first lines and its last one in the box, the whole
    // text in the details, so that the box and its OK stay on the screen.
    QString lungo = QStringLiteral("Importazione annullata: nessuna riga è stata importata");
    // The text has a header line and 200 numbered lines, joined by CR LF.
    for (int i = 1; i <= 200; ++i) lungo += QStringLiteral("\r\nRiga %1: validation error").arg(i);
    QString mostrato, dettagli;
    qgtest::whenModal<QMessageBox>([&](QMessageBox* box) {
        mostrato = box->text();
        dettagli = box->detailedText();
        box->defaultButton()->click();
    });
    p.error(lungo);
    // 15 line breaks mean 16 lines on screen: the first lines, then the ellipsis, then the last
    // line "Riga 200".
    EXPECT_EQ(mostrato.count(u'\n'), 15);
    EXPECT_TRUE(mostrato.startsWith(QStringLiteral("Importazione annullata")));
    EXPECT_TRUE(mostrato.endsWith(QStringLiteral("\u2026\nRiga 200: validation error")));
    // The details hold the whole text, with each CR LF turned into LF.
    EXPECT_EQ(dettagli, QString(lungo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    QString valore = "vecchio";
    QString titolo;
    // inputText shows TQimIn1Form with the given title and label and with the edit prefilled with
    // the current value; OK writes the edited text back and returns true.
    qgtest::whenModal<TQimIn1Form>([&](TQimIn1Form* f) {
        titolo = f->windowTitle();
        EXPECT_EQ(f->Label1->text(), "Codice:");
        EXPECT_EQ(f->Edit1->text(), "vecchio");
        f->Edit1->setText("nuovo");
        f->ButtonOK->click();
    });
    EXPECT_TRUE(p.inputText("Nuovo codice", "Codice:", valore));
    EXPECT_EQ(titolo, "Nuovo codice");
    EXPECT_EQ(valore, "nuovo");

    // After Annulla, inputText returns false and leaves valore as it was, ignoring the text typed
    // into the edit.
    qgtest::whenModal<TQimIn1Form>([&](TQimIn1Form* f) {
        f->Edit1->setText("scartato");
        f->ButtonAnnulla->click();
    });
    EXPECT_FALSE(p.inputText("Nuovo codice", "", valore));
    EXPECT_EQ(valore, "nuovo");

    QString scelta;
    // Row 1 of the list ALFA, BETA is chosen with Apri, so chooseTable returns true and gives back
    // "BETA".
    qgtest::whenModal<TListTabForm>([&](TListTabForm* f) {
        f->ListBox1->setCurrentRow(1);
        f->ButtonApri->click();
    });
    EXPECT_TRUE(p.chooseTable("", {"ALFA", "BETA"}, scelta));
    EXPECT_EQ(scelta, "BETA");
}

}  // namespace
