#pragma once
// The export options dialog of a query result (caption "Esporta - Ditta: " + company):
// file or table name, target folder, spreadsheet program and template, the text
// options, the route, and the three ways to go ("Esporta semplice", "Apri foglio
// calcolo", "Apri foglio calcolo con unione") or "Chiudi". Its settings live in the
// company's section of the settings file: the folder is written as soon as it is
// chosen, the memo options, the program and the template when the dialog closes.
// Those keys keep the text they hold (a Windows path, say): the dialog shows it and
// writes it back unchanged, and the export maps it to a local path.
#include <QDialog>

#include "core/export/OpzioniEsportazione.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qg {

class IniFile;
class Prompter;

class TQIBEspForm : public QDialog {
public:
    // `nomeIniziale`: the queried table in upper case + ".CSV", or the stored query's
    // export name.
    TQIBEspForm(QWidget* owner, Prompter& prompter, const QString& ditta,
                const QString& fileImpostazioni, const QString& nomeIniziale,
                const QString& cartellaProgramma);

    // The fallback after an unexpected error: the text route only.
    void SoloTesto();
    // The choice, read after the dialog closed with one of the export buttons.
    OpzioniEsportazione Opzioni() const;
    // Writes the program a route had proposed and the person accepted.
    void SalvaProgramma(const QString& programma);

    QLabel* LabelNomeFile;
    QLineEdit* EditNomeFile;
    QPushButton* ButtonSelezPercorso;
    QLabel* LabelPercorso;
    QPushButton* ButtonEseguibileExcel;
    QLineEdit* EditEseguibileExcel;
    QPushButton* ButtonExcelPreimpostato;
    QLineEdit* EditExcelPreimpostato;
    QLineEdit* EditSeparatore;
    QCheckBox* CheckBoxLunghezzaFissa;
    QCheckBox* CheckBoxMemoEstesi;
    QLineEdit* EditTagMemo;
    QCheckBox* CheckBoxNoIntestazioni;
    QCheckBox* CheckBoxIntestazioniQualificate;
    QComboBox* ComboBoxTipo;
    QPushButton* ButtonEsportaSemplice;
    QPushButton* ButtonApriFoglio;
    QPushButton* ButtonApriFoglioUnione;
    QPushButton* ButtonChiudi;

protected:
    void done(int r) override;

private:
    void ComboBoxTipoChange();
    void CheckBoxLunghezzaFissaClick();
    void ButtonSelezPercorsoClick();
    void ButtonEseguibileExcelClick();
    void ButtonExcelPreimpostatoClick();
    void esci(AzioneEsportazione azione);
    // Saves the settings file, warning when it cannot be written.
    void salvaImpostazioni(IniFile& ini);

    Prompter* prompter_;
    QString ditta_;
    QString fileImpostazioni_;
    QString nomeIniziale_;
    QString cartellaProgramma_;
    QString cartella_;
    Paths::Mapping mappatura_;
    AzioneEsportazione azione_ = AzioneEsportazione::Semplice;
};

}  // namespace qg
