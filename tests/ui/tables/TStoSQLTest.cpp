// The SQL console window on a real company database: captions, the enabled states of
// its two modes, a statement stored and run (a select shown in the result window, any
// other statement committed), the templates, and no closing while a row is in edit.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "core/session/TTabForm.h"
#include "core/tables/ArchivioSql.h"
#include "fb/Dataset.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "ui/tables/TStoSQL.h"

using namespace qg;
using Answer = qg::Prompter::Answer;

namespace {

// Each test starts on the connected demo company with a CLIENTI table holding one row, and with an
// empty prompt transcript, so the messages a test checks come only from its own clicks.
class StoSQLTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        ASSERT_TRUE(demo.connessa);
        // The single row is what the tests count: a select run from the window sees 1 row, and the
        // stored delete later brings the count to 0.
        esegui("CREATE TABLE CLIENTI (ID INTEGER)");
        esegui("INSERT INTO CLIENTI VALUES (1)");
        p.clearTranscript();
    }
    // Runs on the session's own transaction and commits it, so the window, which shares that
    // session, sees the table at once.
    void esegui(const std::string& sql) {
        fb::Statement st(sessione->IBDatabase1(), sessione->IBTransaction1());
        st.setSql(sql);
        st.execute();
        sessione->IBTransaction1().commit();
    }
    // A separate transaction sees only committed data, so a statement the window runs must have
    // been committed to show up here. It returns an empty string for no row or for NULL, otherwise
    // the first column as text.
    std::string scalare(const std::string& sql) {
        fb::Transaction tr(sessione->IBDatabase1());
        fb::Statement st(sessione->IBDatabase1(), tr);
        st.setSql(sql);
        st.execute();
        return st.eof() || st.field(0).isNull() ? std::string() : st.field(0).asString();
    }
    // The text of the first statement as the archive holds it.
    QString testoArchiviato() {
        // The entries are read back straight from the company database, so they reflect only what
        // Memorizza really wrote. With no entries the result is an empty QString.
        const QList<VoceSql> voci = ArchivioSql(sessione->IBDatabase1()).voci();
        return voci.isEmpty() ? QString() : voci[0].sql;
    }
    // Lists the enabled widgets of a fixed set, in the order of the list below and not in the
    // window's layout order, so the expected lists must keep that order. A widget is named by its
    // objectName or, when that is empty, by its text property.
    static QStringList attivi(TStoSQL& f) {
        QStringList r;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 f.ButtonChiudi, f.ButtonEdit, f.ButtonElimina, f.ButtonNuovo, f.ButtonEsegui,
                 f.GridSqlSto, f.LabelCodice, f.LabelTitolo, f.LabelScript, f.ButtonMemorizza,
                 f.ButtonAnnulla})
            if (w->isEnabled()) r << (w->objectName().isEmpty() ? w->property("text").toString()
                                                                  : w->objectName());
        return r;
    }

    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
    std::unique_ptr<TTabForm>& sessione = demo.sessione;
};

TEST_F(StoSQLTest, AStatementIsWrittenStoredAndRunInTheTwoModes) {
    TStoSQL f(*sessione, p);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Esecuzioni SQL - Ditta: DEMO");
    EXPECT_EQ(f.LabelNote->text(), "Note: le date nelle condizioni vanno espresse nel formato MM/GG/AAAA");
    QStringList bottoni;
    for (QPushButton* b : {f.ButtonNuovo, f.ButtonMemorizza, f.ButtonAnnulla, f.ButtonElimina,
                           f.ButtonEdit, f.ButtonEsegui, f.ButtonEseguiBlock, f.ButtonAggiorna,
                           f.ButtonChiudi, f.ButtonDelete, f.ButtonUpdate, f.ButtonAlter,
                           f.ButtonSelect})
        bottoni << b->text();
    EXPECT_EQ(bottoni, (QStringList{"Nuovo", "Memorizza", "Annulla", "Elimina", "Edit", "Esegui",
                                    "Esegui block", "Aggiorna ±", "Chiudi", "DELETE", "UPDATE",
                                    "ALTER", "SELECT"}));
    // A count of "1" in RDB$RELATIONS means the STOSQL table exists in the company database.
    EXPECT_EQ(scalare("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'STOSQL'"), "1");
    // Browse mode: the buttons, the grid, Memorizza and Annulla are enabled, and the three labels
    // are not.
    const QStringList consultazione{"Chiudi", "Edit", "Elimina", "Nuovo", "Esegui", "GridSqlSto",
                                    "Memorizza", "Annulla"};
    EXPECT_EQ(attivi(f), consultazione);
    EXPECT_TRUE(f.MemoSql->isReadOnly());
    EXPECT_FALSE(f.PanelWizard->isVisible());

    // Nuovo gives code 1 on the empty archive. While the row is in edit, Aggiorna carries tag 1;
    // after storing, it carries 0.
    f.ButtonNuovo->click();
    EXPECT_EQ(f.EditCodice->text(), "1");
    EXPECT_EQ(attivi(f), (QStringList{"Codice", "Titolo", "Script SQL", "Memorizza", "Annulla"}));
    EXPECT_EQ(f.ButtonAggiorna->property("tag").toInt(), 1);
    EXPECT_FALSE(f.MemoSql->isReadOnly());
    f.EditTitolo->setText("Tutto");
    f.MemoSql->setPlainText("select *\nfrom clienti");
    f.close();  // refused while the row is in edit
    EXPECT_EQ(p.messages(), QStringList{"warning: Si prega di salvare o annullare le modifiche prima "
                                        "di chiudere la finestra"});
    f.ButtonMemorizza->click();
    EXPECT_EQ(attivi(f), consultazione);
    EXPECT_EQ(f.ButtonAggiorna->property("tag").toInt(), 0);
    EXPECT_EQ(f.GridSqlSto->rowCount(), 1);
    EXPECT_EQ(f.GridSqlSto->item(0, 1)->text(), "Tutto");
    // The memo used "\n", but the archive holds "\r\n": "select *\nfrom clienti" is stored as
    // "select *\r\nfrom clienti".
    EXPECT_EQ(testoArchiviato(), "select *\r\nfrom clienti");

    // A select goes to the result window.
    int righe = -1;
    // The hook replaces the result window, so the select's dataset is opened and counted here.
    // righe starts at -1, so a hook that never ran stays at -1.
    f.MostraRisultato = [&](fb::Dataset& ds) {
        ds.open();
        ds.fetchAll();
        righe = ds.recordCount();
    };
    p.clearTranscript();
    f.ButtonEsegui->click();
    EXPECT_EQ(righe, 1);
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();

    // Any other statement runs and is committed.
    f.ButtonEdit->click();
    f.MemoSql->setPlainText("delete from clienti");
    f.ButtonMemorizza->click();
    f.ButtonEsegui->click();
    EXPECT_EQ(p.messages(), QStringList{"info: Script SQL eseguito correttamente"});
    EXPECT_EQ(scalare("SELECT COUNT(*) FROM CLIENTI"), "0");
    EXPECT_TRUE(f.isVisible());
    f.close();
    EXPECT_FALSE(f.isVisible());
}

// A template is written from the wizard: the table is asked for, and the row only enters the
// archive after an Edit and a Memorizza.
TEST_F(StoSQLTest, ATemplateIsWrittenOnTheChosenTable) {
    TStoSQL f(*sessione, p);
    f.show();
    f.ButtonUpdate->click();
    EXPECT_TRUE(f.PanelWizard->isVisible());
    EXPECT_EQ(f.GroupScelte->title(), "Update");
    EXPECT_TRUE(f.Scelte[0]->isChecked());
    EXPECT_EQ(f.Scelte[1]->text(), "Aggiorna Alcune Righe");
    EXPECT_FALSE(f.Scelte[2]->isVisible());
    f.ButtonAnnullaWizard->click();
    EXPECT_FALSE(f.PanelWizard->isVisible());

    f.ButtonSelect->click();
    f.Scelte[1]->setChecked(true);
    // This queues the table name for the chooseTable prompt. The transcript records that prompt
    // with an empty caption.
    p.table("CLIENTI");
    f.ButtonAvanti->click();
    EXPECT_FALSE(f.PanelWizard->isVisible());
    EXPECT_EQ(f.MemoSql->toPlainText(), "SELECT * FROM CLIENTI\nWHERE <Condizione>");
    // The row is in edit, the buttons stay in browse mode.
    EXPECT_FALSE(f.GridSqlSto->isEnabled());
    EXPECT_TRUE(f.ButtonEdit->isEnabled());
    // After the wizard, Memorizza finds nothing to save and Esegui asks for a stored statement
    // first. Only Edit followed by Memorizza writes the template, with "\r\n" line ends.
    f.ButtonMemorizza->click();
    f.ButtonEsegui->click();
    EXPECT_EQ(p.messages(), (QStringList{"chooseTable: ", "warning: Non ci sono modifiche da salvare",
                                         "warning: Si prega di memorizzare le modifiche prima"}));
    f.ButtonEdit->click();
    f.ButtonMemorizza->click();
    EXPECT_EQ(testoArchiviato(), "SELECT * FROM CLIENTI\r\nWHERE <Condizione>");
}

}  // namespace
