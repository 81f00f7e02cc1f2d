#pragma once
// The type wizards of the structure wizard: a new table (`TWAggTabForm`), a new field
// (`TWAggCampForm`) and a new generator (`TWCreaGenForm`). Each lists the database's
// user objects, checks what is typed before it closes and leaves its result in
// `Risultato`.
#include <QDialog>
#include <vector>

#include "core/maintenance/TestiWizard.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class TWAggTabForm : public QDialog {
    Q_OBJECT
public:
    TWAggTabForm(fb::Database& db, const QString& ditta, Prompter& prompter, QWidget* parent = nullptr);
    void AggiungiClick();
    void EliminaClick();
    void OkClick();
    TestiWizard::Risultato Risultato;

    QListWidget* ListaTabelle;
    QLineEdit* EditNomeTabella;
    QLineEdit* EditNomeCampo;
    QComboBox* ComboTipo;
    QLineEdit* EditEstensione;
    QCheckBox* CheckChiave;
    QTableWidget* GridCampi;
    QPushButton* ButtonAggiungi;
    QPushButton* ButtonElimina;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

private:
    void mostraCampi();
    Prompter& prompter_;
    std::vector<TestiWizard::CampoNuovo> campi_;
};

class TWAggCampForm : public QDialog {
    Q_OBJECT
public:
    TWAggCampForm(fb::Database& db, const QString& ditta, Prompter& prompter, QWidget* parent = nullptr);
    void TabellaCambiata();
    void OkClick();
    TestiWizard::Risultato Risultato;

    QComboBox* ComboTabella;
    QTableWidget* GridCampi;
    QLineEdit* EditNomeCampo;
    QComboBox* ComboTipo;
    QLineEdit* EditEstensione;
    QSpinBox* SpinPosizione;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

private:
    fb::Database& db_;
    Prompter& prompter_;
    std::vector<TestiWizard::CampoLetto> campi_;
};

class TWCreaGenForm : public QDialog {
    Q_OBJECT
public:
    TWCreaGenForm(fb::Database& db, const QString& ditta, Prompter& prompter, QWidget* parent = nullptr);
    void OkClick();
    TestiWizard::Risultato Risultato;

    QLineEdit* EditNome;
    QListWidget* ListaGeneratori;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

private:
    Prompter& prompter_;
};

}  // namespace qg
