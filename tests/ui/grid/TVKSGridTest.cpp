// The grid window offscreen: its menu entries and keys, the owner's menu merge, the
// search dialog, title double clicks and the customisation dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "../common/UiTestApp.h"
#include "core/common/MemTable.h"
#include "core/grid/GridAspettoStore.h"
#include "fb/Dataset.h"
#include "fb/Transaction.h"
#include "fb/Table.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "ui/common/TEditData.h"
#include "ui/grid/TAcqAspettoDaVKSGridForm.h"
#include "ui/grid/TAvVKSGrForm.h"
#include "ui/grid/TPVKSGridForm.h"
#include "ui/grid/TRVKSGridForm.h"
#include "ui/grid/TVKSGrid.h"
#include "ui/query/TIBLQueryForm.h"

using namespace qg;

namespace {

class GridWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        // Two rows differ only in letter case, and two only in the quote character of the same
        // name, for the searches below.
        t.exec(
            "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, RAGSOC VARCHAR(40), "
            "DATADOC DATE);\n"
            "INSERT INTO CLIENTI VALUES (1, 'Rossi', '2024-01-10');\n"
            "INSERT INTO CLIENTI VALUES (2, 'ROSSI', '2024-02-10');\n"
            "INSERT INTO CLIENTI VALUES (3, 'Bianchi', '2024-03-10');\n"
            "INSERT INTO CLIENTI VALUES (4, 'D''Amico', '2024-04-10');\n"
            "INSERT INTO CLIENTI VALUES (5, 'D\xC2\xB4"
            "Amico', '2024-05-10');");
        // The grid gets the prompter for its messages. Its settings are set on logica() before the
        // source is attached and opened.
        grid = std::make_unique<TVKSGrid>(prompter);
        TVKSGridLogica& g = grid->logica();
        g.CodiceProgetto = 526;
        g.setSituazione(1);
        g.Utente = 1;
        g.TabellaPiccola = true;
        g.SQLIniziale = QStringList{QStringLiteral("SELECT * FROM CLIENTI")};
        g.DatabaseImpostazioni = &t.db();
        // Creates the tables the look is stored in (STOASP1 and STOPOS1 are read below), in the
        // settings database given just above.
        g.CreaTabelleAspetto();
        g.SorgenteDati(&ds);
        grid->resize(600, 300);
        grid->show();
        // Shortcuts reach only the active window.
        grid->activateWindow();
        // A fatal failure in SetUp skips the test body, so no test runs against an inactive
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
        grid->setFocus();
    }

    // The model may fetch rows lazily. All pending rows are fetched before counting, because
    // rowCount alone would miss rows not yet fetched.
    int righe() {
        auto* m = grid->model();
        while (m->canFetchMore({})) m->fetchMore({});
        return m->rowCount();
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter prompter;
    fb::Dataset ds{t.db()};
    std::unique_ptr<TVKSGrid> grid;
};

TEST_F(GridWindowTest, MenuEntriesKeysAndEnabledStates) {
    const QList<QAction*> voci = grid->popupMenu()->actions();
    // Six entries, in this order, each checked for caption and key. An empty key means no
    // shortcut.
    ASSERT_EQ(voci.size(), 6);
    const struct {
        const char* caption;
        const char* key;
    } attese[] = {
        {"Ricerca su campo Corrente", "F5"}, {"Annulla ricerca", "F6"},    {"Query", "F8"},
        {"Dimezza larghezza colonna", "F9"}, {"Personalizza Griglia", ""}, {"Stampa", ""}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(voci[i]->text(), QString::fromUtf8(attese[i].caption));
        EXPECT_EQ(voci[i]->shortcut().toString(), QLatin1String(attese[i].key));
    }
    // Before Apri, only the search is enabled. Opening the source enables halving and customising,
    // while AbilitaRicerca set to false turns the search off.
    grid->aggiornaMenu();
    EXPECT_TRUE(grid->AzioneRicerca->isEnabled());
    EXPECT_FALSE(grid->AzioneDimezza->isEnabled());
    EXPECT_FALSE(grid->AzionePersonalizza->isEnabled());
    grid->logica().Apri();
    grid->logica().AbilitaRicerca = false;
    grid->aggiornaMenu();
    EXPECT_FALSE(grid->AzioneRicerca->isEnabled());
    EXPECT_TRUE(grid->AzioneDimezza->isEnabled());
    EXPECT_TRUE(grid->AzionePersonalizza->isEnabled());
    EXPECT_FALSE(grid->AzioneQuery->isEnabled());  // a query whose table has no quoted name
    EXPECT_TRUE(grid->AzioneStampa->isVisible());
    // Print stays visible but disabled here.
    EXPECT_FALSE(grid->AzioneStampa->isEnabled());

    // F9 halves the current column's width.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    const int prima = grid->horizontalHeader()->sectionSize(1);
    QTest::keyClick(grid.get(), Qt::Key_F9);
    // Integer halving, so a width of 101 becomes 50. logica() records the same width, so the
    // header and the stored columns agree.
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), prima / 2);
    EXPECT_EQ(grid->logica().colonne()[1].larghezza, prima / 2);
}

TEST_F(GridWindowTest, OwnerMenuKeepsItsShortcutsAndGetsTheGridEntries) {
    QMenu owner;
    QAction* propria = owner.addAction(QStringLiteral("Cerca cliente"));
    propria->setShortcut(Qt::Key_F5);
    bool chiamato = false;
    QObject::connect(&owner, &QMenu::aboutToShow, [&] { chiamato = true; });
    grid->setPopupMenu(&owner);
    const QList<QAction*> voci = owner.actions();
    // The owner's own action, a separator and the six grid entries make eight.
    ASSERT_EQ(voci.size(), 8);
    EXPECT_TRUE(voci[1]->isSeparator());
    EXPECT_EQ(voci[2]->text(), QStringLiteral("Ricerca su campo Corrente"));
    // F5 stays with the owner's action, so the grid's search entry loses its key, while the F6
    // entry keeps its own.
    EXPECT_TRUE(voci[2]->shortcut().isEmpty());
    EXPECT_EQ(propria->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(voci[3]->shortcut(), QKeySequence(Qt::Key_F6));
    // The grid now uses the owner's menu, and the owner's own aboutToShow handlers still run.
    EXPECT_EQ(grid->popupMenu(), &owner);
    emit owner.aboutToShow();
    EXPECT_TRUE(chiamato);
}

TEST_F(GridWindowTest, SearchDialogFindsUpperAndQuoteSpellings) {
    grid->logica().Apri();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // Each whenModal is set up before the call that opens the dialog, since that call returns only
    // when the dialog closes.
    qgtest::whenModal<TRVKSGridForm>([](TRVKSGridForm* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Ricerca su RAGSOC"));
        EXPECT_EQ(f->Label1->text(), QStringLiteral("Stringa di ricerca"));
        EXPECT_TRUE(f->CheckBoxUpper->isChecked());
        EXPECT_TRUE(f->CheckBoxGenerica->isEnabled());
        EXPECT_FALSE(f->ButtonEsegui->isEnabled());
        // The dialog opens with upper-case matching on, Esegui disabled and the second ordering
        // option checked.
        EXPECT_TRUE(f->RadioOrdinamento[1]->isChecked());
        f->RadioTipo[1]->setChecked(true);
        // With upper-case matching on, "ros" finds both case spellings of the same name, hence two
        // rows.
        QTest::keyClicks(f->Edit1, "ros");
        QTest::keyClick(f, Qt::Key_Return);
    });
    QTest::keyClick(grid.get(), Qt::Key_F5);
    EXPECT_EQ(righe(), 2);
    // The options are remembered for the next search.
    EXPECT_EQ(t.scalar("SELECT INFO3 FROM STOPOS1 WHERE CODICEUTENTE=1"), "1");

    // The kind chosen before, RadioTipo index 1, was stored as INFO3 for user 1 and is checked
    // again at this opening.
    qgtest::whenModal<TRVKSGridForm>([](TRVKSGridForm* f) {
        EXPECT_TRUE(f->RadioTipo[1]->isChecked());
        QTest::keyClicks(f->Edit1, "D'Amico");
        // A typed straight quote is turned into the other quote character. The search then finds
        // both spellings of the name, hence two rows again.
        EXPECT_EQ(f->Edit1->text(), QStringLiteral("D\u00B4Amico"));
        QTest::keyClick(f, Qt::Key_Return);
    });
    grid->RicercaCampoCorrente();
    EXPECT_EQ(righe(), 2);

    // Esc brings every row back; F6 too.
    qgtest::whenModal<TRVKSGridForm>([](TRVKSGridForm* f) {
        QTest::keyClicks(f->Edit1, "bia");
        // Cerca filters while the dialog is still open. Esc then brings back all five rows.
        f->Cerca();
        QTest::keyClick(f, Qt::Key_Escape);
    });
    grid->RicercaCampoCorrente();
    EXPECT_EQ(righe(), 5);

    // "Generica" switches the dialog to every field.
    qgtest::whenModal<TRVKSGridForm>([](TRVKSGridForm* f) {
        // "Generica" enables Esegui and disables upper-case matching. Unchecking it brings the
        // single-field title back.
        f->CheckBoxGenerica->setChecked(true);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Ricerca su TUTTI i campi"));
        EXPECT_TRUE(f->ButtonEsegui->isEnabled());
        EXPECT_FALSE(f->CheckBoxUpper->isEnabled());
        f->CheckBoxGenerica->setChecked(false);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Ricerca su RAGSOC"));
        // Rejecting closes the dialog without a search.
        f->done(QDialog::Rejected);
    });
    grid->RicercaCampoCorrente();
}

TEST_F(GridWindowTest, DateColumnSearchUsesTheDateBoxes) {
    grid->logica().Apri();
    // Column 2 is DATADOC, so the dialog shows date boxes instead of the text box and the kind
    // choice.
    grid->setCurrentIndex(grid->model()->index(0, 2));
    qgtest::whenModal<TRVKSGridForm>([](TRVKSGridForm* f) {
        EXPECT_EQ(f->Label1->text(), QStringLiteral("Inserisci una data compresa tra:"));
        EXPECT_FALSE(f->Edit1->isVisible());
        EXPECT_TRUE(f->EditData1->isVisible());
        EXPECT_TRUE(f->LabelE->isVisible());
        EXPECT_EQ(f->LabelE->text(), QStringLiteral("e (facoltativo):"));
        EXPECT_FALSE(f->RadioGroupTipo->isVisible());
        // With only the first date given, the three rows whose date is not before it remain.
        f->EditData1->setText(QStringLiteral("01/03/2024"));
        QTest::keyClick(f, Qt::Key_Return);
    });
    grid->RicercaCampoCorrente();
    EXPECT_EQ(righe(), 3);
}

TEST_F(GridWindowTest, TitleDoubleClickSortsAndColoursTheTitle) {
    grid->logica().Apri();
    // A double click on a title orders the SQL by that column, ascending first, and colours the
    // title red. A second double click makes the order descending.
    emit grid->horizontalHeader()->sectionDoubleClicked(1);
    EXPECT_TRUE(
        QString::fromStdString(ds.sqlText()).endsWith(QLatin1String("ORDER BY CLIENTI.RAGSOC")));
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("Bianchi"));
    const QBrush b =
        grid->model()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>();
    EXPECT_EQ(b.color(), QColor(Qt::red));
    emit grid->horizontalHeader()->sectionDoubleClicked(1);
    EXPECT_TRUE(QString::fromStdString(ds.sqlText())
                    .endsWith(QLatin1String("ORDER BY CLIENTI.RAGSOC DESC")));
}

TEST_F(GridWindowTest, StoredLookShowsInTheHeaderAndCustomisationEditsIt) {
    grid->logica().Apri();
    // The width of 171 on section 1 and DATADOC moved to the first visual place are saved for this
    // project code, situation and user.
    grid->horizontalHeader()->resizeSection(1, 171);
    grid->horizontalHeader()->moveSection(2, 0);
    grid->logica().SalvaAspetto();

    // A second grid with the same project code, situation, user and SQL reads the saved look on
    // Apri.
    TVKSGrid altra(prompter);
    fb::Dataset ds2(t.db());
    altra.logica().CodiceProgetto = 526;
    altra.logica().setSituazione(1);
    altra.logica().Utente = 1;
    altra.logica().SQLIniziale = grid->logica().SQLIniziale;
    altra.logica().SorgenteDati(&ds2);
    altra.logica().Apri();
    EXPECT_EQ(altra.horizontalHeader()->sectionSize(1), 171);
    EXPECT_EQ(altra.horizontalHeader()->logicalIndex(0), 2);

    qgtest::whenModal<TPVKSGridForm>([](TPVKSGridForm* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Personalizzazione Griglia"));
        // One row per field, in visual order. Row 0 is DATADOC, moved first above, and row 1 is
        // CODICE. So row 1's caption and colour land on logical column 0, and hiding row 0 hides
        // section 2.
        ASSERT_EQ(f->Griglia->rowCount(), 3);
        EXPECT_TRUE(f->Griglia->isColumnHidden(TPVKSGridForm::ColPosizione));
        EXPECT_FALSE(f->Griglia->item(1, TPVKSGridForm::ColNomeCampo)->flags() &
                     Qt::ItemIsEditable);
        f->Griglia->item(1, TPVKSGridForm::ColNomeColonna)
            ->setText(QStringLiteral("Codice cliente"));
        // 0x00FF00 is read as red 0, green 255, blue 0, the colour checked below.
        f->setColoreRiga(1, 0x00FF00);
        f->Griglia->item(0, TPVKSGridForm::ColVisibile)->setText(QStringLiteral("0"));
        QTest::mouseClick(f->ButtonChiudi, Qt::LeftButton);
    });
    altra.PersonalizzaGriglia();
    EXPECT_EQ(altra.model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Codice cliente"));
    EXPECT_EQ(altra.model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(0, 255, 0));
    EXPECT_TRUE(altra.horizontalHeader()->isSectionHidden(2));
}

TEST_F(GridWindowTest, ResetNeedsConfirmationAndCopyNeedsAUser) {
    grid->logica().Apri();
    grid->horizontalHeader()->resizeSection(0, 222);
    grid->logica().SalvaAspetto();
    // A look stored only for user 7, giving RAGSOC a width of 99, for the copy below.
    t.exec(
        "INSERT INTO STOASP1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, NOMECAMPO, "
        "LARGHEZZA, POSIZIONE) "
        "VALUES (526, 1, 7, 'RAGSOC', 99, 1);");
    // The dialog is built directly on the grid's logica(), so AspettoBase and AcquisisciAspettoDa
    // can be called without going through the menu.
    TPVKSGridForm f(grid->logica(), prompter, grid.get());
    qgtest::whenModal<TAvVKSGrForm>([](TAvVKSGrForm* a) {
        EXPECT_EQ(a->windowTitle(), QStringLiteral("Avviso"));
        EXPECT_TRUE(
            a->Label1->text().startsWith(QStringLiteral("ATTENZIONE CON QUESTA OPERAZIONE")));
        QTest::mouseClick(a->ButtonCancel, Qt::LeftButton);
    });
    // Cancel in the warning leaves the stored width of 222. OK in the next call resets it.
    f.AspettoBase();
    EXPECT_EQ(t.scalar("SELECT LARGHEZZA FROM STOASP1 WHERE CODICEUTENTE=1 AND NOMECAMPO='CODICE'"),
              "222");
    qgtest::whenModal<TAvVKSGrForm>(
        [](TAvVKSGrForm* a) { QTest::mouseClick(a->ButtonOK, Qt::LeftButton); });
    f.AspettoBase();
    EXPECT_NE(t.scalar("SELECT LARGHEZZA FROM STOASP1 WHERE CODICEUTENTE=1 AND NOMECAMPO='CODICE'"),
              "222");

    qgtest::whenModal<TAcqAspettoDaVKSGridForm>([](TAcqAspettoDaVKSGridForm* a) {
        EXPECT_EQ(a->windowTitle(), QStringLiteral("Informazione richiesta"));
        // The other user's look is the one choice offered. Confirming with nothing selected gives
        // the one warning checked below.
        EXPECT_EQ(a->ComboBoxUtenti->count(), 1);
        QTest::mouseClick(a->ButtonConferma, Qt::LeftButton);  // nothing chosen yet
        a->ComboBoxUtenti->setCurrentIndex(0);
        QTest::mouseClick(a->ButtonConferma, Qt::LeftButton);
    });
    f.AcquisisciAspettoDa();
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("warning: E' necessario inserire l'id utente")});
    // RAGSOC, section 1, takes the 99 copied from user 7. The dialog's grid then lists only the
    // one field that look stores.
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), 99);
    EXPECT_EQ(f.Griglia->rowCount(), 1);
}

}  // namespace

namespace {

// F8 on a table source opens the query window on the grid's table.
TEST(GridQueryCommand, F8OnATableOpensTheQueryWindow) {
    qgtest::uiApp();
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, RAGSOC VARCHAR(40));\n"
           "INSERT INTO CLIENTI VALUES (1, 'Rossi');");
    qg::test::ScriptedPrompter prompter;
    prompter.allowLeftovers();
    qg::TVKSGrid grid(prompter);
    // A plain table source, with no query SQL, is enough for the query command to be enabled.
    fb::Table tabella(t.db());
    tabella.setTableName("CLIENTI");
    grid.logica().TabellaPiccola = true;
    grid.logica().DatabaseImpostazioni = &t.db();
    grid.logica().CreaTabelleAspetto();
    grid.logica().SorgenteDati(&tabella);
    grid.logica().Apri();
    grid.aggiornaMenu();
    ASSERT_TRUE(grid.AzioneQuery->isEnabled());
    bool aperta = false;
    qgtest::whenModal<qg::TIBLQueryForm>([&](qg::TIBLQueryForm* f) {
        aperta = true;
        // Rejecting closes the query window at once; only its opening is checked.
        f->done(QDialog::Rejected);
    });
    grid.AzioneQuery->trigger();
    EXPECT_TRUE(aperta);
}

// F8 on a query source opens the window on the table the query reads; on an
// in-memory source it first copies the rows into the support table.
TEST(GridQueryCommand, F8OnAQueryOrAnInMemoryTableOpensTheQueryWindowOnATable) {
    qgtest::uiApp();
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, RAGSOC VARCHAR(40));\n"
           "INSERT INTO CLIENTI VALUES (1, 'Rossi');\n"
           "CREATE TABLE APPOGGIO (CODICE INTEGER, RAGSOC VARCHAR(40), DATADOC DATE);\n"
           "INSERT INTO APPOGGIO VALUES (99, 'vecchia', NULL);");
    qg::test::ScriptedPrompter prompter;
    prompter.allowLeftovers();

    // A query.
    {
        qg::TVKSGrid grid(prompter);
        fb::Dataset ds(t.db());
        grid.logica().TabellaPiccola = true;
        grid.logica().DatabaseImpostazioni = &t.db();
        grid.logica().CreaTabelleAspetto();
        // Unlike the fixture's SQL, the table name here is quoted, and the command is enabled.
        grid.logica().SQLIniziale = QStringList{"SELECT *", "FROM \"CLIENTI\""};
        grid.logica().SorgenteDati(&ds);
        grid.logica().Apri();
        grid.aggiornaMenu();
        ASSERT_TRUE(grid.AzioneQuery->isEnabled());
        QStringList campi;
        qgtest::whenModal<qg::TIBLQueryForm>([&](qg::TIBLQueryForm* f) {
            // The query window's definition lists the fields of CLIENTI.
            for (const auto& r : f->definizione()) campi << r.Nome;
            f->done(QDialog::Rejected);
        });
        grid.AzioneQuery->trigger();
        EXPECT_EQ(campi, QStringList({"CODICE", "RAGSOC"}));
    }

    // An in-memory table: without a support table no query is offered.
    qg::MemTable m;
    m.addField("CODICE", QMetaType(QMetaType::Int));
    m.addField("RAGSOC", QMetaType(QMetaType::QString), 40);
    m.addField("DATADOC", QMetaType(QMetaType::QDate));
    m.appendRow({1, "D'Amico", QDate(2024, 12, 31)});
    m.appendRow({2, QVariant(), QVariant()});
    qg::TVKSGrid grid(prompter);
    grid.logica().TabellaPiccola = true;
    grid.logica().DatabaseImpostazioni = &t.db();
    grid.logica().CreaTabelleAspetto();
    grid.logica().NomeTabella = "APPOGGIO";
    // NomeTabella names APPOGGIO, yet the command stays disabled until TabellaAppoggio is set.
    grid.logica().SorgenteDati(&m);
    grid.logica().Apri();
    grid.aggiornaMenu();
    EXPECT_FALSE(grid.AzioneQuery->isEnabled());

    fb::Transaction tr(t.db());
    fb::Table appoggio(t.db(), tr);
    appoggio.setTableName("APPOGGIO");
    // appoggio works under tr, which is committed after the window closes.
    grid.logica().TabellaAppoggio = &appoggio;
    grid.aggiornaMenu();
    ASSERT_TRUE(grid.AzioneQuery->isEnabled());
    int definizione = 0;
    qgtest::whenModal<qg::TIBLQueryForm>([&](qg::TIBLQueryForm* f) {
        definizione = int(f->definizione().size());
        f->done(QDialog::Rejected);
    });
    grid.AzioneQuery->trigger();
    // The definition has the three fields of the support table.
    EXPECT_EQ(definizione, 3);
    // The copy is written under tr, and committing it lets the check below read the rows. The row
    // 99 stored earlier is gone, and the second memory row's null name and date come through as
    // nulls, shown as '-'.
    if (tr.active()) tr.commit();
    // The support table holds exactly the memory rows, the date read as a date.
    EXPECT_EQ(t.scalar("SELECT LIST(CODICE || ':' || COALESCE(RAGSOC, '-') || ':' || "
                       "COALESCE(DATADOC, '-'), ',') FROM (SELECT * FROM APPOGGIO ORDER BY CODICE)"),
              "1:D'Amico:2024-12-31,2:-:-");
}

}  // namespace
