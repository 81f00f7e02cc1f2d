#pragma once
// "Import - Ditta: <company>": the options of the editor's file import, "Importa",
// "Chiudi", the summary memo and a progress panel whose "Interrompi" asks before it
// stops the import (the rows stored so far stay). The import is ImportazioneEditor.
#include <QDialog>
#include <QElapsedTimer>

#include "core/common/Progress.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class TEdTabIBImportForm : public QDialog, public Progress {
public:
    TEdTabIBImportForm(fb::Database& db, Prompter& prompter, const QString& tabella,
                       const QString& ditta, QWidget* parent = nullptr);

    // The file already chosen ("Import con crea tabella TMP"): "File" and "Salta prima
    // riga" are disabled, the header line always skipped.
    void ImpostaFileFisso(const QString& file);

    void FileClick();
    void ImportaClick();
    void InterrompiClick();

    void setPercent(int percent) override;
    void log(const QString& line) override;
    bool stopRequested() override;

    QLineEdit* EditFile;
    QPushButton* ButtonFile;
    QCheckBox* CheckSaltaPrimaRiga;
    QCheckBox* CheckImportCr;
    QSpinBox* SpinCampi;
    QCheckBox* CheckTagCr;
    QLineEdit* EditTag;
    QGroupBox* GroupValidazione;
    QRadioButton* RadioRecord;
    QRadioButton* RadioCampo;
    QPushButton* ButtonImporta;
    QPushButton* ButtonChiudi;
    QPlainTextEdit* MemoRiepilogo;
    QWidget* PanelProgresso;
    QProgressBar* ProgressBar1;
    QPushButton* ButtonInterrompi;

private:
    void abilitaOpzioni(bool si);
    fb::Database* db_;
    Prompter* prompter_;
    QString tabella_;
    bool fileFisso_ = false;
    bool interrompi_ = false;
    QElapsedTimer eventi_;
};

}  // namespace qg
