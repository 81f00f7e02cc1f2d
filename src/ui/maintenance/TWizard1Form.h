#pragma once
// "Procedura guidata per la creazione di nuove manutenzioni": the instruction type,
// date and comment, then the type's wizard; six values for the maintenance window,
// all present only when the wizard ended with OK.
#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

#include "core/maintenance/TestiWizard.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class TWizard1Form : public QDialog {
    Q_OBJECT
public:
    TWizard1Form(fb::Database& db, const QString& ditta, Prompter& prompter, QWidget* parent = nullptr);

    void OkClick();
    // The six values; complete() when none is empty.
    QString Tabella, Tipo, Sql, Commento, Verifica;
    QDate Data;
    bool completo() const;

    // Opens the wizard of the chosen type (index in the type list); the default opens
    // the type's window, tests put their own.
    std::function<std::optional<TestiWizard::Risultato>(int)> ApriTipo;

    QComboBox* ComboTipologia;
    QDateEdit* EditData;
    QLineEdit* EditCommento;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

private:
    std::optional<TestiWizard::Risultato> apri(int tipo);

    fb::Database& db_;
    QString ditta_;
    Prompter& prompter_;
};


}  // namespace qg
