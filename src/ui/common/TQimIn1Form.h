#pragma once
// A small modal dialog asking for one text value. The caller sets the caption (and,
// when it wants, the label) and reads the value after an OK.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qg {

class TQimIn1Form : public QDialog {
public:
    explicit TQimIn1Form(QWidget* owner = nullptr);

    void setLabel(const QString& text);
    QString Valore() const;
    void setValore(const QString& value);

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* ButtonOK;
    QPushButton* ButtonAnnulla;
};

}  // namespace qg
