#pragma once
// "Range Valori": the initial and final values of a range on one field; date fields
// get date boxes. OK writes nothing and says so when the values are no range.
#include <QDialog>

#include "core/query/ModificaDefinizione.h"

class QLineEdit;
class QPushButton;

namespace qg {

class Prompter;

class TRangeForm : public QDialog {
public:
    TRangeForm(QWidget* owner, const QString& nome, GenereCampo genere, Prompter& prompter);
    // The condition, after OK.
    const QString& Condizione() const { return condizione_; }

    QLineEdit* EditIniziale;
    QLineEdit* EditFinale;
    QPushButton* ButtonOK;
    QPushButton* ButtonAnnulla;

private:
    void conferma();

    QString nome_;
    GenereCampo genere_;
    Prompter* prompter_;
    QString condizione_;
};

}  // namespace qg
