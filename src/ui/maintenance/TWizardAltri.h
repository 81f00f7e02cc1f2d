#pragma once
// The other type wizards of the structure wizard, each a small dialog over the
// database's user objects: removals (`TWDelCampoForm`, `TWDelGenForm`,
// `TWDelIndiceForm`, `TWDelTabellaForm`), an index (`TWAggIndForm`), key, name, type
// and position changes (`TWModChiaveForm`, `TWNomCamForm`, `TWTipoCamForm`,
// `TWTipoCamChForm`, `TWModNTabellaForm`, `TWModPosCampoForm`). They share one frame,
// `TWizardBase`: the table list with its fields, a second list, a name, a type with
// its size, a position and a list of chosen fields, each shown only where used.
#include <QDialog>
#include <vector>

#include "core/maintenance/TestiWizard.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class TWizardBase : public QDialog {
    Q_OBJECT
public:
    enum Parte : unsigned {
        Tabella = 1,
        Campo = 2,
        Secondo = 4,    // indexes of the table, or generators
        Nome = 8,       // a new name
        Tipo = 16,      // type and size
        Posizione = 32,
        Elenco = 64,    // fields chosen in order
        Discendente = 128,
    };
    TWizardBase(fb::Database& db, const QString& titolo, unsigned parti, Prompter& prompter,
                QWidget* parent = nullptr);

    virtual void OkClick() = 0;
    TestiWizard::Risultato Risultato;

    QComboBox* ComboTabella = nullptr;
    QComboBox* ComboCampo = nullptr;
    QComboBox* ComboSecondo = nullptr;
    QLineEdit* EditNome = nullptr;
    QComboBox* ComboTipo = nullptr;
    QLineEdit* EditEstensione = nullptr;
    QSpinBox* SpinPosizione = nullptr;
    QListWidget* ListaScelti = nullptr;
    QCheckBox* CheckDiscendente = nullptr;
    QPushButton* ButtonAggiungi = nullptr;
    QPushButton* ButtonElimina = nullptr;
    QPushButton* ButtonSu = nullptr;
    QPushButton* ButtonGiu = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonCancel = nullptr;

protected:
    virtual void tabellaCambiata();
    // The fields a wizard offers (all by default).
    virtual bool offerto(const TestiWizard::CampoLetto&) const { return true; }
    const TestiWizard::CampoLetto* campo() const;
    // A warning and false when a required value is missing or not in its list.
    bool presenti(std::initializer_list<QComboBox*> liste);
    bool nomeValido(const QString& nome);
    void fine(TestiWizard::Risultato r);

    fb::Database& db_;
    Prompter& prompter_;
    std::vector<TestiWizard::CampoLetto> campi_;
};

#define QG_WIZARD(Classe)                                                                     \
    class Classe : public TWizardBase {                                                       \
    public:                                                                                   \
        Classe(fb::Database& db, const QString& ditta, Prompter& prompter, QWidget* parent = nullptr); \
        void OkClick() override;                                                              \
                                                                                              \
    protected:                                                                                \
        bool offerto(const TestiWizard::CampoLetto& c) const override;                        \
        void tabellaCambiata() override;                                                      \
    };

QG_WIZARD(TWAggIndForm)
QG_WIZARD(TWDelCampoForm)
QG_WIZARD(TWDelGenForm)
QG_WIZARD(TWDelIndiceForm)
QG_WIZARD(TWDelTabellaForm)
QG_WIZARD(TWModChiaveForm)
QG_WIZARD(TWNomCamForm)
QG_WIZARD(TWTipoCamForm)
QG_WIZARD(TWTipoCamChForm)
QG_WIZARD(TWModNTabellaForm)
QG_WIZARD(TWModPosCampoForm)

#undef QG_WIZARD

}  // namespace qg
