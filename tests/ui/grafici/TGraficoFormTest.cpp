// The chart window offscreen: its captions, the normal and selection states, the field
// rules as the window shows them, the two check messages, the chart's own window and
// its PDF; and the query window's "&Grafico" on a real result, whose current row stays.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "../../report/ReportTestSupport.h"
#include "../common/UiTestApp.h"
#include "core/common/MemTable.h"
#include "core/grafici/SorgenteGraficoMemTable.h"
#include "core/grafici/StileGrafico.h"
#include "fb/Table.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "ui/grafici/GraficoQt.h"
#include "ui/grafici/TGraficoForm.h"
#include "ui/grafici/TStampaGraficoForm.h"
#include "ui/query/RisultatoModel.h"
#include "ui/query/TIBLQueryForm.h"

using namespace qg;

namespace {

// Picks an item of a combo box as a person does.
void scegli(QComboBox* c, const QString& voce) {
    // findText returns -1 for a missing item. The ASSERT only returns from this helper, so the
    // calling test goes on after the failure.
    const int i = c->findText(voce);
    ASSERT_GE(i, 0) << voce.toStdString();
    c->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt emits only on user interaction, so it is
    // emitted here to reach the form's handlers.
    emit c->activated(i);
}

QStringList voci(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

QStringList voci(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

// Five fields over twelve rows, with row i holding i, i*10.0 and i*0.5. Only the four non-memo
// fields are offered as axes.
class GraficoFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        r.addField("CLIENTE", QMetaType::fromType<QString>(), 30);
        r.addField("QTA", QMetaType::fromType<int>());
        r.addField("IMPORTO", QMetaType::fromType<double>());
        r.addField("PESO", QMetaType::fromType<double>());
        r.addField("NOTE", QMetaType::fromType<QString>());  // a memo: no axis
        // Cliente 1 to Cliente 12 give twelve categories. Every row has a value in each numeric
        // field.
        for (int i = 1; i <= 12; ++i)
            r.appendRow({QStringLiteral("Cliente %1").arg(i), i, i * 10.0, i * 0.5, QString()});
    }
    MemTable r;
    test::ScriptedPrompter p;
};

TEST_F(GraficoFormTest, NormalAndSelectionStatesFollowTheFieldRules) {
    SorgenteGraficoMemTable s(r);
    QWidget query;
    // The form takes its font from the parent it is given, as the point size check shows.
    QFont font = query.font();
    font.setPointSize(13);
    query.setFont(font);
    TGraficoForm f(&query, s, p);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Elaborazione grafici");
    EXPECT_EQ(f.font().pointSize(), 13);
    EXPECT_EQ(voci(f.ComboCampoX), QStringList({"CLIENTE", "QTA", "IMPORTO", "PESO"}));
    // Y offers nothing until an x field is chosen.
    EXPECT_EQ(f.ComboCampoY->count(), 0);
    EXPECT_FALSE(f.ListaCampiAggiunti->isEnabled());
    EXPECT_TRUE(f.GroupTipoXY->isEnabled());
    EXPECT_FALSE(f.GroupTipoXYZ->isEnabled());
    EXPECT_EQ(f.GroupTipoXY->title(), "Tipo grafico (valori x/y)");
    EXPECT_EQ(f.GroupTipoXYZ->title(), "Tipo grafico (valori x/y/z)");
    EXPECT_EQ(f.Orientamento->checkedId(), 0);
    EXPECT_EQ(f.Ordinamento->checkedId(), 0);
    EXPECT_EQ(f.TipoXYZ->buttons().size(), 11);
    for (QPushButton* b :
         {f.ButtonCampiAggiunti, f.ButtonTitolo, f.ButtonDescrizioneX, f.ButtonDescrizioneY,
          f.ButtonDescrizioneZ, f.ButtonVisualizza, f.ButtonChiudi})
        EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
    EXPECT_EQ(f.ButtonDescrizioneZ->text(), "Descrizione asse &z");
    EXPECT_EQ(f.ButtonChiudi->text(), "Ch&iudi");
    // The caption buttons move the focus to their box.
    f.ButtonDescrizioneY->click();
    EXPECT_EQ(f.focusWidget(), f.EditDescrizioneY);

    // Nothing chosen yet: both refusals.
    f.ButtonCampiAggiunti->click();
    f.ButtonVisualizza->click();
    // With no x and y chosen, adding fields and showing the chart are both refused, in that order,
    // with one warning each through the prompter.
    EXPECT_EQ(p.messages(),
              QStringList({"warning: " + kImpostareCampiXY, "warning: " + kDatiNonSufficienti}));

    scegli(f.ComboCampoX, "QTA");
    // Y lists the numeric fields other than the x one. With QTA as x, CLIENTE is left out as text
    // and QTA as the x field; with CLIENTE as x, all three numeric fields show. The x caption
    // follows the chosen field.
    EXPECT_EQ(voci(f.ComboCampoY), QStringList({"IMPORTO", "PESO"}));
    EXPECT_EQ(f.EditDescrizioneX->text(), "QTA");
    scegli(f.ComboCampoX, "CLIENTE");
    EXPECT_EQ(voci(f.ComboCampoY), QStringList({"QTA", "IMPORTO", "PESO"}));
    scegli(f.ComboCampoY, "IMPORTO");
    EXPECT_EQ(f.EditDescrizioneY->text(), "IMPORTO");

    // The selection state: only the fields and the choice show.
    f.ButtonCampiAggiunti->click();
    EXPECT_TRUE(f.inSelezione());
    EXPECT_FALSE(f.ComboCampoY->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{f.EditTitolo, f.GroupTipoXY, f.GroupTipoXYZ,
                                                      f.GroupOrientamento, f.GroupOrdinamento,
                                                      f.ButtonVisualizza, f.ButtonChiudi})
        EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(f.ListaSelezione->isVisible());
    // The choice offers the numeric fields not already used: IMPORTO is y and CLIENTE is x, so QTA
    // and PESO remain.
    EXPECT_EQ(voci(f.ListaSelezione), QStringList({"QTA", "PESO"}));
    // "Cancel" changes nothing.
    f.ListaSelezione->item(0)->setSelected(true);
    f.ButtonCancel->click();
    EXPECT_FALSE(f.inSelezione());
    EXPECT_TRUE(f.ComboCampoY->isEnabled());
    EXPECT_EQ(f.ListaCampiAggiunti->count(), 0);
    // "OK" with both: only the x/y/z types.
    f.TipoXY->button(1)->click();
    // An x/y type was checked just before, so the OK below can be seen to clear it (checkedId -1).
    f.ButtonCampiAggiunti->click();
    f.ListaSelezione->item(0)->setSelected(true);
    f.ListaSelezione->item(1)->setSelected(true);
    f.ButtonOK->click();
    EXPECT_EQ(voci(f.ListaCampiAggiunti), QStringList({"QTA", "PESO"}));
    EXPECT_FALSE(f.GroupTipoXY->isEnabled());
    EXPECT_EQ(f.TipoXY->checkedId(), -1);
    EXPECT_TRUE(f.GroupTipoXYZ->isEnabled());
    // Clears what was recorded, so only the next warning is compared.
    p.clearTranscript();
    f.ButtonVisualizza->click();
    EXPECT_EQ(p.messages(), QStringList{"warning: " + kSelezionareTipoGrafico});

    // "In pila", "Verticale", "Originale": three passes, a window of the chart.
    f.TipoXYZ->button(2)->click();
    f.Orientamento->button(1)->click();
    f.Ordinamento->button(1)->click();
    f.EditTitolo->setText("Vendite d'estate");
    TStampaGraficoForm* g = f.Visualizza();
    ASSERT_NE(g, nullptr);
    // Three series (IMPORTO plus the two added fields) over twelve rows give 36 rows. Row 12 opens
    // the second series' block, and its description starts with the row's position.
    EXPECT_EQ(f.graftmp().rowCount(), 3 * 12);
    EXPECT_EQ(f.graftmp().value(12, TabellaGrafico::kDescrizione1).toString(), "01.Cliente 1");
    EXPECT_EQ(g->windowTitle(), "STAMPA GRAFICO");
    EXPECT_EQ(g->geometry(), QRect(80, 100, 550, 350));
    // The chart window is a child of the form at a fixed geometry. Its style key comes from the
    // x/y/z type and the vertical orientation chosen above.
    EXPECT_EQ(g->parent(), &f);
    EXPECT_EQ(g->grafico().stile().chiave, "QGr13VP.RPT");
    EXPECT_EQ(g->grafico().title(), "Vendite d'estate");
    // The y field comes first, then the added fields in list order.
    EXPECT_EQ(g->grafico().dati().serie, QStringList({"IMPORTO", "QTA", "PESO"}));

    // Another x field drops the additional ones and opens the x/y types again.
    scegli(f.ComboCampoX, "QTA");
    EXPECT_EQ(f.ListaCampiAggiunti->count(), 0);
    EXPECT_TRUE(f.GroupTipoXY->isEnabled());
    EXPECT_FALSE(f.GroupTipoXYZ->isEnabled());
    EXPECT_EQ(f.ComboCampoY->currentIndex(), -1);
    // The chart shown keeps its data.
    EXPECT_EQ(g->grafico().dati().categorie.size(), 12);
}

TEST_F(GraficoFormTest, TheChartsWindowWritesItsPdf) {
    SorgenteGraficoMemTable s(r);
    TGraficoForm f(nullptr, s, p);
    scegli(f.ComboCampoX, "CLIENTE");
    scegli(f.ComboCampoY, "QTA");
    f.TipoXY->button(3)->click();  // "A barre"
    // With the x caption cleared, the PDF has no "Asse X" line.
    f.EditDescrizioneX->clear();
    TStampaGraficoForm* g = f.Visualizza();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ButtonStampa->text(), "Stampa");
    qgtest::TempDir dir;
    const QString pdf = QString::fromStdString(dir.file("grafico.pdf"));
    // The prompter answers the save-file question with this path. Its record shows the question
    // was asked once.
    p.path(pdf);
    g->ButtonPdf->click();
    EXPECT_EQ(p.messages(), QStringList{"chooseSaveFile: Salva PDF"});
    const QStringList pagine = qgtest::testoPdf(pdf);
    ASSERT_EQ(pagine.size(), 1);
    // The empty title prints as "Senza titolo".
    EXPECT_TRUE(pagine[0].contains("Senza titolo"));
    EXPECT_TRUE(pagine[0].contains("Asse Y: QTA"));
    EXPECT_FALSE(pagine[0].contains("Asse X"));
}

TEST(GraficoQuery, TheResultsChartLeavesTheCurrentRowWhereItWas) {
    qgtest::uiApp();
    qgtest::TempDatabase t;
    t.exec(
        "CREATE TABLE VENDITE (MESE DATE, IMPORTO NUMERIC(15,2), PEZZI BIGINT);\n"
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 300) DO BEGIN INSERT INTO "
        "VENDITE VALUES (DATEADD(MOD(:I, 12) MONTH TO DATE '2024-01-01'), :I * 1.5, :I); "
        "I = I + 1; END END\n");
    fb::Transaction tr(t.db());
    tr.start();
    fb::Table tab(t.db(), tr);
    tab.setTableName("VENDITE");
    tab.open();
    AperturaQuery a;
    a.utente = 1;
    a.nomeProgetto = QStringLiteral("DEMO");
    a.directory = t.dir().path().c_str();
    test::ScriptedPrompter p;
    TIBLQueryForm q(t.db(), tab, a, p);
    q.show();
    ASSERT_TRUE(q.EseguiQuery());
    QPushButton* grafico = q.pulsante(QStringLiteral("&Grafico"));
    ASSERT_NE(grafico, nullptr);
    EXPECT_TRUE(grafico->isEnabled());
    // The current row is moved to 42 so that its position can be checked after the chart window
    // closes.
    q.grigliaRisultato()->setCurrentIndex(q.modelloRisultato()->index(42, 1));

    bool aperta = false;
    // Registered before the click, because the click opens the modal form and returns only once
    // ButtonChiudi in this callback closes it.
    qgtest::whenModal<TGraficoForm>([&](TGraficoForm* f) {
        aperta = true;
        EXPECT_EQ(voci(f->ComboCampoX), QStringList({"MESE", "IMPORTO", "PEZZI"}));
        scegli(f->ComboCampoX, "MESE");
        EXPECT_EQ(voci(f->ComboCampoY), QStringList({"IMPORTO", "PEZZI"}));
        scegli(f->ComboCampoY, "PEZZI");
        f->TipoXY->button(0)->click();
        TStampaGraficoForm* g = f->Visualizza();
        EXPECT_NE(g, nullptr);
        // "Ordina": twelve months in date order, every row summed.
        if (g) {
            EXPECT_EQ(g->grafico().dati().categorie.size(), 12);
            EXPECT_EQ(g->grafico().dati().categorie.first(), "01/01/2024");
            // PEZZI sums to 1+2+...+300 = 300*301/2 = 45150, so every one of the 300 rows reached
            // the chart.
            EXPECT_EQ(g->grafico().dati().totale(0), 300.0 * 301 / 2);
        }
        f->ButtonChiudi->click();
    });
    grafico->click();
    EXPECT_TRUE(aperta);
    // Reading the whole result for the chart leaves the grid's current row and row count as they
    // were.
    EXPECT_EQ(q.grigliaRisultato()->currentIndex().row(), 42);
    EXPECT_EQ(q.modelloRisultato()->rowCount(), 300);
    // Any prompt here would be unexpected. The join prints them if one appears.
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join('\n').toStdString();
}

}  // namespace
