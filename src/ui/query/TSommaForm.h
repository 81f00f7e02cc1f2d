#pragma once
// "Calcolo somma": adds up a summable field of the result on the client and shows
// the total in a message; the dialog stays open for another field until OK.
#include <QDialog>

class QListWidget;
class QPushButton;

namespace qg {

class MotoreQuery;
class Prompter;

class TSommaForm : public QDialog {
    Q_OBJECT
public:
    TSommaForm(MotoreQuery& motore, Prompter& prompter, QWidget* parent = nullptr);

    QListWidget* ListaCampi;
    QPushButton* ButtonCalcola;
    QPushButton* ButtonOk;

    void Calcola();

private:
    MotoreQuery* motore_;
    Prompter* prompter_;
};

}  // namespace qg
