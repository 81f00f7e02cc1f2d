#pragma once
// The designer of a list project ("Design Lists"): the columns (order, width,
// heading, alignment, picture and contents), the font, the orientation and the title
// and notes objects, saved back into the project file.
#include <QDialog>

#include "report/ProgettoLista.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace qg {

class TDesignListsForm : public QDialog {
public:
    enum Colonna { ColIntestazione, ColContenuto, ColLarghezza, ColAllineamento, ColFormato };

    TDesignListsForm(const QString& percorso, const QString& titolo, QWidget* owner = nullptr);

    // False when the file could not be read as a list project (errore() says why).
    bool caricato() const { return caricato_; }
    QString errore() const { return errore_; }
    const ProgettoLista& progetto() const { return progetto_; }
    // Writes the project back into its file; false with errore() set.
    bool salva();

    QTableWidget* TableColonne;
    QPushButton* ButtonSu;
    QPushButton* ButtonGiu;
    QPushButton* ButtonElimina;
    QLabel* LabelFont;
    QPushButton* ButtonFont;
    QRadioButton* RadioVerticale;
    QRadioButton* RadioOrizzontale;
    QLineEdit* EditTitolo;
    QLineEdit* EditNote;
    QLabel* LabelLarghezza;
    QLabel* LabelAvvisi;
    QPushButton* ButtonOK;
    QPushButton* ButtonAnnulla;

private:
    void riempiTabella();
    void cellaCambiata(int riga, int colonna);
    void sposta(int verso);
    void scegliFont();
    void aggiornaFont();
    void aggiornaLarghezza();
    void conferma();

    QString percorso_;
    ProgettoLista progetto_;
    bool caricato_ = false;
    QString errore_;
    bool riempiendo_ = false;
};

}  // namespace qg
