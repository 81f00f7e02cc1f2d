#pragma once
// "Personalizzazione Griglia": the look rows of one grid, with the title, colour
// and visibility of each column editable; "Cambia Colore", "Colore Default",
// "Aspetto Base", "Acq. aspetto da" and "Chiudi", which stores the edits.
#include <QDialog>
#include <vector>

#include "core/grid/GridAspettoStore.h"

class QPushButton;
class QTableWidget;

namespace qg {

class Prompter;
class TVKSGridLogica;

class TPVKSGridForm : public QDialog {
    Q_OBJECT
public:
    enum Colonna { ColNomeCampo = 0, ColNomeColonna, ColColoreColonna, ColVisibile, ColPosizione };

    TPVKSGridForm(TVKSGridLogica& logica, Prompter& prompter, QWidget* parent = nullptr);

    // The look rows as edited so far.
    std::vector<RigaAspettoGriglia> righe() const;
    void ricarica();
    void setColoreRiga(int riga, int colore);  // 0: the grid's colour

    void CambiaColore();
    void ColoreDefault();
    void AspettoBase();
    void AcquisisciAspettoDa();
    void Chiudi();

    QTableWidget* Griglia;
    QPushButton* ButtonCambiaColore;
    QPushButton* ButtonColoreDefault;
    QPushButton* ButtonAspettoBase;
    QPushButton* ButtonAcquisisci;
    QPushButton* ButtonChiudi;

private:
    TVKSGridLogica* logica_;
    Prompter* prompter_;
};

}  // namespace qg
