#pragma once
// "Esecuzioni SQL - Ditta: <company>": the SQL console. The archive of statements
// (STOSQL) in a list with the current one's code, title and text; "Nuovo", "Edit",
// "Memorizza", "Annulla", "Elimina", "Aggiorna ±"; the templates behind "DELETE",
// "UPDATE", "ALTER" and "SELECT"; and "Esegui" / "Esegui block", which run the current
// statement (a select shows its rows in the query result window). The archive's logic
// is ConsoleSql; the running, EsecuzioneSql.
#include <QDialog>
#include <functional>
#include <memory>

#include "core/tables/ModelliSql.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace fb {
class Dataset;
}

namespace qg {

class ConsoleSql;
class Prompter;
class TTabForm;

class TStoSQL : public QDialog {
    Q_OBJECT
public:
    TStoSQL(TTabForm& sessione, Prompter& prompter, QWidget* parent = nullptr);
    ~TStoSQL() override;

    ConsoleSql& console() { return *console_; }
    // The rows of a select: the query result window, shown modally. Replaceable (tests).
    std::function<void(fb::Dataset& ds)> MostraRisultato;

    void NuovoClick();
    void EditClick();
    void MemorizzaClick();
    void AnnullaClick();
    void EliminaClick();
    void AggiornaClick();
    void EseguiClick();
    void EseguiBlockClick();
    void WizardClick(ModelliSql::Gruppo gruppo);
    void AvantiClick();
    void AnnullaWizardClick();

    QLineEdit* EditCodice;
    QLineEdit* EditTitolo;
    QPlainTextEdit* MemoSql;
    QLabel* LabelCodice;
    QLabel* LabelTitolo;
    QLabel* LabelScript;
    QLabel* LabelNote;
    QTableWidget* GridSqlSto;
    QPushButton* ButtonNuovo;
    QPushButton* ButtonMemorizza;
    QPushButton* ButtonAnnulla;
    QPushButton* ButtonElimina;
    QPushButton* ButtonEdit;
    QPushButton* ButtonEsegui;
    QPushButton* ButtonEseguiBlock;
    QPushButton* ButtonAggiorna;
    QPushButton* ButtonChiudi;
    QPushButton* ButtonDelete;
    QPushButton* ButtonUpdate;
    QPushButton* ButtonAlter;
    QPushButton* ButtonSelect;
    QGroupBox* PanelWizard;
    QGroupBox* GroupScelte;
    QList<QRadioButton*> Scelte;
    QPushButton* ButtonAvanti;
    QPushButton* ButtonAnnullaWizard;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void costruisci();
    void aggiornaLista();
    void aggiornaStato();
    void mostraCorrente();
    void esegui(bool block);
    QString testoMemo() const;

    TTabForm* sessione_;
    Prompter* prompter_;
    std::unique_ptr<ConsoleSql> console_;
    ModelliSql::Gruppo gruppo_ = ModelliSql::Gruppo::Delete;
    bool aggiornando_ = false;
};

// "SQL" of the menu Manutenzioni: connects the company database when needed, shows
// the console and commits the session's default transaction after it closes.
struct ContestoStrumento;
void ApriSQL(ContestoStrumento& contesto);

}  // namespace qg
