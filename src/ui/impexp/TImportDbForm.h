#pragma once
// "Importazione tabelle": the summary of an SQL dump (its tables and rows) and the two
// ways to import it, adding the rows or emptying the tables first (core/impexp does
// the work). The window closes after an import.
#include <QDialog>
#include <QString>

#include "core/impexp/ImportazioneDump.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace qg {

class GruppoElaborazione;
class Prompter;
class TTabForm;

class TImportDbForm : public QDialog {
public:
    // Refused lines shown in the message at the end; the others are counted.
    static constexpr int kMassimoElenco = 50;

    TImportDbForm(QWidget* owner, TTabForm& sessione, Prompter& prompter, const QString& file,
                  const RiepilogoDump& riepilogo);

    QLabel* LabelRiepilogo;
    QTableWidget* GridRiepilogo;
    QPushButton* ButtonAggiungi;
    QPushButton* ButtonAzzera;
    QPushButton* ButtonAnnulla;
    GruppoElaborazione* GroupElaborazione;

    void Aggiungi();
    void AzzeraEdInserisci();

private:
    void importa(ImportazioneDump::Modo modo);
    void abilita(bool attivi);

    ImportazioneDump importazione_;
};

}  // namespace qg
