#pragma once
// "Comparazione Tabelle" (caption "Comparazione Tabelle - Ditta: " and the company): a
// principal table and a comparison table of the same structure, possibly in two
// databases, the comparison fields and the confirmation fields; "Confronta" puts the
// rows without counterpart into the comparison's work table and shows it in the query
// window, dropping it when that window closes. The work is core's (core/compare).
#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace fb {
class Database;
class Table;
}  // namespace fb

namespace qg {

class Prompter;
class TTabForm;
struct ContestoStrumento;

class TCompForm : public QDialog {
    Q_OBJECT
public:
    TCompForm(QWidget* owner, TTabForm& sessione, Prompter& prompter);
    ~TCompForm() override;

    // A database as if chosen with "Database" of the principal (true) or comparison
    // group; false, after "Errore apertura archivio", when it cannot be opened.
    bool ApriDatabase(bool principale, const QString& file);
    void ScegliDatabase(bool principale);
    // "Tabella": the table chooser on that group's connection.
    void ScegliTabella(bool principale);
    // A table as if chosen in the chooser: the group's query reopened and the
    // structures checked.
    void ImpostaTabella(bool principale, const QString& tabella);
    // Double click or F3 on a row of a field list: selected or not.
    void Seleziona(QTableWidget* lista, int riga);
    void Confronta();

    // The selected fields of a list, in list order.
    static QStringList scelti(const QTableWidget* lista);
    // How the result table is shown (the query window by default); the table is
    // dropped when this returns.
    void setMostraRisultato(std::function<void(fb::Table&)> f) { mostra_ = std::move(f); }
    bool queryAperta(bool principale) const { return principale ? aperta1_ : aperta2_; }

    QGroupBox* GroupBoxPrincipale;
    QPushButton* ButtonDatabase1;
    QLineEdit* EditDatabase1;
    QPushButton* ButtonTabella1;
    QLineEdit* EditTabella1;
    QTableWidget* Griglia1;
    QGroupBox* GroupBoxComparazione;
    QPushButton* ButtonDatabase2;
    QLineEdit* EditDatabase2;
    QPushButton* ButtonTabella2;
    QLineEdit* EditTabella2;
    QTableWidget* Griglia2;
    QGroupBox* GroupBoxOpzioni;
    QTableWidget* GridCampi;
    QTableWidget* GridVuoti;
    QGroupBox* RadioComp;
    QRadioButton* RadioPrincipale;
    QRadioButton* RadioComparazione;
    QLabel* LabelAvvertenza;
    QLabel* LabelDirezioni;
    QPushButton* ButtonConfronta;
    QPushButton* ButtonChiudi;
    QGroupBox* PanelAvanzamento;
    QLabel* LabelFase;
    QLabel* LabelAttendere;
    QLabel* LabelContatore;
    QProgressBar* ProgressBar1;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    class Avanzamento;

    void riapri(bool principale);
    void riempiCampi();
    void avanzamento(bool mostra, const QString& fase = {});

    TTabForm* sessione_;
    Prompter* prompter_;
    std::unique_ptr<fb::Database> DatabaseComp1;
    std::unique_ptr<fb::Database> DatabaseComp2;
    bool aperta1_ = false;
    bool aperta2_ = false;
    std::function<void(fb::Table&)> mostra_;
};

// "Comparazione Tabelle" of the menu Elaborazioni.
void ApriComparazioneTabelle(ContestoStrumento& contesto);

}  // namespace qg
