#pragma once
// "Aggiungi tabella": joins another table of the queried database. The dialog opens
// small, on the table choice; a chosen table enlarges it with the join settings
// (pairs of fields to link, the fields to bring in, the join mode). "&Riporta"
// appends the join, link and field rows to the definition.
#include <QDialog>
#include <QList>

#include "core/query/ModificaDefinizione.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QWidget;

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class TIBAggForm : public QDialog {
public:
    TIBAggForm(QWidget* owner, const QString& ditta, Definizione& def, fb::Database& db,
               Prompter& prompter);

    // "Tabella da aggiungere": the table chooser.
    void ScegliTabella();
    // A new table name: refused when the query joins it already, else the join
    // settings open on its fields.
    void ImpostaTabella(const QString& nome);
    // "Aggiungi alla tabella": the chosen pair added or, when present, removed.
    void AggiungiCollegamento();
    void AzzeraCollegamenti();
    // F3 or double click on a field to bring in.
    void CommutaCampo(int riga);
    void SelezionaTutto(bool seleziona);
    void Riporta();
    void Annulla();

    const QList<Collegamento>& collegamenti() const { return collegamenti_; }
    bool impostazioneVisibile() const;

    QPushButton* ButtonTabella;
    QLineEdit* EditTabella;
    QWidget* PanelJoin;
    QListWidget* ListCampiPrincipale;
    QListWidget* ListCampiCollegata;
    QPushButton* ButtonAggiungi;
    QPushButton* ButtonAzzera;
    QTableWidget* GridCollegamenti;
    QTableWidget* GridCampi;
    QPushButton* ButtonSelTutto;
    QPushButton* ButtonDeselTutto;
    QComboBox* ComboModalita;
    QPushButton* ButtonRiporta;
    QPushButton* ButtonAnnulla;
    QPushButton* ButtonChiudi;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraCollegamenti();
    void mostraImpostazione(bool si);

    QScrollArea* area_;
    Definizione* def_;
    fb::Database* db_;
    Prompter* prompter_;
    QString tabella_;
    QStringList campi_;
    QList<bool> marcati_;
    QList<Collegamento> collegamenti_;
};

}  // namespace qg
