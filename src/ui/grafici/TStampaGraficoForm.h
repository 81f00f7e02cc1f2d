#pragma once
// "STAMPA GRAFICO": one chart on the screen, owned by the chart window that made it
// and left open beside it, with "Stampa" (the print options, then preview, printer
// or PDF) and "PDF" (straight into a file), both through the report layer.
#include <QDialog>

#include "core/grafici/DatiGrafico.h"
#include "core/grafici/StileGrafico.h"
#include "core/grafici/TitoliGrafico.h"

class QChartView;
class QPicture;
class QPushButton;

namespace qg {

class GraficoQt;
class Prompter;

class TStampaGraficoForm : public QDialog {
    Q_OBJECT
public:
    TStampaGraficoForm(QWidget* owner, const DatiGrafico& dati, const StileGrafico& stile,
                       const TitoliGrafico& titoli, Prompter& prompter);

    GraficoQt& grafico() const { return *grafico_; }
    // The chart as the print draws it.
    QPicture figura() const;

    void Stampa();
    void Pdf();

    QChartView* VistaGrafico;
    QPushButton* ButtonStampa;
    QPushButton* ButtonPdf;

private:
    GraficoQt* grafico_;
    Prompter* prompter_;
};

}  // namespace qg
