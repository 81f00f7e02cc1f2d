#pragma once
// "Azioni": the sequence of field actions on the editor's table. Two field boxes, two
// values, the case choice and the action; "Aggiungi", "Elimina", "Salva", "Carica",
// "Esegui", "Chiudi"; the list "Riepilogo Azioni", a bar and a log. The logic is
// AzioniTabella.
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <memory>

#include "core/common/Progress.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace qg {

class AzioniTabella;
class EditorTabella;

class TAzioniForm : public QDialog, public Progress {
public:
    TAzioniForm(EditorTabella& editor, QWidget* parent = nullptr);
    ~TAzioniForm() override;

    AzioniTabella& azioni() { return *azioni_; }

    void AggiungiClick();
    void EliminaClick();
    void SalvaClick();
    void CaricaClick();
    void EseguiClick();

    void setPercent(int percent) override;
    void log(const QString& line) override;
    bool stopRequested() override;

    QComboBox* ComboCampo1;
    QComboBox* ComboCampo2;
    QLineEdit* EditVal1;
    QLineEdit* EditVal2;
    QComboBox* ComboMaiuscole;
    QGroupBox* RadioAzioni;
    QList<QRadioButton*> Azioni;
    QTableWidget* GridRiepilogo;
    QProgressBar* ProgressBar1;
    QPlainTextEdit* MemoLog;
    QPushButton* ButtonAggiungi;
    QPushButton* ButtonElimina;
    QPushButton* ButtonSalva;
    QPushButton* ButtonCarica;
    QPushButton* ButtonEsegui;
    QPushButton* ButtonChiudi;

private:
    void mostraRiepilogo();
    int azioneScelta() const;
    EditorTabella* editor_;
    std::unique_ptr<AzioniTabella> azioni_;
    QButtonGroup* gruppo_;
    QElapsedTimer eventi_;
};

}  // namespace qg
