#pragma once
// "Help importazione file": the documentation of the CSV import's rules file, or, for
// the counter import, its example in its place.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qg {

class THelpImpFileForm : public QDialog {
    Q_OBJECT
public:
    explicit THelpImpFileForm(QWidget* owner);

    // The text shown in place of the documentation.
    void SettaTesto(const QString& testo);

    QPlainTextEdit* MemoHelp;
    QPushButton* ButtonChiudi;
};

}  // namespace qg
