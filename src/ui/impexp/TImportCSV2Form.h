#pragma once
// "Import CSV contatore" (caption "Importazione file CSV contatore - Ditta: " and the
// company): the data file, the two keywords of its rules file ("Analisi script:"), the
// run with its bar, its "Elaborazione record n° ..." label and its log. The work is
// core's (ImportazioneCsvContatore).
#include <QDialog>

#include "core/impexp/ImportazioneCsvContatore.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qg {

class Prompter;
class TTabForm;
struct ContestoStrumento;

class TImportCSV2Form : public QDialog {
    Q_OBJECT
public:
    TImportCSV2Form(QWidget* owner, TTabForm& sessione, Prompter& prompter);

    QPushButton* ButtonFile;
    QLineEdit* EditFile;
    QCheckBox* CheckBoxSaltaPrimaRiga;
    QPlainTextEdit* MemoAnalisi;
    QPlainTextEdit* MemoLog;
    QProgressBar* ProgressBar1;
    QLabel* LabelRecord;
    QPushButton* ButtonElabora;
    QPushButton* ButtonInterrompi;
    QPushButton* ButtonChiudi;
    QPushButton* ButtonHelp;

    void ScegliFile();
    void Elabora();
    void Interrompi();
    void Help();

protected:
    void done(int r) override;

private:
    class Avanzamento;

    TTabForm* sessione_;
    Prompter* prompter_;
    ScriptContatore script_;
    Avanzamento* avanzamento_ = nullptr;
};

// "Import CSV contatore" of the menu Elaborazioni.
void ApriImportCSVContatore(ContestoStrumento& contesto);

}  // namespace qg
