#pragma once
// "Sostituzione Apici": every single quote of the text fields of the editor's rows
// becomes the acute accent, in one transaction; a bar follows the rows and a log names
// each row changed by its key.
#include <QDialog>
#include <QElapsedTimer>

#include "core/common/Progress.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qg {

class EditorTabella;

class TSostApForm : public QDialog, public Progress {
public:
    TSostApForm(EditorTabella& editor, QWidget* parent = nullptr);
    void ElaboraClick();

    void setPercent(int percent) override;
    void log(const QString& line) override;
    bool stopRequested() override;

    QLabel* LabelNote;
    QProgressBar* ProgressBar1;
    QPlainTextEdit* MemoLog;
    QPushButton* ButtonElabora;
    QPushButton* ButtonChiudi;

private:
    EditorTabella* editor_;
    QElapsedTimer eventi_;
};

}  // namespace qg
