/*
 * Shows one chart in its own window and prints it. The constructor builds a GraficoQt in a
 * QChartView, with two buttons under it. Both buttons record the chart again at kDimensioneStampa
 * through GraficoQt::registra, then hand it to stampaDisegno with the window title and the chart's
 * texts: Stampa sends it to a UscitaStampaQt, Pdf to a UscitaPdf on a chosen file. The window
 * deletes itself when closed.
 */
#include "ui/grafici/TStampaGraficoForm.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QPicture>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "report/StampaDisegno.h"
#include "report/UscitaPdf.h"
#include "ui/report/UscitaStampaQt.h"
#include "ui/grafici/GraficoQt.h"

namespace qg {

namespace {
// The size at which a chart is recorded for the page.
constexpr QSize kDimensioneStampa(1000, 640);
}  // namespace

TStampaGraficoForm::TStampaGraficoForm(QWidget* owner, const DatiGrafico& dati,
                                       const StileGrafico& stile, const TitoliGrafico& titoli,
                                       Prompter& prompter)
    : QDialog(owner, Qt::Window), prompter_(&prompter) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("STAMPA GRAFICO"));
    grafico_ = new GraficoQt(dati, stile, titoli);
    // The view takes ownership of grafico_ and deletes it with the view.
    VistaGrafico = new QChartView(grafico_, this);
    VistaGrafico->setRenderHint(QPainter::Antialiasing);
    ButtonStampa = new QPushButton(QStringLiteral("Stampa"), this);
    ButtonPdf = new QPushButton(QStringLiteral("PDF"), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(VistaGrafico, 1);
    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(ButtonStampa);
    bottoni->addWidget(ButtonPdf);
    bottoni->addStretch();
    layout->addLayout(bottoni);
    setGeometry(80, 100, 550, 350);
    connect(ButtonStampa, &QPushButton::clicked, this, &TStampaGraficoForm::Stampa);
    connect(ButtonPdf, &QPushButton::clicked, this, &TStampaGraficoForm::Pdf);
}

// Each call rebuilds the chart from grafico_'s copy of the data, so the print does not depend on
// the window's size on screen.
QPicture TStampaGraficoForm::figura() const {
    return GraficoQt::registra(grafico_->dati(), grafico_->stile(), grafico_->titoli(),
                               kDimensioneStampa);
}

void TStampaGraficoForm::Stampa() {
    UscitaStampaQt uscita(this);
    stampaDisegno(uscita, figura(), windowTitle(), grafico_->testi());
}

void TStampaGraficoForm::Pdf() {
    QString percorso;
    // If the person cancels the file choice, nothing is written.
    if (!prompter_->chooseSaveFile(QStringLiteral("Salva PDF"), QStringLiteral("File PDF (*.pdf)"),
                                   percorso))
        return;
    UscitaPdf uscita(percorso);
    stampaDisegno(uscita, figura(), windowTitle(), grafico_->testi());
    // An error from writing the PDF is shown as a warning.
    if (!uscita.errore().isEmpty())
        prompter_->warning(QStringLiteral("Attenzione: ") + uscita.errore());
}

}  // namespace qg
