#pragma once
// "Travaso Generatori" (caption "Travaso generatori - Ditta: " and the company): the
// chosen generators of an origin database carried into a destination ("&Ribalta"), or
// set to 0 in the origin, on two connections of the window's own. Failures go to
// Errore.sql and a question. The work is core's (TravasoGeneratori, ElenchiTravaso).
#include <QDialog>
#include <memory>

#include "core/transfer/RegistroTravaso.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class TTabForm;
struct ContestoStrumento;

class TTravGenForm : public QDialog {
    Q_OBJECT
public:
    TTravGenForm(QWidget* owner, TTabForm& sessione, Prompter& prompter);
    ~TTravGenForm() override;

    // A database file as if chosen with "&1. Archivio" / "&2. Archivio"; false (after
    // "Errore di connessione al database") when it cannot be opened.
    bool ApriOrigine(const QString& file);
    bool ApriDestinazione(const QString& file);
    void ScegliOrigine();
    void ScegliDestinazione();
    // Double click or F3 on a row of the origin list: selected or not.
    void Seleziona(int riga);
    void Ribalta();
    void Azzera();

    // The names of the selected origin generators, in list order.
    QStringList scelti() const;
    // The folder where Errore.sql is written first (the program's by default).
    void setCartellaProgramma(const QString& c) { cartellaProgramma_ = c; }

    QGroupBox* GroupBoxOrigine;
    QPushButton* ButtonArchivioOrigine;
    QLineEdit* EditOrigine;
    QLabel* LabelOrigine;
    QTableWidget* GridOrigine;
    QCheckBox* CheckBoxValoreOrigine;
    QPushButton* ButtonAzzera;
    QGroupBox* GroupBoxDestinazione;
    QPushButton* ButtonArchivioDestinazione;
    QLineEdit* EditDestinazione;
    QLabel* LabelDestinazione;
    QTableWidget* GridDestinazione;
    QCheckBox* CheckBoxValoreDestinazione;
    QPushButton* ButtonRibalta;
    QPushButton* ButtonChiudi;
    QGroupBox* GroupBoxAvanzamento;
    QLabel* LabelRibaltamento;
    QLabel* LabelNome;
    QProgressBar* ProgressBar1;
    QLabel* Label2;
    QProgressBar* ProgressBar2;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    class Avanzamento;

    bool apri(const QString& file, bool origine);
    void scegli(bool origine);
    void carica(bool origine);
    void valori(bool origine);
    void avanzamento(bool mostra);

    TTabForm* sessione_;
    Prompter* prompter_;
    std::unique_ptr<fb::Database> origine_;
    std::unique_ptr<fb::Database> destinazione_;
    RegistroTravaso registro_;
    QString cartellaProgramma_;
};

// "Travaso Generatori" of the menu Elaborazioni.
void ApriTravasoGeneratori(ContestoStrumento& contesto);

}  // namespace qg
