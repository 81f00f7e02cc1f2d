#pragma once
// A chart drawn with Qt Charts from the chart data, in a style, with its titles: bars
// (side by side, stacked or to 100%), lines or stacked areas over the categories, on
// horizontal or swapped axes; or one pie per series, of one size or with the area
// proportional to the series total, each named under it. The z description stands
// above the legend. Long labels are elided on the screen only. The chart keeps its own
// copy of the data.
#include <QChart>
#include <QList>
#include <QStringList>

#include "core/grafici/DatiGrafico.h"
#include "core/grafici/StileGrafico.h"
#include "core/grafici/TitoliGrafico.h"

class QGraphicsSimpleTextItem;
class QPicture;
class QPieSeries;

namespace qg {

class GraficoQt : public QChart {
    Q_OBJECT
public:
    GraficoQt(const DatiGrafico& dati, const StileGrafico& stile, const TitoliGrafico& titoli);

    const DatiGrafico& dati() const { return dati_; }
    const StileGrafico& stile() const { return stile_; }
    const TitoliGrafico& titoli() const { return titoli_; }
    // The texts the chart shows around the drawing: title and axis titles that are set.
    QStringList testi() const;

    // The same chart recorded at `dimensione` (pixels), for a print: vector drawing
    // commands, texts as texts.
    static QPicture registra(const DatiGrafico& dati, const StileGrafico& stile,
                             const TitoliGrafico& titoli, const QSize& dimensione);

private:
    void creaBarre();
    void creaLinee(bool aree);
    void creaTorte();
    void assi(QAbstractSeries* primaSerie);
    void dispone();

    DatiGrafico dati_;
    StileGrafico stile_;
    TitoliGrafico titoli_;
    QList<QPieSeries*> torte_;
    QList<QGraphicsSimpleTextItem*> nomiTorte_;
    QGraphicsSimpleTextItem* asseZ_ = nullptr;
};

}  // namespace qg
