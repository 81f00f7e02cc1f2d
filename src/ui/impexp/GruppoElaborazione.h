#pragma once
// The progress group of "Import / Export": "Elaborazione in corso..." with a bar for
// the tables and one for the rows of the current table, and an "Interrompi" button
// that stops the work at the next row. Hidden until the work starts.
#include <QGroupBox>

#include "ui/impexp/BarraAvanzamento.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qg {

class GruppoElaborazione : public QGroupBox {
public:
    // The labels of the two bars ("Esportazione tabelle", "Esportazione dati").
    GruppoElaborazione(const QString& tabelle, const QString& dati, QWidget* parent);

    QLabel* LabelTabelle;
    QProgressBar* ProgressTabelle;
    QLabel* LabelDati;
    QProgressBar* ProgressDati;
    QPushButton* ButtonInterrompi;

    // Shows the group with both bars at 0 and no stop requested.
    void avvia();
    void termina() { setVisible(false); }

    Progress& tabelle() { return tabelle_; }
    // Also asked whether to stop.
    Progress& dati() { return dati_; }

private:
    bool interrotto_ = false;
    BarraAvanzamento tabelle_;
    BarraAvanzamento dati_;
};

}  // namespace qg
