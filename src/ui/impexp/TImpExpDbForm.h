#pragma once
// "Import / Export": the user tables of the company database, the file to write, the
// format of dates, and the commands that export the selected tables into an SQL dump
// and open the import of a dump (core/impexp does the work).
#include <QDialog>
#include <QStringList>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace qg {

class GruppoElaborazione;
class Prompter;
class TTabForm;
struct ContestoStrumento;

class TImpExpDbForm : public QDialog {
public:
    TImpExpDbForm(QWidget* owner, TTabForm& sessione, Prompter& prompter);

    QPushButton* ButtonFile;
    QLineEdit* EditFile;
    QLabel* LabelTabelle;
    QTableWidget* GridTabelle;
    QPushButton* ButtonSelezTutto;
    QPushButton* ButtonDeselezTutto;
    QGroupBox* GroupFormatoDate;
    QRadioButton* RadioFirebird;
    QRadioButton* RadioMySql;
    QPushButton* ButtonEsporta;
    QPushButton* ButtonImporta;
    QPushButton* ButtonChiudi;
    GruppoElaborazione* GroupElaborazione;

    void FileDaGenerare();
    // Toggles the selection of a row of the table list.
    void Seleziona(int riga);
    void SelezionaTutto(bool selezionate);
    void Esporta();
    void Importa();

    QStringList selezionate() const;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void dipingi(int riga);
    void abilita(bool attivi);

    TTabForm* sessione_;
    Prompter* prompter_;
    QStringList tabelle_;
    std::vector<bool> selezione_;
};

// "Import / Export" of the menu Elaborazioni.
void ApriImportExport(ContestoStrumento& contesto);

}  // namespace qg
