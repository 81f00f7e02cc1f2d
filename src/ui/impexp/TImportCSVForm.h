#pragma once
// "Import CSV" (caption "Importazione file CSV - Ditta: " and the company): the data
// file, its rules file loaded and checked ("Analisi script:"), the run and its log
// ("Riepilogo:"), the rules wizard and the help. The work is core's
// (ScriptImportazione, ControlloScript, ImportazioneCsv).
#include <QDialog>
#include <memory>

#include "core/impexp/ControlloScript.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qg {

class Prompter;
class ProgressFinestra;
class TTabForm;
struct ContestoStrumento;

class TImportCSVForm : public QDialog {
    Q_OBJECT
public:
    TImportCSVForm(QWidget* owner, TTabForm& sessione, Prompter& prompter);
    ~TImportCSVForm() override;

    QPushButton* ButtonFile;
    QLineEdit* EditFile;
    QPushButton* ButtonWizard;
    QCheckBox* CheckBoxSaltaPrimaRiga;
    QPlainTextEdit* MemoAnalisi;
    QPlainTextEdit* MemoRiepilogo;
    QPushButton* ButtonElabora;
    QPushButton* ButtonInterrompi;
    QPushButton* ButtonChiudi;
    QPushButton* ButtonHelp;

    // "&File da acquisire": the choice, then the rules loaded and checked.
    void ScegliFile();
    // Loads and checks the rules file of the chosen data file.
    void CaricaScript();
    void Elabora();
    void Interrompi();
    void Wizard();
    void Help();

    const PianoImportazione& piano() const { return piano_; }

protected:
    void done(int r) override;

private:
    void inCorso(bool si);

    TTabForm* sessione_;
    Prompter* prompter_;
    PianoImportazione piano_;
    bool caricato_ = false;  // rules loaded (a destination table is set)
    ProgressFinestra* progress_ = nullptr;
};

// "Import CSV" of the menu Elaborazioni.
void ApriImportCSV(ContestoStrumento& contesto);

}  // namespace qg
