// "Import Tabelle" offscreen: captions, marking and associating fields, an import, a
// set stored and recalled through "Storico associazioni import".
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "ui/impexp/TImpTabForm.h"
#include "ui/impexp/TStoAssImpForm.h"

using namespace qg;
using Answer = qg::Prompter::Answer;

namespace {

// Polls like the conversion test's helper, 5 ms apart and 200 tries, but only for the history
// window, and on giving up it only records the failure.
void quandoStorico(QObject* contesto, std::function<void(TStoAssImpForm*)> f, int tentativi = 200) {
    QTimer::singleShot(5, contesto, [=] {
        if (auto* w = qobject_cast<TStoAssImpForm*>(QApplication::activeModalWidget()))
            f(w);
        else if (tentativi > 0)
            quandoStorico(contesto, f, tentativi - 1);
        else
            ADD_FAILURE() << "no history window";
    });
}

class ImpTabFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        ASSERT_TRUE(demo.connessa);
        // O holds one row with T = 'abcdefgh'; D has two VARCHAR(4) columns, A and B, to take the
        // two halves of T.
        for (const char* sql : {"CREATE TABLE O (ID INTEGER, T VARCHAR(20))",
                                "CREATE TABLE D (ID INTEGER, A VARCHAR(4), B VARCHAR(4))",
                                "INSERT INTO O VALUES (1, 'abcdefgh')"})
            esegui(sql);
        p.clearTranscript();
    }
    void esegui(const std::string& sql) {
        fb::Database& db = demo.sessione->IBDatabase1();
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql(sql);
        st.execute();
        tr.commit();
    }
    // Returns the first column of the first row as text, or an empty string when there is no row
    // or the value is null; the read transaction is never committed.
    std::string scalare(const std::string& sql) {
        fb::Database& db = demo.sessione->IBDatabase1();
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql(sql);
        st.execute();
        return st.eof() || st.field(0).isNull() ? std::string() : st.field(0).asString();
    }

    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
};

TEST_F(ImpTabFormTest, AssociatesImportsStoresAndRecalls) {
    TImpTabForm f(nullptr, *demo.sessione, p);
    EXPECT_EQ(f.windowTitle(), "Import Tabelle - Ditta: " + demo.sessione->NomeProgetto);
    EXPECT_EQ(f.CheckBoxDestinazione2->text(), "Includi Nell'Associazione Destinazione 2");
    for (auto [b, testo] : {std::pair{f.ButtonAssocia, "Associa"}, {f.ButtonClear, "Clear"},
                            {f.ButtonImporta, "Importa"}, {f.ButtonSalva, "Salva in Sto."},
                            {f.ButtonConsulta, "Consulta Sto."}, {f.ButtonChiudi, "Chiudi"}})
        EXPECT_EQ(b->text(), testo);
    // Building the window is expected to leave both history tables in the database, so the count
    // of the two names must be "2".
    EXPECT_EQ(scalare("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME"
                      " IN ('STOASSIMPT', 'STOASSIMPR')"),
              "2");

    // Associating before both tables are chosen only shows an info message.
    f.ButtonAssocia->click();
    EXPECT_EQ(p.messages(), QStringList{"info: Non sono state selezionate le 2 tabelle"});
    p.clearTranscript();
    // The queued table answers, "O" then "D", are consumed by the origin click and then the
    // destination click.
    p.table("O").table("D");
    f.ButtonOrigine->click();
    f.ButtonDestinazione->click();
    EXPECT_EQ(f.LabelOrigine->text(), "O");
    // Three rows: D's columns ID, A and B.
    EXPECT_EQ(f.GridDestinazione2->rowCount(), 3);
    f.ButtonAssocia->click();  // ID -> ID
    // Row 1 of the origin is T, row 1 of the destination is A, and row 2 of the second destination
    // is B.
    f.Segna(f.GridOrigine, 1);
    f.Segna(f.GridDestinazione, 1);
    f.Segna(f.GridDestinazione2, 2);
    // Marking puts "1" in column 2 of the marked row and leaves the other rows empty.
    EXPECT_EQ(f.GridDestinazione->item(1, 2)->text(), "1");
    EXPECT_EQ(f.GridDestinazione->item(0, 2)->text(), "");
    // The second destination joins the association only while this box is checked.
    f.CheckBoxDestinazione2->setChecked(true);
    f.ButtonAssocia->click();  // T -> A + B
    ASSERT_EQ(f.associazioni().size(), 2u);
    EXPECT_EQ(f.GridAssociazioni->item(1, 3)->text(), "B");

    p.clearTranscript();
    p.answer(Answer::Yes);
    f.ButtonImporta->click();
    // T's eight characters are split across the two four-character columns, so ID || A || B reads
    // "1" + "abcd" + "efgh".
    EXPECT_EQ(scalare("SELECT ID || A || B FROM D"), "1abcdefgh");
    EXPECT_EQ(p.messages(), (QStringList{"question: Effettuare l'importazione?",
                                         "info: Elaborazione completata"}));

    p.clearTranscript();
    // The name given to the stored set contains an apostrophe; the history grid is expected to
    // show it with ´ in its place.
    p.text("L'anno");
    f.ButtonSalva->click();
    f.ButtonClear->click();
    EXPECT_EQ(f.GridAssociazioni->rowCount(), 0);
    // With one manual association present, the recall asks before overwriting it.
    f.ButtonAssocia->click();  // one manual association: the recall asks first

    // Scheduled before the Consulta click, which blocks while the history window is modal; Ritorna
    // brings the chosen set back.
    quandoStorico(&f, [](TStoAssImpForm* s) {
        EXPECT_EQ(s->windowTitle(), "Storico associazioni import");
        EXPECT_EQ(s->GridTestate->item(0, 1)->text(), "L´anno");
        EXPECT_EQ(s->GridRighe->rowCount(), 2);
        s->ButtonRitorna->click();
    });
    // Answers the overwrite question that the recall asks.
    p.answer(Answer::Yes);
    f.ButtonConsulta->click();
    ASSERT_EQ(f.associazioni().size(), 2u);
    EXPECT_EQ(f.associazioni()[1].campoDestinazione2, "B");
    EXPECT_EQ(f.tabellaOrigine(), "O");
    EXPECT_EQ(p.messages().last(),
              "question: Il set di associazioni scelto sovrascriverà le associazioni manuali "
              "appena composte: continuare?");
}

}  // namespace
