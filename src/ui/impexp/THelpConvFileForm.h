#pragma once
// "Help conversione file": how a conversion script is written, read-only.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qg {

class THelpConvFileForm : public QDialog {
    Q_OBJECT
public:
    explicit THelpConvFileForm(QWidget* owner);

    QPlainTextEdit* MemoHelp;
    QPushButton* ButtonChiudi;
};

}  // namespace qg
