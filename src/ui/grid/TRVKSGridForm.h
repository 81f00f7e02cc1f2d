#pragma once
// The search dialog of the grid on one column: a search string (or, for a date
// column of a query, a date range), the search type, "Upper", the sort choice and,
// for a query, "Generica" over every field. The search runs on every change, or
// one second after the last keystroke when the user's grid settings ask for it;
// Enter runs it and closes, Esc closes and brings the unsearched data back.
#include <QDialog>

#include "core/grid/TVKSGridLogica.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace qg {

class TEditData;

class TRVKSGridForm : public QDialog {
    Q_OBJECT
public:
    TRVKSGridForm(TVKSGridLogica& logica, int campo, QWidget* parent = nullptr);

    ParametriRicerca parametri() const;
    // Runs the search with what the dialog holds.
    void Cerca();
    PosizioneRicerca posizione() const;

    QLabel* Label1;
    QLineEdit* Edit1;
    QGroupBox* RadioGroupTipo;
    QRadioButton* RadioTipo[3];
    QCheckBox* CheckBoxUpper;
    QPushButton* ButtonPiu;
    QGroupBox* RadioGroupOrdinamento;
    QRadioButton* RadioOrdinamento[3];
    QCheckBox* CheckBoxGenerica;
    QPushButton* ButtonEsegui;
    TEditData* EditData1;
    TEditData* EditData2;
    QLabel* LabelE;
    QTimer* Timer1;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void testoCambiato();
    void genericaCambiata(bool on);
    void esegui();

    TVKSGridLogica* logica_;
    int campo_;
    bool data_ = false;
    QString caption_;
};

}  // namespace qg
