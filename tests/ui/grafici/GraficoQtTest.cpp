// Charts drawn with Qt Charts and printed through the report layer: a chart handed to
// the PDF output gives one page whose text holds its title and axis titles; every
// style draws.
#include <gtest/gtest.h>

#include <QBarCategoryAxis>
#include <QChartView>
#include <QPicture>
#include <QPieSeries>
#include <cmath>

#include "../../report/ReportTestSupport.h"
#include "../common/UiTestApp.h"
#include "core/grafici/DatiGrafico.h"
#include "core/grafici/StileGrafico.h"
#include "core/grafici/TitoliGrafico.h"
#include "report/StampaDisegno.h"
#include "report/UscitaPdf.h"
#include "support/TempDatabase.h"
#include "ui/grafici/GraficoQt.h"

using namespace qg;

namespace {

// Two series over three categories. The first series totals 350 (120+80+150) and the second 15
// (10+5+0), which the pie test below relies on.
DatiGrafico dati() {
    DatiGrafico d;
    d.categorie = {"Gennaio", "Febbraio", "Marzo"};
    d.serie = {"VENDITE", "RESI"};
    d.valori = {{120, 80, 150}, {10, 5, 0}};
    return d;
}

TEST(GraficoQt, APrintedChartIsOnePageWithItsTitles) {
    qgtest::uiApp();
    qgtest::TempDir dir;
    const QString pdf = QString::fromStdString(dir.file("grafico.pdf"));
    const TitoliGrafico titoli =
        TitoliGrafico::da("Vendite dell'anno", "Mese", "Importo", "Causale");
    // The assert stops the test before the dereference below when the key gives no style.
    const auto stile = StileGrafico::daChiave("QGr11N.RPT");
    ASSERT_TRUE(stile);
    GraficoQt g(dati(), *stile, titoli);
    UscitaPdf uscita(pdf);
    // The chart is recorded into a QPicture at 1000 by 640 apart from g. g only supplies the
    // caption lines through testi().
    const QPicture figura = GraficoQt::registra(dati(), *stile, titoli, QSize(1000, 640));
    ASSERT_TRUE(stampaDisegno(uscita, figura, "STAMPA GRAFICO", g.testi()));
    EXPECT_EQ(uscita.errore(), "");
    const QStringList pagine = qgtest::testoPdf(pdf);
    ASSERT_EQ(pagine.size(), 1);
    // The axis captions carry the "Asse X/Y/Z: " prefix before the titles given. The page's lines
    // checked below hold only the captions, so the month and series names reach the PDF through
    // the recorded drawing.
    for (const char* t : {"Vendite dell'anno", "Asse X: Mese", "Asse Y: Importo", "Asse Z: Causale",
                          "Febbraio", "VENDITE"})
        EXPECT_TRUE(pagine[0].contains(QString::fromUtf8(t))) << t << "\n"
                                                              << pagine[0].toStdString();
    // The page's lines are exactly the title and the three axis captions, in this order.
    EXPECT_EQ(
        uscita.ultimoDocumento().pagine[0].righe,
        QStringList({"Vendite dell'anno", "Asse X: Mese", "Asse Y: Importo", "Asse Z: Causale"}));
}

TEST(GraficoQt, EveryStyleDrawsItsSeriesOnItsAxes) {
    qgtest::uiApp();
    struct Caso {
        const char* chiave;
        int serie;                  // series the chart holds
        bool categorieInVerticale;  // no axes at all for pies
    };
    const Caso casi[] = {
        {"QGr01N.RPT", 1, false},  {"QGr01VN.RPT", 1, true},  {"QGr03L.RPT", 2, false},
        {"QGr03VL.RPT", 2, true},  {"QGr04B3.RPT", 1, true},  {"QGr13P.RPT", 1, false},
        {"QGr15VP.RPT", 1, true},  {"QGr18A.RPT", 2, false},  {"QGr18VA.RPT", 2, true},
        {"QGr20TF.RPT", 2, false}, {"QGr21TP.RPT", 2, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.chiave);
        const auto stile = StileGrafico::daChiave(c.chiave);
        ASSERT_TRUE(stile);
        GraficoQt g(dati(), *stile, TitoliGrafico::da("", "Mese", "Importo", ""));
        // Some styles hold one series although the data has two, so the expected count follows the
        // style, not the data.
        EXPECT_EQ(g.series().size(), c.serie);
        // An empty title is replaced with this caption.
        EXPECT_EQ(g.title(), "Senza titolo");
        if (stile->torta()) {
            EXPECT_TRUE(g.axes().isEmpty());
            continue;
        }
        const auto verticali = g.axes(Qt::Vertical);
        ASSERT_EQ(verticali.size(), 1);
        // Horizontal styles put the categories on the vertical axis. value(0) gives a null pointer
        // when there is no horizontal axis, so the assert below fails instead of crashing.
        auto* categorie = qobject_cast<QBarCategoryAxis*>(
            c.categorieInVerticale ? verticali[0] : g.axes(Qt::Horizontal).value(0));
        ASSERT_NE(categorie, nullptr);
        EXPECT_EQ(categorie->categories(), dati().categorie);
        EXPECT_EQ(categorie->titleText(), "Asse X: Mese");
    }
}

TEST(GraficoQt, AnEmptyResultDrawsAnEmptyChartInEveryStyle) {
    qgtest::uiApp();
    // Every type index of both groups, each in orientation 0 and 1, goes through the key that
    // chiavePer builds.
    for (GruppoGrafico gruppo : {GruppoGrafico::XY, GruppoGrafico::XYZ})
        for (int i = 0; i < StileGrafico::tipi(gruppo).size(); ++i)
            for (int o : {0, 1}) {
                const auto stile = StileGrafico::daChiave(StileGrafico::chiavePer(gruppo, i, o));
                ASSERT_TRUE(stile);
                const QPicture figura = GraficoQt::registra(
                    DatiGrafico{}, *stile, TitoliGrafico::da("", "", "", ""), QSize(400, 300));
                // With no categories or series, the picture still covers the whole 400 by 300 area
                // requested.
                EXPECT_EQ(figura.boundingRect(), QRect(0, 0, 400, 300))
                    << stile->chiave.toStdString();
            }
}

TEST(GraficoQt, ProportionalPiesTakeAnAreaAsLargeAsTheirTotal) {
    qgtest::uiApp();
    for (const char* chiave : {"QGr20TF.RPT", "QGr21TP.RPT"}) {
        GraficoQt g(dati(), *StileGrafico::daChiave(chiave), TitoliGrafico::da("", "", "", ""));
        // Pie sizes are set only once the chart is laid out. So the chart is put in a view, shown
        // offscreen and given a turn of the event loop.
        g.resize(800, 500);
        QChartView vista(&g);
        vista.setAttribute(Qt::WA_DontShowOnScreen);
        vista.resize(800, 500);
        vista.show();
        QCoreApplication::processEvents();
        const auto* vendite = qobject_cast<QPieSeries*>(g.series()[0]);
        const auto* resi = qobject_cast<QPieSeries*>(g.series()[1]);
        ASSERT_GT(vendite->pieSize(), 0);
        // 350 against 15.
        const double atteso = QString(chiave) == "QGr21TP.RPT" ? std::sqrt(15.0 / 350.0) : 1.0;
        EXPECT_NEAR(resi->pieSize() / vendite->pieSize(), atteso, 1e-6) << chiave;
        // A QChartView owns the chart it holds when it is destroyed. A heap chart is swapped in so
        // that the view does not delete g, which lives on the stack.
        vista.setChart(new QChart);  // the chart is the test's
    }
}

}  // namespace
