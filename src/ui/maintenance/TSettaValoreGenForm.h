#pragma once
// "Setta valore generatore": a generator's current value, a new value typed or proposed
// from an integer field's highest ("Proponi da", "&Ricava"), and "&Setta valore".
#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qg {

class Prompter;
class TTabForm;
class ValoreGeneratore;

class TSettaValoreGenForm : public QDialog {
    Q_OBJECT
public:
    TSettaValoreGenForm(TTabForm& sessione, Prompter& prompter, QWidget* parent = nullptr);
    ~TSettaValoreGenForm() override;

    void GeneratoreCambiato();
    void TabellaCambiata();
    void RicavaClick();
    void SettaClick();

    QComboBox* ComboGeneratore;
    QLineEdit* EditValoreCorrente;
    QComboBox* ComboTabella;
    QComboBox* ComboCampo;
    QLineEdit* EditNuovoValore;
    QPushButton* ButtonRicava;
    QPushButton* ButtonSetta;
    QPushButton* ButtonChiudi;

private:
    void aggiornaStato();

    std::unique_ptr<ValoreGeneratore> valore_;
};

}  // namespace qg
