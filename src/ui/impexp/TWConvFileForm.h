#pragma once
// "Wizard composizione file .conf per la conversione": the script of a semicolon
// origin composed from the columns of a table of the company database. "Ok" gives the
// lines (nothing is written here); the model is core's (WizardConversione).
#include <QDialog>
#include <QStringList>

#include "core/impexp/ComposizioneConversione.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qg {

class Prompter;
class TTabForm;

class TWConvFileForm : public QDialog {
    Q_OBJECT
public:
    enum Colonna {
        ColN,
        ColDestinazione,
        ColTipo,
        ColOrigine,
        ColCostante,
        ColNoBlankIni,
        ColIntervalloInizio,
        ColIntervalloFine,
        ColPrimaParolaIntera,
        ColUltimaParolaIntera,
        NumeroColonne
    };

    TWConvFileForm(QWidget* owner, TTabForm& sessione, Prompter& prompter,
                   const QString& origine, bool intestazioni);

    // False when the tables could not be read (the error was shown).
    bool Pronto() const { return pronto_; }
    // The script's lines after "Ok".
    const QStringList& Righe() const { return righe_; }
    const WizardConversione& modello() const { return modello_; }

    // Fills the layout from the chosen table.
    void ScegliTabella(const QString& tabella);
    void Ok();

    QLabel* LabelTabella;
    QComboBox* ComboBoxTabella;
    QTableWidget* GridCampiFile;
    QTableWidget* GridCampiTabella;
    QTableWidget* GridTracciato;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

private:
    void riempiCampiFile();
    void riempiTracciato();
    void rinfresca(int riga);
    void cellaCliccata(int riga, int colonna);

    TTabForm* sessione_;
    Prompter* prompter_;
    WizardConversione modello_;
    QStringList righe_;
    bool pronto_ = false;
    bool riempimento_ = false;
};

}  // namespace qg
