#pragma once
// "Travaso Tabelle" (caption "Travaso dati - Ditta: " and the company): tables and
// generators of an origin database copied into a destination, on two connections of the
// window's own. Pages "Tabelle", "Generatori" and "Riepilogo" (the log). The work is
// core's (TravasoTabelle, TravasoGeneratori, ElenchiTravaso).
#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/transfer/ElenchiTravaso.h"
#include "core/transfer/RegistroTravaso.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class TTabForm;
struct ContestoStrumento;

class TDumpDataForm : public QDialog {
    Q_OBJECT
public:
    TDumpDataForm(QWidget* owner, TTabForm& sessione, Prompter& prompter);
    ~TDumpDataForm() override;

    // A database file as if chosen with "&Origine" / "&Destinazione"; false (after
    // "Impossibile effettuare la connessione al database indicato") when it cannot be
    // opened.
    bool ApriOrigine(const QString& file);
    bool ApriDestinazione(const QString& file);
    void ScegliOrigine();
    void ScegliDestinazione();

    // Double click or F3 on a row of an origin list.
    void Seleziona(QTableWidget* lista, int riga);
    void Sel(QTableWidget* lista);
    void Desel(QTableWidget* lista);
    void Compara();
    void Travaso();  // "Inte&rrompi" while a transfer runs
    void ComparaGeneratori();
    void TravasoGeneratori();
    void AzzeraGeneratori();

    const QStringList& tabelleScelte() const { return tabelleScelte_; }
    const QStringList& generatoriScelti() const { return generatoriScelti_; }
    const RegistroTravaso& registro() const { return registro_; }

    QTabWidget* PageControl;
    QPushButton* ButtonOrigine;
    QPushButton* ButtonDestinazione;
    QLabel* LabelOrigine;
    QLabel* LabelDestinazione;
    QTableWidget* GridTabOrigine;
    QTableWidget* GridTabDestinazione;
    QCheckBox* CheckBoxTotOrigine;
    QCheckBox* CheckBoxTotDestinazione;
    QPushButton* ButtonSelTab;
    QPushButton* ButtonDeselTab;
    QCheckBox* CheckBoxAzzera;
    QCheckBox* CheckBoxRicrea;
    QCheckBox* CheckBoxCrea;
    QPushButton* ButtonCompara;
    QPushButton* ButtonTravaso;
    QTableWidget* GridGenOrigine;
    QTableWidget* GridGenDestinazione;
    QCheckBox* CheckBoxValOrigine;
    QCheckBox* CheckBoxValDestinazione;
    QPushButton* ButtonSelGen;
    QPushButton* ButtonDeselGen;
    QCheckBox* CheckBoxCreaGen;
    QPushButton* ButtonComparaGen;
    QPushButton* ButtonTravasoGen;
    QPushButton* ButtonAzzeraGen;
    QPlainTextEdit* MemoRiepilogo;
    QWidget* PanelAvanzamento;
    QLabel* Label1;
    QLabel* Label2;
    QProgressBar* ProgressBar1;
    QProgressBar* ProgressBar2;
    QPushButton* ButtonChiudi;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void reject() override;

private:
    class Avanzamento;

    bool apri(const QString& file, bool origine);
    void scegli(bool origine);
    void caricaTabelle(bool origine);
    void caricaGeneratori(bool origine);
    void riempi(QTableWidget* lista, const std::vector<VoceTravaso>& voci);
    void dipingi(QTableWidget* lista);
    QStringList& scelte(QTableWidget* lista);
    void opzioniCambiate(QCheckBox* toccata);
    // Runs a command with the "Riepilogo" page shown and the other commands disabled;
    // `pulsante` becomes "Inte&rrompi" while it runs.
    void esegui(QPushButton* pulsante, const std::function<void()>& lavoro);

    TTabForm* sessione_;
    Prompter* prompter_;
    std::unique_ptr<fb::Database> origine_;
    std::unique_ptr<fb::Database> destinazione_;
    QString fileOrigine_;
    QString fileDestinazione_;
    QStringList tabelleScelte_;
    QStringList generatoriScelti_;
    RegistroTravaso registro_;
    std::unique_ptr<Avanzamento> avanzamento_;
    QPushButton* inCorso_ = nullptr;
    QString didascalia_;
};

// "Travaso Tabelle" of the menu Elaborazioni.
void ApriTravasoTabelle(ContestoStrumento& contesto);

}  // namespace qg
