// The maintenance utilities' windows on a real company database: the query result with
// "Elabora Query" handing its support table to a second session, the generator dialog,
// the special maintenance and the temporary tables removal.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "ui/grid/TVKSGrid.h"
#include "ui/maintenance/TCancellaTabelleTmpForm.h"
#include "ui/maintenance/TManutSpecialiForm.h"
#include "ui/maintenance/TSelectRisForm.h"
#include "ui/maintenance/TSettaValoreGenForm.h"

using namespace qg;
using Answer = qg::Prompter::Answer;

namespace {

class FormManutenzioneTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        // ASSERT in SetUp stops the test before any SQL runs if the demo session did not connect.
        ASSERT_TRUE(demo.connessa);
        // The doubled quote stores l'ultimo, and the NULL name is there for the COALESCE in the
        // first test; TMP_A and TMP_B are the two tables the removal window is expected to count.
        for (const char* sql :
             {"CREATE TABLE ORDINI (ID INTEGER, NOME VARCHAR(20))", "CREATE GENERATOR G",
              "CREATE TABLE TMP_A (ID INTEGER)", "CREATE TABLE TMP_B (ID INTEGER)",
              "INSERT INTO ORDINI VALUES (42, 'l''ultimo')", "INSERT INTO ORDINI VALUES (7, NULL)"})
            esegui(sql);
        // Clearing here leaves in the transcript only the messages the test body produces.
        p.clearTranscript();
    }
    // Runs one statement on the session's own transaction and commits it at once, so later
    // statements and other transactions see its effect.
    void esegui(const std::string& sql) {
        fb::Statement st(db(), sessione->IBTransaction1());
        st.setSql(sql);
        st.execute();
        sessione->IBTransaction1().commit();
    }
    // Reads the first column of the first row through a short-lived transaction on the given
    // database; no row and a NULL both give an empty string, so callers cannot tell them apart.
    static std::string scalare(fb::Database& d, const std::string& sql) {
        fb::Transaction tr(d);
        fb::Statement st(d, tr);
        st.setSql(sql);
        st.execute();
        return st.eof() || st.field(0).isNull() ? std::string() : st.field(0).asString();
    }
    fb::Database& db() { return sessione->IBDatabase1(); }

    // p is declared before demo because members are built in declaration order and demo takes p at
    // construction.
    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
    // A reference to the session owned by demo; it is valid only while demo lives.
    std::unique_ptr<TTabForm>& sessione = demo.sessione;
};

TEST_F(FormManutenzioneTest, ElaboraQueryHandsTheSupportTableToASecondSession) {
    // The dataset reads through its own transaction, committed only after the form has closed.
    fb::Transaction tr(db());
    fb::Dataset ds(db(), tr);
    ds.setSql("SELECT * FROM ORDINI ORDER BY ID");
    TSelectRisForm f(*sessione, ds, p);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Risultato della query di tipo SELECT ...");
    EXPECT_EQ(f.ButtonElabora->text(), "Elabora Query");
    EXPECT_EQ(f.ButtonChiudi->text(), "Chiudi");
    QAbstractItemModel* m = f.Grid->model();
    while (m->canFetchMore({})) m->fetchMore({});
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "NOME");

    QString ricevuta;
    std::string righe, stessaConnessione;
    // Replaces opening the generation window: the callback gets the second session and the support
    // table name, and reads the table while it still exists.
    f.ApriGenerazione = [&](TTabForm& seconda, const QString& tabella) {
        ricevuta = tabella;
        righe = scalare(seconda.IBDatabase1(),
                        "SELECT LIST(ID || ':' || COALESCE(NOME, '-')) FROM " + tabella.toStdString());
        // Builds the name that the second session's own connection would give; the check below
        // expects the received table to carry a different one.
        stessaConnessione =
            scalare(seconda.IBDatabase1(), "SELECT 'TMP_RIS_' || CURRENT_CONNECTION FROM RDB$DATABASE");
    };
    f.ButtonElabora->click();
    EXPECT_TRUE(ricevuta.startsWith("TMP_RIS_")) << ricevuta.toStdString();
    // Both rows are expected in the copy, with the NULL name turned into "-" by COALESCE.
    EXPECT_EQ(righe, "7:-,42:l'ultimo");
    EXPECT_NE(stessaConnessione, ricevuta.toStdString());  // another attachment
    // Once the click returns, the support table is expected to be gone from the main database's
    // RDB$RELATIONS.
    EXPECT_EQ(scalare(db(), "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" +
                                ricevuta.toStdString() + "'"),
              "0");
    // A clean run is expected to show no message; on failure the joined messages are printed.
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();
    f.close();
    tr.commit();
}

TEST_F(FormManutenzioneTest, TheGeneratorDialogProposesAndSetsAValue) {
    TSettaValoreGenForm f(*sessione, p);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Setta valore generatore");
    EXPECT_EQ(f.ButtonRicava->text(), "&Ricava");
    EXPECT_EQ(f.ButtonSetta->text(), "&Setta valore");
    EXPECT_EQ(f.ButtonChiudi->text(), "&Chiudi");
    // Setta and Ricava start disabled; the current value box is only for display.
    EXPECT_FALSE(f.ButtonSetta->isEnabled());
    EXPECT_FALSE(f.ButtonRicava->isEnabled());
    EXPECT_TRUE(f.EditValoreCorrente->isReadOnly());

    // Choosing G fills its current value, 0 for a fresh generator, and enables Setta.
    f.ComboGeneratore->setCurrentIndex(f.ComboGeneratore->findText("G"));
    EXPECT_EQ(f.EditValoreCorrente->text(), "0");
    EXPECT_TRUE(f.ButtonSetta->isEnabled());
    // Choosing ORDINI is expected to fill the field combo with ID.
    f.ComboTabella->setCurrentIndex(f.ComboTabella->findText("ORDINI"));
    EXPECT_EQ(f.ComboCampo->currentText(), "ID");
    // Ricava is expected to propose 42, the larger of the two IDs in ORDINI.
    f.ButtonRicava->click();
    EXPECT_EQ(f.EditNuovoValore->text(), "42");
    // The Yes is queued before the click, for the confirmation that Setta asks.
    p.answer(Answer::Yes);
    f.ButtonSetta->click();
    EXPECT_EQ(f.EditValoreCorrente->text(), "42");
    // Reading GEN_ID(G, 0) through a separate transaction shows that the value reached the
    // database, not only the edit box.
    EXPECT_EQ(scalare(db(), "SELECT GEN_ID(G, 0) FROM RDB$DATABASE"), "42");
    EXPECT_EQ(p.messages().last(), "info: Valore settato");
}

TEST_F(FormManutenzioneTest, SpecialMaintenanceAndTemporaryTablesWindows) {
    {
        // Scoped so that this form is destroyed before the removal window is built; only its
        // captions are checked.
        TManutSpecialiForm f(*sessione, p);
        EXPECT_EQ(f.windowTitle(), "Manutenzioni Speciali Ditta: DEMO");
        EXPECT_EQ(f.ButtonConversione->text(), "Conversione STOASP1 per gestire nomi campi 25+ car.");
        EXPECT_EQ(f.ButtonChiudi->text(), "&Chiudi");
    }
    TCancellaTabelleTmpForm f(*sessione, p);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Cancellazione tabelle TMP - Ditta: DEMO");
    // 2 counts TMP_A and TMP_B, made in SetUp.
    EXPECT_EQ(f.LabelTotale->text(), "2");
    EXPECT_FALSE(f.GroupAvanzamento->isVisible());
    // Ferma with nothing running only reports that, which is the first expected message.
    f.ButtonFerma->click();
    // Answers the start question that Procedi asks.
    p.answer(Answer::Yes);
    f.ButtonProcedi->click();
    EXPECT_EQ(p.messages(), (QStringList{"info: Nessuna elaborazione in corso",
                                         "question: Avviare l'elaborazione?",
                                         "info: Elaborazione completata"}));
    // Both counters are expected to read 0 once the tables are removed.
    EXPECT_EQ(f.LabelTotale->text(), "0");
    EXPECT_EQ(f.LabelNumero->text(), "0");
    // The progress group is expected to be hidden again when the run ends.
    EXPECT_FALSE(f.GroupAvanzamento->isVisible());
    f.close();
    EXPECT_FALSE(f.isVisible());
}

}  // namespace
