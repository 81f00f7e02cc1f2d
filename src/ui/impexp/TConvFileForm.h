#pragma once
// "Conversioni" (caption "Conversione file - Ditta: " and the company): a supplier's
// file converted by its conversion script, the anomalies of the last run, the
// composing of the script and the help. The work is core's (ConversioneFile,
// ComposizioneConversione).
#include <QDialog>
#include <functional>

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

class TConvFileForm : public QDialog {
    Q_OBJECT
public:
    TConvFileForm(QWidget* owner, TTabForm& sessione, Prompter& prompter);
    ~TConvFileForm() override;

    QPushButton* ButtonOrigine;
    QLineEdit* EditOrigine;
    QPushButton* ButtonDestinazione;
    QLineEdit* EditDestinazione;
    QCheckBox* CheckBoxSaltaPrimaRiga;
    QCheckBox* CheckBoxIntestazione;
    QLabel* LabelSostituisci;
    QLineEdit* EditSostituisci;
    QPushButton* ButtonComponi;
    QPushButton* ButtonConverti;
    QPushButton* ButtonHelp;
    QPushButton* ButtonChiudi;
    QLabel* LabelAnomalie;
    QPlainTextEdit* MemoAnomalie;
    QProgressBar* ProgressBar1;

    // Opens a script with the program the system associates with its type; tests
    // replace it to see what would be opened.
    std::function<void(const QString&)> ApriScript;

    void ScegliOrigine();
    void ScegliDestinazione();
    void ComponiScript();
    void Converti();
    void Help();

private:
    TTabForm* sessione_;
    Prompter* prompter_;
};

// "Conversioni" of the menu Elaborazioni.
void ApriConversioni(ContestoStrumento& contesto);

}  // namespace qg
