#pragma once
// A memo or blob field's text, read-only: caption "Campo " + field name, 800 x 600,
// button "Chiudi".
#include <QDialog>

class QPlainTextEdit;

namespace qg {

class TMostraMemoForm : public QDialog {
    Q_OBJECT
public:
    TMostraMemoForm(const QString& campo, const QString& testo, QWidget* parent = nullptr);
    QPlainTextEdit* memo() const { return memo_; }

private:
    QPlainTextEdit* memo_;
};

}  // namespace qg
