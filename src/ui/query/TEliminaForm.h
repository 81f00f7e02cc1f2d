#pragma once
// "Elimina tabella collegata": the joined tables of the query; OK returns the chosen
// one.
#include <QDialog>

class QListWidget;
class QPushButton;

namespace qg {

class TEliminaForm : public QDialog {
public:
    TEliminaForm(QWidget* owner, const QStringList& tabelle);
    // The chosen join row's Nome; empty without a choice.
    QString Scelta() const;

    QListWidget* ListTabelle;
    QPushButton* ButtonOK;
    QPushButton* ButtonAnnulla;
};

}  // namespace qg
