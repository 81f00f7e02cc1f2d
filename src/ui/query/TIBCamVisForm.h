#pragma once
// "Elaborazione Campi Visibili": which fields of the query's tables have a row in
// the definition. The tables are marked with F3 or a double click, "&Mostra campi"
// lists their fields with their states, "Aggiorna e chiudi" rebuilds the definition.
#include <QDialog>

#include "core/query/CampiVisibili.h"

class QPushButton;
class QTableWidget;

namespace qg {

class Prompter;

class TIBCamVisForm : public QDialog {
public:
    TIBCamVisForm(QWidget* owner, const QString& ditta, CampiVisibili& campi, Prompter& prompter);

    void CommutaTabella(int riga);
    void MostraCampi();
    void CommutaCampo(int riga);

    QTableWidget* GridTabelle;
    QTableWidget* GridCampi;
    QPushButton* ButtonMostra;
    QPushButton* ButtonTuttoVis;
    QPushButton* ButtonTuttoInvis;
    QPushButton* ButtonAggiorna;
    QPushButton* ButtonAnnulla;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void riempiTabelle();
    void riempiCampi();

    CampiVisibili* campi_;
    Prompter* prompter_;
};

}  // namespace qg
