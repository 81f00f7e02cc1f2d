#pragma once
// "Estrazione anni e mesi": the year or the month of a date field as a column.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qg {

class Prompter;

class TRaggMesiForm : public QDialog {
public:
    TRaggMesiForm(QWidget* owner, const QStringList& campiData, Prompter& prompter);
    const QString& Condizione() const { return condizione_; }

    QListWidget* ListCampi;
    QComboBox* ComboDato;
    QLineEdit* EditNome;
    QPushButton* ButtonOK;
    QPushButton* ButtonAnnulla;

private:
    void conferma();

    Prompter* prompter_;
    QString condizione_;
};

}  // namespace qg
