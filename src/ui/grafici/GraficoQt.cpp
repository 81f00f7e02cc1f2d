/*
 * Builds a Qt chart from the chart data, style and titles. The constructor picks one family of
 * series by the style's form: bars go through creaBarre, lines and stacked areas through
 * creaLinee, and pies through creaTorte. Bars and lines then share assi for the category axis, the
 * value axis and the value range. Pies, their names and the z text are placed by hand in dispone,
 * which runs on every plotAreaChanged and reads torte_, nomiTorte_ and asseZ_ as the constructor
 * left them. registra builds a second chart off screen at a fixed size and records its scene as a
 * QPicture for printing.
 */
#include "ui/grafici/GraficoQt.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QLocale>
#include <QBarSet>
#include <QChartView>
#include <QCoreApplication>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QHorizontalPercentBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPercentBarSeries>
#include <QPicture>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace qg {

namespace {

// The colours of the categories of a pie, the same in every pie.
QColor coloreCategoria(int i) {
    static const QColor colori[] = {
        QColor(0x20, 0x9f, 0xdf), QColor(0x99, 0xca, 0x53), QColor(0xf6, 0xa6, 0x25),
        QColor(0x6d, 0x5f, 0xd5), QColor(0xbf, 0x59, 0x3e), QColor(0x2c, 0x7b, 0x6f),
        QColor(0xd6, 0x45, 0x8b), QColor(0x8c, 0x8c, 0x8c), QColor(0xe8, 0xd1, 0x3b),
        QColor(0x4b, 0x4b, 0xa8), QColor(0x7f, 0xc9, 0xc2), QColor(0xa8, 0x5f, 0x18)};
    // The index is taken modulo the table's twelve entries, so category 12 reuses the colour of
    // category 0 and the colours repeat every twelve categories.
    return colori[i % int(std::size(colori))];
}

// Pixel gap dispone leaves between a placed text and what it stands against: the foot of the pies,
// or the top of the legend.
constexpr qreal kMargineTesto = 4;
// Where the pies stand, from the top of the plot area, as a share of its height.
constexpr qreal kCentroTorte = 0.45;

}  // namespace

GraficoQt::GraficoQt(const DatiGrafico& dati, const StileGrafico& stile,
                     const TitoliGrafico& titoli)
    : dati_(dati), stile_(stile), titoli_(titoli) {
    setTitle(titoli_.titolo);
    QFont f = titleFont();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    setTitleFont(f);
    legend()->setAlignment(Qt::AlignRight);
    // Together with setLocalizeNumbers, the Italian locale makes the value labels that assi
    // formats with "%.1f" or "%.2f" show a decimal comma.
    setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    setLocalizeNumbers(true);
    // BarreInPila and BarrePercentuali share creaBarre, which reads the form again to pick the
    // series class.
    switch (stile_.forma) {
        case FormaGrafico::Barre:
        case FormaGrafico::BarreInPila:
        case FormaGrafico::BarrePercentuali:
            creaBarre();
            break;
        case FormaGrafico::Linee:
            creaLinee(false);
            break;
        case FormaGrafico::Aree:
            creaLinee(true);
            break;
        case FormaGrafico::Torte:
        case FormaGrafico::TorteProporzionali:
            creaTorte();
            break;
    }
    // The z text exists only when a description is given, and dispone skips it when asseZ_ is
    // null. Its parent is the chart, which owns it.
    if (!titoli_.asseZ.isEmpty()) asseZ_ = new QGraphicsSimpleTextItem(titoli_.asseZ, this);
    // The connection is made after the series exist, so the first layout already finds the pies.
    // Each later resize places them again.
    connect(this, &QChart::plotAreaChanged, this, &GraficoQt::dispone);
}

// The order is title, x, y, z, and empty titles are dropped. With only the title and z set, the
// list has two items.
QStringList GraficoQt::testi() const {
    QStringList out;
    for (const QString& t : {titoli_.titolo, titoli_.asseX, titoli_.asseY, titoli_.asseZ})
        if (!t.isEmpty()) out << t;
    return out;
}

// The swapped-axes flag picks the horizontal series classes. Each data series becomes one QBarSet,
// whose values are taken in category order.
void GraficoQt::creaBarre() {
    const bool h = stile_.assiScambiati;
    QAbstractBarSeries* serie = nullptr;
    switch (stile_.forma) {
        case FormaGrafico::BarreInPila:
            serie = h ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                      : new QStackedBarSeries;
            break;
        case FormaGrafico::BarrePercentuali:
            serie = h ? static_cast<QAbstractBarSeries*>(new QHorizontalPercentBarSeries)
                      : new QPercentBarSeries;
            break;
        default:
            serie = h ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries) : new QBarSeries;
            break;
    }
    for (int s = 0; s < dati_.serie.size(); ++s) {
        auto* set = new QBarSet(dati_.serie[s]);
        for (double v : dati_.valori[size_t(s)]) *set << v;
        serie->append(set);
    }
    // The series is added to the chart before assi, because attachAxis works only on a series the
    // chart already holds.
    addSeries(serie);
    assi(serie);
}

// A point's category coordinate is the category index c. With swapped axes the two coordinates
// trade places, so the values run along x.
void GraficoQt::creaLinee(bool aree) {
    const bool h = stile_.assiScambiati;
    auto punto = [h](int categoria, double valore) {
        return h ? QPointF(valore, categoria) : QPointF(categoria, valore);
    };
    // Running total per category. In stacked areas each series' lower edge is the previous total.
    // Example: A = [2,3] spans 0→2 and 0→3; B = [1,4] then spans 2→3 and 3→7.
    std::vector<double> base(size_t(dati_.categorie.size()), 0.0);
    QAbstractSeries* prima = nullptr;
    for (int s = 0; s < dati_.serie.size(); ++s) {
        const auto& valori = dati_.valori[size_t(s)];
        QAbstractSeries* serie = nullptr;
        if (aree) {
            // Stacked: each area lies on the one before.
            auto* sopra = new QLineSeries;
            auto* sotto = new QLineSeries;
            for (int c = 0; c < int(valori.size()); ++c) {
                sotto->append(punto(c, base[size_t(c)]));
                base[size_t(c)] += valori[size_t(c)];
                sopra->append(punto(c, base[size_t(c)]));
            }
            serie = new QAreaSeries(sopra, sotto);
        } else {
            auto* linea = new QLineSeries;
            for (int c = 0; c < int(valori.size()); ++c) linea->append(punto(c, valori[size_t(c)]));
            serie = linea;
        }
        serie->setName(dati_.serie[s]);
        addSeries(serie);
        // Only the first series goes through assi, which creates the axes. The loop below attaches
        // every other series to those same axes. With no series, no axes are made.
        if (!prima) prima = serie;
    }
    if (prima) assi(prima);
    for (QAbstractSeries* serie : series()) {
        if (serie == prima) continue;
        for (QAbstractAxis* a : axes()) serie->attachAxis(a);
    }
}

// Categories go on the bottom, or on the left when the axes are swapped, and values go on the
// opposite side.
void GraficoQt::assi(QAbstractSeries* serie) {
    auto* categorie = new QBarCategoryAxis;
    categorie->append(dati_.categorie);
    categorie->setTitleText(titoli_.asseX);
    auto* valori = new QValueAxis;
    valori->setTitleText(titoli_.asseY);
    const bool h = stile_.assiScambiati;
    addAxis(categorie, h ? Qt::AlignLeft : Qt::AlignBottom);
    addAxis(valori, h ? Qt::AlignBottom : Qt::AlignLeft);
    serie->attachAxis(categorie);
    serie->attachAxis(valori);
    // The range of every series (stacked ones summed), zero included.
    double minimo = 0, massimo = 0;
    // When stacked, positives and negatives pile up separately per category. Values 3, -2 and 4
    // give sopra 7 and sotto -2, so the range is -2..7; unstacked, the same values give -2..4.
    const bool pila =
        stile_.forma == FormaGrafico::BarreInPila || stile_.forma == FormaGrafico::Aree;
    for (int c = 0; c < dati_.categorie.size(); ++c) {
        double sopra = 0, sotto = 0;
        for (const auto& v : dati_.valori) {
            const double x = v[size_t(c)];
            if (pila) {
                (x < 0 ? sotto : sopra) += x;
            } else {
                minimo = std::min(minimo, x);
                massimo = std::max(massimo, x);
            }
        }
        minimo = std::min(minimo, sotto);
        massimo = std::max(massimo, sopra);
    }
    // Percent bars always span 0..100, whatever the data.
    if (stile_.forma == FormaGrafico::BarrePercentuali) {
        valori->setRange(0, 100);
    } else {
        // If every value is zero, the bounds are equal, and the upper one is pushed to minimo+1 so
        // the axis has a range. applyNiceNumbers then rounds the bounds and may change the tick
        // count.
        valori->setRange(minimo, massimo > minimo ? massimo : minimo + 1);
        valori->applyNiceNumbers();
    }
    // Decimals only where the ticks need them; a decimal comma.
    const double passo = (valori->max() - valori->min()) / std::max(1, valori->tickCount() - 1);
    valori->setLabelFormat(passo >= 1     ? QStringLiteral("%.0f")
                           : passo >= 0.1 ? QStringLiteral("%.1f")
                                          : QStringLiteral("%.2f"));
}

// One pie per series, one slice per category. A slice's colour comes from its category index, so a
// category looks the same in every pie.
void GraficoQt::creaTorte() {
    for (int s = 0; s < dati_.serie.size(); ++s) {
        auto* torta = new QPieSeries;
        torta->setName(dati_.serie[s]);
        const auto& valori = dati_.valori[size_t(s)];
        for (int c = 0; c < int(valori.size()); ++c) {
            // A pie has no room for a negative share.
            QPieSlice* fetta = torta->append(dati_.categorie[c], std::max(0.0, valori[size_t(c)]));
            fetta->setColor(coloreCategoria(c));
        }
        addSeries(torta);
        torte_ << torta;
        // The pie's name label has the chart as parent; dispone gives it its position.
        nomiTorte_ << new QGraphicsSimpleTextItem(dati_.serie[s], this);
        // One legend for all: the categories of the first pie.
        if (s > 0)
            for (QLegendMarker* m : legend()->markers(torta)) m->setVisible(false);
    }
}

// Nothing is placed until there are pies and the plot area has a size.
void GraficoQt::dispone() {
    const QRectF area = plotArea();
    const int n = int(torte_.size());
    if (n > 0 && area.width() > 0 && area.height() > 0) {
        double massimo = 0;
        // massimo is the largest series total; the proportional form scales every pie against it.
        for (int s = 0; s < n; ++s) massimo = std::max(massimo, dati_.totale(s));
        const qreal lato = std::min(area.width(), area.height());
        // Each pie gets one column of width/n, and its diameter is 80% of the smaller of that
        // column and the height. For a 900×300 area with n = 3, that is 240 px.
        const qreal diametro = std::min(area.width() / n, area.height()) * 0.8;
        for (int s = 0; s < n; ++s) {
            qreal d = diametro;
            if (stile_.forma == FormaGrafico::TorteProporzionali)
                d *= massimo > 0 ? std::sqrt(std::max(0.0, dati_.totale(s)) / massimo) : 0.0;
            // Each pie is centred in its column: with n = 2, at 0.25 and 0.75 of the width.
            torte_[s]->setHorizontalPosition((s + 0.5) / n);
            torte_[s]->setVerticalPosition(kCentroTorte);
            // The pie size is a share of the plot area's smaller side, so the pixel diameter is
            // divided by lato. In the 900×300 example, 240/300 gives 0.8.
            torte_[s]->setPieSize(d / lato);
            QGraphicsSimpleTextItem* nome = nomiTorte_[s];
            const QRectF r = nome->boundingRect();
            // Under the pies, at the foot of the largest one.
            nome->setPos(area.left() + area.width() * (s + 0.5) / n - r.width() / 2,
                         area.top() + area.height() * kCentroTorte + diametro / 2 + kMargineTesto);
        }
    }
    if (asseZ_) {
        const QRectF legenda = legend()->geometry();
        // y is the lower of the legend top and the plot area top, less the text height and the
        // margin, so the z text stands just above the legend.
        asseZ_->setPos(legenda.left(), std::max<qreal>(area.top(), legenda.top()) -
                                           asseZ_->boundingRect().height() - kMargineTesto);
    }
}

// The new chart passes to vista, which owns it and deletes it when registra returns.
QPicture GraficoQt::registra(const DatiGrafico& dati, const StileGrafico& stile,
                             const TitoliGrafico& titoli, const QSize& dimensione) {
    auto* grafico = new GraficoQt(dati, stile, titoli);
    // Animations are off so that the recorded scene is the final drawing and not a frame part-way
    // through.
    grafico->setAnimationOptions(QChart::NoAnimation);
    // A view that never shows, so that the chart lays itself out at the size.
    QChartView vista(grafico);
    vista.setAttribute(Qt::WA_DontShowOnScreen);
    vista.resize(dimensione);
    // Shown without appearing on screen, then processEvents, so the layout and dispone run at the
    // target size before the scene is rendered.
    vista.show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QPicture figura;
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF rettangolo(QPointF(0, 0), dimensione);
    // The same rectangle is used as source and target, so the scene is copied 1:1 in pixels.
    vista.scene()->render(&p, rettangolo, rettangolo);
    p.end();
    // The bounding rectangle covers the whole size, so empty margins still count when the picture
    // is placed on the page.
    figura.setBoundingRect(QRect(QPoint(0, 0), dimensione));
    return figura;
}

}  // namespace qg
