// The classification list window on a real company database: captions, the current
// row's fields, the commands reopening the list on the right row, and the grid's look
// saved under the list's situation.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "core/session/TTabForm.h"
#include "core/storico/ClassificazioniQuery.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "ui/grid/TVKSGrid.h"
#include "ui/storico/TQueryClassForm.h"

using namespace qg;
using Answer = qg::Prompter::Answer;

namespace {

class QueryClassFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        ASSERT_TRUE(demo.connessa);
        p.clearTranscript();
    }
    std::string scalare(const std::string& sql) {
        fb::Transaction tr(sessione->IBDatabase1());
        fb::Statement st(sessione->IBDatabase1(), tr);
        st.setSql(sql);
        st.execute();
        return st.eof() || st.field(0).isNull() ? std::string() : st.field(0).asString();
    }

    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
    std::unique_ptr<TTabForm>& sessione = demo.sessione;
};

TEST_F(QueryClassFormTest, CommandsReopenTheListOnTheirRowAndTheLookIsSaved) {
    {
        TQueryClassForm f(nullptr, 0, 2, *sessione, p);
        f.show();
        EXPECT_EQ(f.windowTitle(), "Classificazioni 2 - Ditta: DEMO");
        EXPECT_TRUE(f.EditCodice->isReadOnly());
        EXPECT_TRUE(f.EditDescrizione->isReadOnly());
        EXPECT_EQ(f.GridQueryClass->objectName(), "GridQueryClass");
        EXPECT_EQ(f.GridQueryClass->logica().Situazione(), sessione->SituazioneClass2);
        EXPECT_TRUE(f.GridQueryClass->logica().TabellaPiccola);
        QStringList bottoni;
        for (QPushButton* b : {f.ButtonNuovo, f.ButtonEdit, f.ButtonElimina, f.ButtonChiudi})
            bottoni << b->text();
        EXPECT_EQ(bottoni, QStringList({"Nuovo", "Edit", "Elimina", "Chiudi"}));

        // An empty list: nothing to delete.
        f.ButtonElimina->click();
        EXPECT_EQ(p.messages(), QStringList{"warning: " + kSelezionareClassificazione});

        p.clearTranscript();
        p.text("Vendite").text("Acquisti").text("Resi");
        f.ButtonNuovo->click();
        f.ButtonNuovo->click();
        f.ButtonNuovo->click();
        EXPECT_EQ(f.EditCodice->text(), "3");
        EXPECT_EQ(f.EditDescrizione->text(), "Resi");

        // Edit of the row moved to: the list on the same code.
        f.GridQueryClass->setCurrentIndex(f.GridQueryClass->model()->index(0, 0));
        EXPECT_EQ(f.EditDescrizione->text(), "Vendite");
        p.text("Vendite d'estate");
        f.ButtonEdit->click();
        EXPECT_EQ(f.EditCodice->text(), "1");
        EXPECT_EQ(f.EditDescrizione->text(), "Vendite d\u00B4estate");

        // Delete the second row: the list stays on the second place.
        f.GridQueryClass->setCurrentIndex(f.GridQueryClass->model()->index(1, 0));
        p.answer(Answer::Yes);
        f.ButtonElimina->click();
        EXPECT_EQ(f.EditCodice->text(), "3");
        EXPECT_EQ(scalare("SELECT LIST(CODICE, ',') FROM QUERYCLASS2"), "1,3");
        f.ButtonChiudi->click();
    }
    // The look of situation 2 is kept.
    EXPECT_NE(scalare("SELECT COUNT(*) FROM STOASP1 WHERE CODICESITUAZIONE = 2 AND "
                      "CODICEPROGETTO = 526 AND CODICEUTENTE = 0"),
              "0");
}

}  // namespace
