#pragma once
// A small modal dialog asking for one date in a date-entry box. OK closes it only
// when the box holds a valid date "dd/mm/yyyy"; otherwise a warning says so and the
// text is selected.
#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;

namespace qg {

inline const QString kDataNonValida =
    QStringLiteral("Data non valida: inserire una data esistente nel formato gg/mm/aaaa");

class TEditData;

class TQimDataForm : public QDialog {
public:
    explicit TQimDataForm(QWidget* owner = nullptr);

    void setLabel(const QString& text);
    QDate Data() const;
    void setData(const QDate& date);

    QLabel* Label1;
    TEditData* EditData1;
    QPushButton* ButtonOK;
    QPushButton* ButtonAnnulla;

private:
    void conferma();
};

}  // namespace qg
