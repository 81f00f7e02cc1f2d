#pragma once
// "EDITAZIONE CONDIZIONE QUERY": a larger box for one row's condition (at most 1024
// characters); on OK its line breaks become blanks.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qg {

class TEditCondForm : public QDialog {
public:
    TEditCondForm(QWidget* owner, const QString& condizione);
    // The condition as the box holds it, without line breaks.
    QString Condizione() const;

    QPlainTextEdit* MemoCondizione;
    QPushButton* ButtonOK;
    QPushButton* ButtonAnnulla;
};

}  // namespace qg
