#pragma once
// "Elaborazione Blocco/Sblocco query": locks or unlocks the query, simply or with a
// six-character key. With a key lock the key must be accepted before the lock can
// change.
#include <QDialog>

#include "core/query/BloccoQuery.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qg {

class Prompter;

class TBloccaQForm : public QDialog {
public:
    TBloccaQForm(QWidget* owner, const QString& ditta, Definizione& def, Prompter& prompter);

    void AccettaChiave();
    void Conferma();

    QCheckBox* CheckBloccata;
    QCheckBox* CheckChiave;
    QWidget* PanelChiave;
    QLineEdit* EditChiave;
    QPushButton* ButtonAccetta;
    QPushButton* ButtonOK;
    QPushButton* ButtonAnnulla;

private:
    void aggiorna();

    Definizione* def_;
    Prompter* prompter_;
    BloccoQuery blocco_;
};

}  // namespace qg
