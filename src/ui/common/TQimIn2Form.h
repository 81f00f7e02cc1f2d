#pragma once
// A small modal dialog asking for two text values (typically a date and a number).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qg {

class TQimIn2Form : public QDialog {
public:
    explicit TQimIn2Form(QWidget* owner = nullptr);

    void setLabel(const QString& text);
    QString Valore1() const;
    QString Valore2() const;
    void setValori(const QString& first, const QString& second);

    QLabel* Label1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* ButtonOK;
    QPushButton* ButtonAnnulla;
};

}  // namespace qg
