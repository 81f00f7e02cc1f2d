// "Comparazione Tabelle" offscreen: captions, the checks before a comparison, the
// structure check on choosing a table, field selection, and a run whose work table is
// shown and then dropped.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "fb/Statement.h"
#include "fb/Table.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "ui/compare/TCompForm.h"

using namespace qg;

namespace {

// Two scratch databases. a holds T with rows 1a, 2b, 3c, plus ROVESCIA, which has the same fields
// in the reverse order. b holds T2 with rows 2x and 4d. The transcript is cleared so that each
// test sees only its own prompts.
class TCompFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        ASSERT_TRUE(demo.connessa);
        // ROVESCIA differs from T only in field order, which is what triggers the "tracciati"
        // warning below.
        a.exec("CREATE TABLE T (ID INTEGER, NOME VARCHAR(10));\n"
               "INSERT INTO T VALUES (1, 'a');\nINSERT INTO T VALUES (2, 'b');\n"
               "INSERT INTO T VALUES (3, 'c');\n"
               "CREATE TABLE ROVESCIA (NOME VARCHAR(10), ID INTEGER);\n");
        // On the ID field alone, T and T2 share only ID 2. So the rows of T missing from T2 are 1a
        // and 3c, and the only row of T2 missing from T is 4d. These are the two results checked
        // at the end.
        b.exec("CREATE TABLE T2 (ID INTEGER, NOME VARCHAR(10));\n"
               "INSERT INTO T2 VALUES (2, 'x');\nINSERT INTO T2 VALUES (4, 'd');\n");
        p.clearTranscript();
    }
    QString pa() const { return QString::fromStdString(a.path()); }
    QString pb() const { return QString::fromStdString(b.path()); }

    // Members are built in declaration order. The prompter must come before demo, which holds a
    // reference to it.
    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
    qgtest::TempDatabase a{"WIN1252", "WIN1252"};
    qgtest::TempDatabase b{"WIN1252", "WIN1252"};
};

TEST_F(TCompFormTest, CaptionsAndTheChecksBeforeComparing) {
    TCompForm f(nullptr, *demo.sessione, p);
    EXPECT_EQ(f.windowTitle(), "Comparazione Tabelle - Ditta: " + demo.sessione->NomeProgetto);
    EXPECT_EQ(f.GroupBoxPrincipale->title(), "Archivio Principale");
    EXPECT_EQ(f.GroupBoxComparazione->title(), "Archivio Di Comparazione");
    EXPECT_EQ(f.GroupBoxOpzioni->title(), "Opzioni Di Comparazione");
    EXPECT_EQ(f.RadioComp->title(), "Trova Differenze");
    EXPECT_EQ(f.RadioPrincipale->text(), "Della Tabella Principale");
    EXPECT_EQ(f.RadioComparazione->text(), "Della Tabella Di comparazione");
    EXPECT_TRUE(f.RadioPrincipale->isChecked());
    EXPECT_EQ(f.ButtonConfronta->text(), "Confronta");
    EXPECT_EQ(f.ButtonChiudi->text(), "Chiudi");
    EXPECT_EQ(f.ButtonDatabase1->text(), "Database");
    EXPECT_EQ(f.ButtonTabella2->text(), "Tabella");
    EXPECT_EQ(f.LabelAttendere->text(), "Attendere...");
    EXPECT_TRUE(f.PanelAvanzamento->isHidden());

    // Nothing is open yet. Each of these four calls adds exactly one warning, in the order listed
    // below.
    f.ScegliTabella(true);
    f.ScegliTabella(false);
    f.Confronta();
    // A file name in a's folder that was never created, so opening it fails.
    EXPECT_FALSE(f.ApriDatabase(false, QString::fromStdString(a.dir().file("manca.fdb"))));
    EXPECT_EQ(p.messages(),
              (QStringList{"warning: E' necessario scegliere un database principale",
                           "warning: E' necessario scegliere un database di comparazione",
                           "warning: Prima di effettuare la comparazione è necessario "
                           "selezionaregli archivi e le tabelle coinvolte",
                           "warning: Errore apertura archivio"}));
    p.clearTranscript();

    // Another field order: refused, the comparison query closed.
    ASSERT_TRUE(f.ApriDatabase(true, pa()));
    // The same database is opened on both sides; only the chosen tables differ.
    ASSERT_TRUE(f.ApriDatabase(false, pa()));
    f.ImpostaTabella(true, "T");
    f.ImpostaTabella(false, "ROVESCIA");
    EXPECT_EQ(p.messages(), QStringList{"warning: I tracciati delle 2 tabelle non corrispondono"});
    // After the mismatch, the comparison side's query is closed.
    EXPECT_FALSE(f.queryAperta(false));
    p.clearTranscript();
    // With the comparison side closed, Confronta stops at the connection check instead of the
    // field check.
    f.Confronta();
    EXPECT_EQ(p.messages(), QStringList{"warning: Le tabelle non risultano connesse"});
}

TEST_F(TCompFormTest, ARunShowsTheWorkTableAndDropsIt) {
    TCompForm f(nullptr, *demo.sessione, p);
    ASSERT_TRUE(f.ApriDatabase(true, pa()));
    ASSERT_TRUE(f.ApriDatabase(false, pb()));
    f.ImpostaTabella(true, "T");
    f.ImpostaTabella(false, "T2");
    // Griglia1 shows T's three rows. GridCampi lists T's two fields, with column 0 holding the
    // number ("2" for NOME) and column 1 the name.
    EXPECT_EQ(f.Griglia1->rowCount(), 3);
    ASSERT_EQ(f.GridCampi->rowCount(), 2);
    EXPECT_EQ(f.GridCampi->item(1, 1)->text(), "NOME");
    EXPECT_EQ(f.GridCampi->item(1, 0)->text(), "2");
    f.Confronta();
    EXPECT_EQ(p.messages(),
              QStringList{"warning: Prima di effettuare la comparazione è necessario "
                          "selezionarealmeno un campo di comparazione"});
    p.clearTranscript();

    // Seleziona toggles a row, so selecting row 1 twice leaves only ID chosen.
    f.Seleziona(f.GridCampi, 0);
    f.Seleziona(f.GridCampi, 1);
    f.Seleziona(f.GridCampi, 1);  // twice: back to "0"
    EXPECT_EQ(TCompForm::scelti(f.GridCampi), QStringList{"ID"});
    // GridVuoti keeps a selection of its own, apart from GridCampi.
    f.Seleziona(f.GridVuoti, 0);
    EXPECT_EQ(TCompForm::scelti(f.GridVuoti), QStringList{"ID"});

    QString mostrata;
    std::string righe;
    // The callback receives the work table while it still exists. It reads the rows in ID order
    // into one string, so the result can be compared as text.
    f.setMostraRisultato([&](fb::Table& t) {
        mostrata = QString::fromStdString(t.tableName());
        // As the query window does: on a connection of its own, closed afterwards.
        auto c = a.attachAgain();
        fb::Statement st(*c);
        // LIST joins the rows with spaces: rows 1a and 3c give "1a 3c".
        st.setSql("SELECT LIST(ID || NOME, ' ') FROM (SELECT * FROM " + mostrata.toStdString() +
                  " ORDER BY ID)");
        st.execute();
        righe = st.field(0).asString();
    });
    f.Confronta();
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join('\n').toStdString();
    EXPECT_TRUE(mostrata.startsWith("TMP_CMP_")) << mostrata.toStdString();
    EXPECT_EQ(righe, "1a 3c");
    // Once Confronta returns, no work table is left in a's catalogue.
    EXPECT_EQ(a.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH "
                       "'TMP_CMP_'"),
              "0");

    // Reversing the direction lists T2's rows missing from T. The callback still reads from a, so
    // the work table is created there in this direction too.
    f.RadioComparazione->setChecked(true);
    f.Confronta();
    EXPECT_EQ(righe, "4d");
}

}  // namespace
