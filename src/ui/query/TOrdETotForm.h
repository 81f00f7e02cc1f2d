#pragma once
// "Ordinamento e Totali": the sort key of the result and the fields whose totals are
// printed. The four lists and the criterion are a view of OrdinamentoTotali; a double
// click moves the selected entries to the paired list.
#include <QDialog>

class QListWidget;
class QPushButton;
class QRadioButton;

namespace qg {

class OrdinamentoTotali;

class TOrdETotForm : public QDialog {
    Q_OBJECT
public:
    TOrdETotForm(OrdinamentoTotali& ordinamento, QWidget* parent = nullptr);

    QListWidget* ListaDisponibili;
    QListWidget* ListaChiave;
    QListWidget* ListaNumerici;
    QListWidget* ListaTotali;
    QRadioButton* RadioCrescente;
    QRadioButton* RadioDecrescente;
    QPushButton* ButtonAggiorna;
    QPushButton* ButtonChiudi;

    // The double click on a list: its selected entries move to the paired list.
    void sposta(QListWidget* da);

private:
    void riempi();

    OrdinamentoTotali* ord_;
};

}  // namespace qg
