#pragma once
// "Note": the editor's help, read only, with "&Chiudi".
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qg {

class TMemo1Form : public QDialog {
public:
    explicit TMemo1Form(QWidget* parent = nullptr);
    static QString Testo();

    QPlainTextEdit* Memo1;
    QPushButton* ButtonChiudi;
};

}  // namespace qg
