// The query tables window on a real company database: quick mode keeps the database
// fixed under a chosen table, history mode refuses to close while editing, the
// caption buttons search or move the focus, the notes window, the definition file
// and clipboard commands.
#include <gtest/gtest.h>

#include <QKeySequence>
#include <QTest>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "ui/grid/TVKSGrid.h"
#include "ui/storico/TIBQGenForm.h"
#include "ui/storico/TMemoNoteForm.h"

using namespace qg;

namespace {

// Before each test a CLIENTI table is created in the demo database and committed, so the table
// chooser can offer it. The transcript is then cleared, so only each test's own messages count.
class QGenForm : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        // Every test needs the demo company database to be connected.
        ASSERT_TRUE(demo.connessa);
        fb::Statement st(sessione->IBDatabase1(), sessione->IBTransaction1());
        st.setSql("CREATE TABLE CLIENTI (ID INTEGER)");
        st.execute();
        // The commit makes the new table visible to the window's own transactions.
        sessione->IBTransaction1().commit();
        p.clearTranscript();
    }
    // Each window is opened on company code 0 "DEMO", with root plus "/" for both folder
    // arguments, in the mode given.
    std::unique_ptr<TIBQGenForm> finestra(TIBQGenForm::Modo modo) {
        return std::make_unique<TIBQGenForm>(*sessione, p, 0, "DEMO", "", root + "/", root + "/",
                                             modo);
    }

    // Stores a new query with this title and returns to the browse state.
    static void nuova(TIBQGenForm& f, test::ScriptedPrompter& p, const QString& titolo) {
        // Storing asks for confirmation, so Yes is queued before Memorizza is clicked.
        f.ButtonNuovo->click();
        f.EditTitolo->setText(titolo);
        p.answer(Prompter::Answer::Yes);
        f.ButtonMemorizza->click();
    }
    // Runs `azione` on the next modal window that opens, then closes it.
    static void allaProssimaModale(std::function<void(QWidget*)> azione, bool accetta = false) {
        // A zero-delay timer fires inside the modal window's event loop, once the blocking click
        // has opened it. ASSERT_NE only leaves the lambda. Only a QDialog is closed, with accept
        // or reject chosen by `accetta`.
        QTimer::singleShot(0, [azione, accetta] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            azione(w);
            if (auto* d = qobject_cast<QDialog*>(w)) accetta ? d->accept() : d->reject();
        });
    }

    // p is declared before demo because demo takes it in its constructor, and members are
    // initialized in declaration order.
    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
    // root and sessione are references to demo's members, so they stay valid only as long as the
    // fixture does.
    const QString& root = demo.root;
    std::unique_ptr<TTabForm>& sessione = demo.sessione;
};

// In quick mode, choosing a table locks the database and path. Clearing the table unlocks them,
// and Genera needs a table before it opens the query window.
TEST_F(QGenForm, QuickModeKeepsTheDatabaseUnderAChosenTable) {
    auto f = finestra(TIBQGenForm::Modo::Rapido);
    EXPECT_EQ(f->windowTitle(), "Query Generica - Ditta: DEMO");
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();
    // Queues the answer that the table chooser will return.
    p.table("CLIENTI");
    f->ButtonTabella->click();
    EXPECT_EQ(f->EditTabella->text(), "CLIENTI");
    p.clearTranscript();
    EXPECT_FALSE(f->ButtonDatabase->isEnabled());
    EXPECT_TRUE(f->EditPercorso->isReadOnly());
    f->EditTabella->clear();
    EXPECT_TRUE(f->ButtonDatabase->isEnabled());
    EXPECT_FALSE(f->EditPercorso->isReadOnly());

    // The generate button hands the open table to the query window.
    QString aperta;
    // Replaces the opening of the query window, capturing the folder it would receive.
    f->ApriFinestraQuery = [&](TabellaDaInterrogare&, const AperturaFinestraQuery& a) {
        aperta = a.directory;
    };
    // With no table, Genera warns and the callback is not called.
    f->ButtonGenera->click();
    EXPECT_EQ(p.messages(),
              QStringList({"warning: Si prega di scegliere una tabella da interrogare"}));
    f->EditTabella->setText("CLIENTI");
    f->ButtonGenera->click();
    // The folder handed on is root plus "/", exactly as given to finestra.
    EXPECT_EQ(aperta, root + "/");
}

// The window must be shown and active for focus and simulated keys to work.
TEST_F(QGenForm, KeysAndFocusLeadFromTheTableToTheQueryWindow) {
    auto f = finestra(TIBQGenForm::Modo::Rapido);
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    // ">>" has a mnemonic; once a table is chosen it has the focus, so Enter opens
    // the query window.
    EXPECT_FALSE(QKeySequence::mnemonic(f->ButtonGenera->text()).isEmpty());
    p.table("CLIENTI");
    f->ButtonTabella->click();
    // Once a table is chosen, the focus moves to Genera, so Return opens the query window exactly
    // once.
    EXPECT_TRUE(f->ButtonGenera->hasFocus());
    int aperture = 0;
    f->ApriFinestraQuery = [&](TabellaDaInterrogare&, const AperturaFinestraQuery&) { ++aperture; };
    QTest::keyClick(f->ButtonGenera, Qt::Key_Return);
    EXPECT_EQ(aperture, 1);
    // A box that cannot be typed into looks it.
    const auto sfondo = [](QWidget* w) { return w->palette().color(QPalette::Base); };
    EXPECT_EQ(sfondo(f->EditTabella), f->palette().color(QPalette::Window));
    EXPECT_EQ(sfondo(f->EditPercorso), f->palette().color(QPalette::Window));
    f->EditTabella->clear();
    EXPECT_NE(sfondo(f->EditPercorso), f->palette().color(QPalette::Window));
}

// In history mode the fields look editable while editing and read-only once stored. After
// Memorizza, the focus goes to the grid rather than Elimina.
TEST_F(QGenForm, HistoryFieldsLookReadOnlyWhileBrowsingAndTheFocusLeavesMemorizzaForTheList) {
    auto f = finestra(TIBQGenForm::Modo::Storico);
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    const QColor finestra = f->palette().color(QPalette::Window);
    f->ButtonNuovo->click();
    EXPECT_NE(f->EditTitolo->palette().color(QPalette::Base), finestra);
    f->EditTitolo->setText("Clienti");
    f->ButtonMemorizza->setFocus();
    p.answer(Prompter::Answer::Yes);
    // Space on the focused button triggers it through the keyboard, so the test also covers where
    // the focus moves afterwards.
    QTest::keyClick(f->ButtonMemorizza, Qt::Key_Space);
    ASSERT_EQ(f->codiceCorrente(), 1);
    EXPECT_FALSE(f->ButtonElimina->hasFocus());
    EXPECT_TRUE(f->Grid->hasFocus());
    for (QWidget* w : {static_cast<QWidget*>(f->EditTitolo), static_cast<QWidget*>(f->EditNomeExport),
                       static_cast<QWidget*>(f->EditNote), static_cast<QWidget*>(f->EditCodice)})
        EXPECT_EQ(w->palette().color(QPalette::Base), finestra) << w->metaObject()->className();
}

// While a new record is being edited, close is refused with a warning and the list's file and
// clipboard commands are disabled. After storing, close succeeds and the record keeps code 1.
TEST_F(QGenForm, HistoryModeRefusesToCloseWhileEditing) {
    auto f = finestra(TIBQGenForm::Modo::Storico);
    ASSERT_TRUE(f->modoStorico());
    f->show();
    f->ButtonNuovo->click();
    EXPECT_EQ(f->EditCodice->text(), "1");
    EXPECT_TRUE(f->ButtonMemorizza->isEnabled());
    // The list's file and clipboard commands wait until the record is stored.
    for (QAction* a : f->PopupMenu->actions())
        if (a->parent() == f->PopupMenu) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    // close returns false because the window turns the close request down.
    EXPECT_FALSE(f->close());
    EXPECT_EQ(
        p.messages().last(),
        "warning: E' necessario memorizzare o annullare le modifiche in corso prima di chiudere la "
        "finestra");
    f->EditTitolo->setText("Clienti");
    p.answer(Prompter::Answer::Yes);
    f->ButtonMemorizza->click();
    EXPECT_EQ(f->codiceCorrente(), 1);
    EXPECT_EQ(f->EditTitolo->text(), "Clienti");
    EXPECT_TRUE(f->close());
}

// While browsing, each caption button opens a search window titled "Ricerca su " plus its column.
// While editing, the same buttons only move the focus to their control.
TEST_F(QGenForm, CaptionButtonsSearchTheListWhileBrowsingAndMoveTheFocusWhileEditing) {
    auto f = finestra(TIBQGenForm::Modo::Storico);
    f->show();
    nuova(*f, p, "Clienti");
    nuova(*f, p, "Fornitori");
    p.clearTranscript();

    const std::pair<QPushButton*, QString> casi[] = {
        {f->ButtonTitolo, "TITOLO"},     {f->ButtonCodice, "CODICE"},
        {f->ButtonTabella, "TABELLA"},   {f->ButtonDatabase, "PERCORSO"},
        {f->ButtonClass1, "CLASSIFICAZIONE1"}, {f->ButtonClass2, "CLASSIFICAZIONE2"},
    };
    for (const auto& [bottone, colonna] : casi) {
        SCOPED_TRACE(colonna.toStdString());
        ASSERT_TRUE(bottone->isEnabled());
        QString titolo;
        // The timer is set before the click, because the click blocks until the modal search
        // window is closed.
        allaProssimaModale([&](QWidget* w) { titolo = w->windowTitle(); });
        bottone->click();
        EXPECT_EQ(titolo, "Ricerca su " + colonna);
    }
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();

    // While editing the same buttons only move to their control.
    f->ButtonEdit->click();
    f->ButtonTitolo->click();
    EXPECT_EQ(f->focusWidget(), f->EditTitolo);
    f->ButtonClass2->click();
    EXPECT_EQ(f->focusWidget(), f->ComboClass2);
    f->ButtonAnnulla->click();
}

// While browsing, the notes window is read-only and never writes back, even on OK. While editing,
// Cancel keeps the old notes and OK copies the memo into EditNote, which storing keeps.
TEST_F(QGenForm, NotesWindowWritesBackOnlyOnOkWhileEditing) {
    auto f = finestra(TIBQGenForm::Modo::Storico);
    f->show();
    nuova(*f, p, "Clienti");

    // Browsing: read-only, nothing goes back.
    bool solaLettura = false;
    // OK is used on purpose: in browse mode even an accepted window must not change the notes.
    allaProssimaModale(
        [&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "Note Articolo");
            auto* memo = static_cast<TMemoNoteForm*>(w)->memo();
            solaLettura = memo->isReadOnly();
            memo->setPlainText("ignorato");
        },
        true);
    f->ButtonNote->click();
    EXPECT_TRUE(solaLettura);
    EXPECT_EQ(f->EditNote->toPlainText(), "");

    // Editing: Cancel keeps the notes, OK writes them back.
    f->ButtonEdit->click();
    // No second argument means reject, so "no" must not reach EditNote.
    allaProssimaModale([](QWidget* w) { static_cast<TMemoNoteForm*>(w)->memo()->setPlainText("no"); });
    f->ButtonNote->click();
    EXPECT_EQ(f->EditNote->toPlainText(), "");
    allaProssimaModale(
        [](QWidget* w) { static_cast<TMemoNoteForm*>(w)->memo()->setPlainText("Solo clienti attivi"); },
        true);
    f->ButtonNote->click();
    EXPECT_EQ(f->EditNote->toPlainText(), "Solo clienti attivi");
    p.answer(Prompter::Answer::Yes);
    f->ButtonMemorizza->click();
    EXPECT_EQ(f->EditNote->toPlainText(), "Solo clienti attivi");
}

// Saving with an empty history warns. A save path without an extension gets ".txt". Copying to the
// clipboard writes no qrydef.txt. Each load from file or clipboard stores one more query.
TEST_F(QGenForm, DefinitionFileAndClipboardCommands) {
    auto f = finestra(TIBQGenForm::Modo::Storico);
    f->show();
    // Finds a menu action by its exact text. It records a failure and returns null when none
    // matches.
    auto voce = [&](const QString& testo) {
        for (QAction* a : f->PopupMenu->actions())
            if (a->text() == testo) return a;
        ADD_FAILURE() << testo.toStdString();
        return static_cast<QAction*>(nullptr);
    };
    voce("Salva Query su File")->trigger();
    EXPECT_EQ(p.messages(), QStringList({"warning: Lo storico è vuoto!"}));
    p.clearTranscript();

    nuova(*f, p, "Clienti");
    p.clearTranscript();
    // No extension: ".txt" is added.
    p.path(root + "/definizione");
    voce("Salva Query su File")->trigger();
    EXPECT_EQ(p.messages(), QStringList({"chooseSaveFile: Salva Query su File",
                                         "warning: Creato file per esportazione."}));
    EXPECT_TRUE(QFile::exists(root + "/definizione.txt"));
    p.clearTranscript();

    QApplication::clipboard()->clear();
    voce("Copia Query in ritaglio")->trigger();
    EXPECT_EQ(p.messages(), QStringList({"warning: Copia in ritaglio effettuata!"}));
    const QString ritaglio = QApplication::clipboard()->text();
    EXPECT_TRUE(ritaglio.contains("Clienti")) << ritaglio.toStdString();
    EXPECT_FALSE(QFile::exists(root + "/qrydef.txt"));
    p.clearTranscript();

    // Loading from the file and from the clipboard each store one more query.
    p.path(root + "/definizione.txt");
    // Only the file load asks for a path; the clipboard load reuses the text copied above.
    voce("Carica Query da File")->trigger();
    voce("Carica Query da ritaglio")->trigger();
    EXPECT_EQ(p.messages(), QStringList({"chooseOpenFile: Carica Query da File",
                                         "warning: Importazione completa.",
                                         "warning: Importazione completa."}));
    fb::Transaction tr(sessione->IBDatabase1());
    fb::Statement st(sessione->IBDatabase1(), tr);
    // Three rows titled "Clienti" with three distinct codes show that each import stored a new
    // query under its own code.
    st.setSql("SELECT COUNT(*), COUNT(DISTINCT CODICE) FROM STOQUER WHERE TITOLO = 'Clienti'");
    st.execute();
    EXPECT_EQ(st.field(0).asInt64(), 3) << p.messages().join("\n").toStdString();
    EXPECT_EQ(st.field(1).asInt64(), 3);
}

}  // namespace
