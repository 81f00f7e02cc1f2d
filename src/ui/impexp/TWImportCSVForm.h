#pragma once
// "Wizard composizione script per import file CSV": the rules file of the CSV import
// composed from nine panels on one scrolling page (Page Up / Page Down by a page, the
// arrows by 80 pixels). OK writes the file when the checks pass; Cancel writes nothing.
// The lists and the checks are core's (ComposizioneScript).
#include <QDialog>
#include <memory>

#include "core/impexp/ComposizioneScript.h"
#include "core/schema/Catalogo.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableWidget;

namespace qg {

class Prompter;
class TTabForm;

class TWImportCSVForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPassoFrecce = 80;

    TWImportCSVForm(QWidget* owner, const QString& percorsoScript, TTabForm& sessione,
                    Prompter& prompter);
    ~TWImportCSVForm() override;

    // False when the catalogue could not be read (the error was shown).
    bool Pronto() const { return composizione_ != nullptr; }
    // Fills the panels from rules already loaded.
    void Riempi(const TParametriScript& p);
    const ComposizioneScript& composizione() const { return *composizione_; }

    QScrollArea* ScrollBox;
    QComboBox* ComboBoxTabella;
    QRadioButton* RadioEliminaSi;
    QRadioButton* RadioEliminaNo;
    QComboBox* ComboBoxCampoRiferimento;
    QLineEdit* EditValoreRiferimento;
    QCheckBox* CheckBoxAggiorna;
    QCheckBox* CheckBoxAggiungi;
    QCheckBox* CheckBoxControlloDuplicati;
    QComboBox* ComboBoxCampoAutoinc;
    QComboBox* ComboBoxGeneratore;
    QComboBox* ComboBoxCampoPerc;
    QLineEdit* EditPercentuale;
    QPushButton* ButtonAggiungiPerc;
    QPushButton* ButtonEliminaPerc;
    QTableWidget* GridPercentuali;
    QComboBox* ComboBoxCampoValore;
    QLineEdit* EditValore;
    QPushButton* ButtonAggiungiValore;
    QPushButton* ButtonEliminaValore;
    QTableWidget* GridValori;
    QComboBox* ComboBoxCampoPers;
    QPushButton* ButtonAggiungiPers;
    QPushButton* ButtonEliminaPers;
    QTableWidget* GridPers;
    QComboBox* ComboBoxCampoEscl;
    QPushButton* ButtonAggiungiEscl;
    QPushButton* ButtonEliminaEscl;
    QPushButton* ButtonAggiungiTuttiEscl;
    QPushButton* ButtonEliminaTuttiEscl;
    QTableWidget* GridEsclusi;
    QCheckBox* CheckBoxTag;
    QLineEdit* EditTag;
    QPushButton* ButtonOk;
    QPushButton* ButtonAnnulla;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void TabellaChange();
    void riempiCampi();
    void mostraElenchi();
    // A "+" that core refused shows its warning; true when it was added.
    bool esito(const QString& avviso);
    void Ok();

    QString percorso_;
    Prompter* prompter_;
    Catalogo catalogo_;
    std::unique_ptr<ComposizioneScript> composizione_;
};

}  // namespace qg
