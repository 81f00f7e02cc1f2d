#pragma once
// "Inserisci Formule": a computed column written as "(CALC (formula) AS name)", with
// the fields of the query to pick from and a reference panel of the operators and
// functions. The bare formula CAST asks for the type of the chosen field.
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace qg {

class Prompter;

inline const QString kTitoloTipoCast = QStringLiteral("Informazione richiesta");
inline const QString kTestoTipoCast = QStringLiteral("Inserire il tipo dato da abbinare a CAST:");

class TFormuleForm : public QDialog {
public:
    // `campi` are the names of the rows of kind 0 and 1; `corrente` the one to start on.
    TFormuleForm(QWidget* owner, const QStringList& campi, const QString& corrente,
                 Prompter& prompter);
    const QString& Condizione() const { return condizione_; }

    QListWidget* ListCampi;
    QPushButton* ButtonAggiungiCampo;
    QLineEdit* EditFormula;
    QLineEdit* EditNome;
    QPushButton* ButtonOK;
    QPushButton* ButtonAnnulla;

private:
    void conferma();
    // The type chooser of CAST; empty on Cancel.
    QString scegliTipoCast();

    Prompter* prompter_;
    QString condizione_;
};

}  // namespace qg
