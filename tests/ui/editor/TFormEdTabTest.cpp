// The table editor's windows offscreen on a real company database: captions, keys,
// enabled states, the status line, the pop-up of the long text fields, and the import
// and list windows as the editor opens them.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include "../../core/common/QtPrinters.h"
#include <QHeaderView>
#include <QTableView>

#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "core/editor/EditorTabella.h"
#include "core/session/TTabForm.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "ui/editor/ModelloEditor.h"
#include "ui/editor/TEdTabIBImportForm.h"
#include "ui/editor/TEdTabIBListTabForm.h"
#include "ui/editor/TFormEdTab.h"
#include "ui/editor/TGenProForm.h"

using namespace qg;

namespace {

// Works on the demo session's own database. CLIENTI has a long text field, NOTE, and only row A
// has a value in it.
class FormEdTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        ASSERT_TRUE(demo.connessa);
        // NOTE, as a BLOB SUB_TYPE 1, is what gets its own PopupMemo entry and the "(MEMO)" cells.
        esegui("CREATE TABLE CLIENTI (COD VARCHAR(10) NOT NULL PRIMARY KEY, NOME VARCHAR(30), "
               "NOTE BLOB SUB_TYPE 1)");
        esegui("INSERT INTO CLIENTI VALUES ('A', 'Primo', 'x')");
        esegui("INSERT INTO CLIENTI VALUES ('B', 'Secondo', NULL)");
        esegui("INSERT INTO CLIENTI VALUES ('C', 'Terzo', NULL)");
        p.clearTranscript();
    }
    // Each statement is committed on the session's transaction, so the editor sees the rows when
    // it loads the table.
    void esegui(const std::string& sql) {
        fb::Statement st(sessione->IBDatabase1(), sessione->IBTransaction1());
        st.setSql(sql);
        st.execute();
        sessione->IBTransaction1().commit();
    }
    // Collects the enabled buttons first and then the enabled menu actions, each group in a fixed
    // order. The query button has no text and is reported as "<query>".
    static QStringList attivi(TFormEdTab& f) {
        QStringList r;
        for (QPushButton* b : {f.ButtonSelezione, f.ButtonAnnullaFiltro, f.ButtonFiltro, f.ButtonF3,
                               f.ButtonF5, f.ButtonQuery, f.ButtonImportExport, f.ButtonHelp})
            if (b->isEnabled()) r << (b->text().isEmpty() ? QStringLiteral("<query>") : b->text());
        for (QAction* a : f.MenuElaborazioni->actions())
            if (a->isEnabled()) r << a->text();
        return r;
    }

    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
    // An alias of demo's session pointer; demo keeps ownership.
    std::unique_ptr<TTabForm>& sessione = demo.sessione;
};

TEST_F(FormEdTabTest, CaptionsStatesAndTheStatusLineFollowTheTable) {
    TFormEdTab f(*sessione, p);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Edita tabelle");
    EXPECT_EQ(f.Panel2->text(), "Selezionare una tabella ...");
    EXPECT_TRUE(f.Panel2->alignment() & Qt::AlignRight);
    EXPECT_EQ(f.MenuElaborazioni->title(), "&Elaborazioni");
    QStringList voci;
    for (QAction* a : f.MenuElaborazioni->actions()) voci << a->text();
    EXPECT_EQ(voci, (QStringList{"&Sostituzione Accenti", "Azzera Tabella", "Azioni", "Genera progressivo"}));
    // With no table chosen, only these four commands are enabled.
    EXPECT_EQ(attivi(f), (QStringList{"Selezione tabella", "Import/Export", "Help", "Azioni"}));

    // Without a table the commands warn.
    f.ImportExportClick();
    f.AzioniClick();
    EXPECT_EQ(p.messages(), (QStringList{"warning: Selezionare prima una tabella",
                                         "info: Selezionare una tabella per eseguire delle azioni"}));
    p.clearTranscript();

    // Loading the table enables every button and every menu entry, as the next check lists.
    ASSERT_TRUE(f.ImpostaTabella("CLIENTI"));
    // The four trailing spaces are part of the status text.
    EXPECT_EQ(f.Panel2->text(), "Record presenti tabella CLIENTI : 3    ");
    EXPECT_EQ(attivi(f), (QStringList{"Selezione tabella", "Annulla filtro", "Filtro", "F3 = ripeti",
                                      "F5 = zeri", "<query>", "Import/Export", "Help",
                                      "&Sostituzione Accenti", "Azzera Tabella", "Azioni",
                                      "Genera progressivo"}));
    // There is one entry per long text field, and NOTE is the only one.
    ASSERT_EQ(f.PopupMemo->actions().size(), 1);
    EXPECT_EQ(f.PopupMemo->actions()[0]->text(), "Edita campo NOTE");
    ModelloEditor& m = f.modello();
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "NOME");
    // A long text cell shows "(MEMO)" even when it has a value (row 0 holds 'x') and cannot be
    // edited in the grid. The other cells can.
    EXPECT_EQ(m.data(m.index(0, 2), Qt::DisplayRole).toString(), "(MEMO)");
    EXPECT_FALSE(m.flags(m.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);

    // A cell edited in the grid is in the database at once.
    ASSERT_TRUE(m.setData(m.index(1, 1), QStringLiteral("Nuovo"), Qt::EditRole));
    {
        // Another transaction sees it committed.
        fb::Transaction tr(sessione->IBDatabase1(), fb::TransactionOptions::reading());
        fb::Statement st(sessione->IBDatabase1(), tr);
        st.setSql("SELECT NOME FROM CLIENTI WHERE COD = 'B'");
        st.execute();
        EXPECT_EQ(st.field(0).asString(), "Nuovo");
        st.close();
        tr.commit();
    }

    // F3 and F5 answer their keys, on the grid's column.
    f.DBGrid1->setCurrentIndex(m.index(0, 1));
    // One cancel for each key's input prompt, so neither key changes the data.
    p.cancel().cancel();
    QTest::keyClick(f.DBGrid1, Qt::Key_F3);
    QTest::keyClick(f.DBGrid1, Qt::Key_F5);
    // Both prompts name the current column, NOME (column 1).
    EXPECT_EQ(p.messages(), (QStringList{"inputText: F3 Assegna al campo NOME",
                                         "inputText: F5 Formatta con zeri NOME"}));
    p.clearTranscript();

    // The filter uses the editor's XX alias. Cancelling it brings the count back to all 3 rows.
    f.editor().impostaFiltro("XX.COD <> 'A'");
    f.AnnullaFiltroClick();
    EXPECT_EQ(f.Panel2->text(), "Record presenti tabella CLIENTI : 3    ");
    f.editor().impostaFiltro("XX.COD <> 'A'");
    // Loading the same table again also clears the filter.
    f.ImpostaTabella("CLIENTI");
    EXPECT_FALSE(f.editor().filtroAttivo());

    TGenProForm g(f.editor(), "NOME");
    EXPECT_EQ(g.windowTitle(), "Genera progressivo");
    // A new progressive starts at "1".
    EXPECT_EQ(g.EditProgressivo->text(), "1");
    EXPECT_EQ(g.ComboCampo->count(), 0);  // no numeric field outside the key
}

TEST_F(FormEdTabTest, ColumnsShowTheirWholeTitleAndNumbersStandRight) {
    // DESCRIZIONE_ESTESA_ARTICOLO is only two characters wide but has a long title. NOTE is 200
    // characters wide and is the column whose width must be capped.
    esegui("CREATE TABLE PREZZI (ID INTEGER NOT NULL PRIMARY KEY, DESCRIZIONE_ESTESA_ARTICOLO "
           "VARCHAR(2), PREZZO NUMERIC(15,2), NOTE VARCHAR(200))");
    esegui("INSERT INTO PREZZI VALUES (1, 'AB', 12.5, 'x')");
    TFormEdTab f(*sessione, p);
    f.show();
    ASSERT_TRUE(f.ImpostaTabella("PREZZI"));
    ModelloEditor& m = f.modello();
    // Titles are drawn in the header's font, so their widths are measured with it.
    const QFontMetrics titoli(f.DBGrid1->horizontalHeader()->font());
    for (int c = 0; c < m.columnCount(); ++c) {
        const QString titolo = m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_GE(f.DBGrid1->columnWidth(c), titoli.horizontalAdvance(titolo)) << titolo.toStdString();
    }
    // A long text column is capped; the grid keeps one line per row.
    EXPECT_LT(f.DBGrid1->columnWidth(3), f.DBGrid1->fontMetrics().horizontalAdvance(QString(60, u'0')));
    EXPECT_FALSE(f.DBGrid1->wordWrap());
    // NUMERIC and INTEGER values are right-aligned. A text column gives no alignment at all, so
    // the view's default applies.
    EXPECT_EQ(m.data(m.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(m.data(m.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(m.data(m.index(0, 1), Qt::TextAlignmentRole).isValid());
}

TEST_F(FormEdTabTest, TheListAndTheImportWindow) {
    // Lists the tables of the session's database.
    TEdTabIBListTabForm lista(sessione->IBDatabase1(), p);
    EXPECT_EQ(lista.windowTitle(), "Selezione tabella");
    ASSERT_GE(lista.ListBox1->count(), 1);
    EXPECT_TRUE(lista.ListBox1->findItems("CLIENTI", Qt::MatchExactly).size() == 1);
    // Before any choice, the label shows the first table in the list.
    EXPECT_EQ(lista.LabelTabella->text(), lista.ListBox1->item(0)->text());
    lista.ListBox1->setCurrentRow(lista.ListBox1->row(lista.ListBox1->findItems("CLIENTI", Qt::MatchExactly)[0]));
    // Opening takes the current row as the chosen table. ModoImport stays false because the plain
    // open was used and not the import route.
    lista.ApriClick();
    EXPECT_EQ(lista.Tabella(), "CLIENTI");
    EXPECT_FALSE(lista.ModoImport());
    EXPECT_EQ(lista.ButtonImportTmp->text(), "Import con crea tabella TMP");

    // The window title is built from the company name passed in, not from the table.
    TEdTabIBImportForm imp(sessione->IBDatabase1(), p, "CLIENTI", "DEMO");
    EXPECT_EQ(imp.windowTitle(), "Import - Ditta: DEMO");
    EXPECT_TRUE(imp.CheckSaltaPrimaRiga->isChecked());
    EXPECT_TRUE(imp.RadioRecord->isChecked());
    EXPECT_EQ(imp.SpinCampi->value(), 1);
    EXPECT_EQ(imp.SpinCampi->maximum(), 1000);
    EXPECT_FALSE(imp.PanelProgresso->isVisible());
    // A fixed file locks both the file choice and the skip-first-row option.
    imp.ImpostaFileFisso("/tmp/x.csv");
    EXPECT_FALSE(imp.ButtonFile->isEnabled());
    EXPECT_FALSE(imp.CheckSaltaPrimaRiga->isEnabled());
    // With an empty file field, import stops at the warning.
    imp.EditFile->clear();
    imp.ImportaClick();
    EXPECT_EQ(p.messages(), QStringList{"warning: Specificare un file"});
}

}  // namespace
