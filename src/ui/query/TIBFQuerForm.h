#pragma once
// The query window's support form: a memo with the SQL of a composed query (every
// quote doubled, as the suite's programs paste it into their sources) and an "Ok"
// that copies it to the clipboard.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qg {

class TIBFQuerForm : public QDialog {
    Q_OBJECT
public:
    explicit TIBFQuerForm(const QString& sql, QWidget* parent = nullptr);

    QPlainTextEdit* Memo;
    QPushButton* ButtonOk;

    // "Ok": the memo, selected, goes to the clipboard and the form closes with OK.
    void accept() override;
};

}  // namespace qg
