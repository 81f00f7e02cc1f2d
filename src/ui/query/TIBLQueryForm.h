#pragma once
// The query window: a query is defined, run and looked at in three views of one
// window, the definition grid with its command panel, the result grid with its
// toolbar and key legend, and the record view (the current result record as field
// and value rows). The window only collects inputs: composing and running belong
// to the engine (MotoreQuery), the chain of steps to CatenaQuery.
#include <QDialog>
#include <QFont>
#include <memory>
#include <optional>

#include "core/query/RigaDefinizione.h"
#include "ui/query/AperturaQuery.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QWidget;

namespace fb {
class Database;
class Table;
}  // namespace fb

namespace qg {

class AzioniDefinizione;
class CatenaQuery;
class DefinizioneModel;
class TSemaforiSituazioni;
struct ParametriEsecuzione;
class MotoreQuery;
class Prompter;
class RisultatoModel;
class StatoStampaQuery;

inline const QString kMsgQueryBloccata =
    QStringLiteral("Attenzione: operazione non possibile, la Query è bloccata!");
inline const QString kScriptCopiato = QStringLiteral("Script SQL copiato!");
inline const QString kNumeroRecord = QStringLiteral("Numero record presenti: ");
inline const QString kAggiornareAspetto = QStringLiteral("Aggiornare lo storico aspetto?");
inline const QString kControlloValidazione = QStringLiteral(
    "La query è stata modificata; Effettuo il controllo di validazione delle query successive ?");
inline const QString kSalvataggioSenzaValidazione = QStringLiteral(
    "La query è stata modificata; Effettuo il salvataggio senza il controllo validazione delle "
    "query successive ?");
// Closing outside history mode, where nothing is stored, with a changed definition.
inline const QString kChiudereQueryModificata = QStringLiteral(
    "La query è stata modificata e le modifiche andranno perse. Chiudere la finestra?");

class TIBLQueryForm : public QDialog {
    Q_OBJECT
public:
    enum class Vista { Definizione, Risultato, Record };

    // `tabella` is the open table being queried, on `db`; `db` also holds the
    // history tables.
    TIBLQueryForm(fb::Database& db, fb::Table& tabella, const AperturaQuery& apertura,
                  Prompter& prompter, QWidget* parent = nullptr);
    ~TIBLQueryForm() override;

    const AperturaQuery& apertura() const { return apertura_; }

    // Set by the opener before the window shows.
    bool MostraRecord = false;     // show the record view after running
    bool SoloRisposta = false;     // opened for the result only: no "Ritorna a Query"
    bool MostraRitorna = false;    // the "Ritorna" button
    // A condition written into the row with this Numero before the first run.
    std::optional<std::pair<int, QString>> CondizioneIniziale;
    // "Ritorna" was pressed.
    bool DatiRitornati = false;

    Vista vista() const { return vista_; }
    Definizione& definizione();
    MotoreQuery& motore() { return *motore_; }
    bool bloccata() const;

    QTableView* grigliaDefinizione() const { return defGrid_; }
    QTableView* grigliaRisultato() const { return risGrid_; }
    QTableWidget* grigliaRecord() const { return recGrid_; }
    RisultatoModel* modelloRisultato() const { return risModel_; }
    QMenu* popupRisultato() const { return popupRis_; }
    QPushButton* pulsante(const QString& testo) const;

    // Activation; runs once, when the window first shows (tests call it directly).
    void Attiva();

    // Commands.
    bool EseguiQuery();
    void SelezionaTutto(bool seleziona);
    void CopiaSql();
    void NumeroRecord();
    void ScegliFont();
    void VistaRecordOnOff();
    void RitornaAQuery();
    void Chiudi();
    void Somma();
    void OrdinamentoTotali();
    void InserisciTotale(bool somma);
    void InserisciSommaRaggruppamento();
    void Stampa();
    // "&Grafico": the chart window on the shown result.
    void Grafico();
    void Esporta();
    void MostraCampo(int campo);

    // Definition grid keys, on the row at `riga`.
    void F3Definizione(int riga);
    void F4Definizione(int riga);
    void F5Definizione(int riga);
    // Definition dialogs: F6 range, F7 formula, F8 years and months, F9 condition
    // editor (any row), F10 value; the panel's table and advanced buttons.
    void F6Definizione(int riga);
    void F7Definizione(int riga);
    void F8Definizione(int riga);
    void F9Definizione(int riga);
    void F10Definizione(int riga);
    void AggiungiTabella();
    void EliminaTabella();
    void ElaborazioniAvanzate();
    // F12 / "Successiva": in history mode, under the successive-query semaphore, on
    // to the successive step (created when missing); then the definition is run.
    void Successiva();
    // F11 / "Precedente": back one step at a level above 0, else as "Chiudi".
    void Precedente();
    int livello() const;
    // Result grid keys, on the field at `campo`.
    void F3Risultato(int campo);
    void F4Risultato();
    void F5Risultato(int campo);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    friend class AzioniDefinizione;
    ParametriEsecuzione parametriEsecuzione() const;
    // Takes the semaphore "QUERY_SUCC_" + user (4 digits) of the successive steps;
    // false, after saying why, when it cannot be opened or another session holds it.
    bool occupaSemaforo();
    // The questions asked before the window closes or goes back a step, from the
    // definition view and the result view alike; false when the window must stay.
    bool domandeChiusura();
    // After the chain moved: the grid on the new step, the legend, and the
    // semaphore released back at level 0.
    void dopoCambioPasso();
    void aggiornaLegendaPassi();
    void costruisciDefinizione();
    void impostaColonneDefinizione();
    // The result grid's columns as wide as the field's display width and its title
    // (within a cap).
    void impostaLarghezzeRisultato();
    void costruisciRisultato();
    void SettaFormRisposta();
    void mostraDefinizione();
    void riempiVistaRecord();
    void aggiornaPopupRisultato();
    void aggiornaPulsantiRecord();
    int rigaCorrenteDefinizione() const;
    int campoCorrenteRisultato() const;
    void postaModifica();

    const AperturaQuery apertura_;
    const int utente_;
    fb::Database* db_;
    const QString ditta_, dirBase_, dirBin_;
    QString tabella_;
    Prompter* prompter_;
    Definizione def_;
    Definizione salvata_;
    std::unique_ptr<MotoreQuery> motore_;
    std::unique_ptr<CatenaQuery> catena_;
    Vista vista_ = Vista::Definizione;
    bool attivata_ = false;
    bool vistaRecord_ = false;
    bool fontScelto_ = false;  // the font button chose the result grid's font

    QStackedWidget* pagine_ = nullptr;
    QStackedWidget* pagineRisultato_ = nullptr;
    DefinizioneModel* defModel_ = nullptr;
    QTableView* defGrid_ = nullptr;
    RisultatoModel* risModel_ = nullptr;
    QTableView* risGrid_ = nullptr;
    QTableWidget* recGrid_ = nullptr;
    QMenu* popupDef_ = nullptr;
    QMenu* popupRis_ = nullptr;
    QLabel* legendaPrec_ = nullptr;
    QLabel* legendaSucc_ = nullptr;
    QList<QPushButton*> nascostiInRecord_;
    QPushButton* ritornaQuery_ = nullptr;
    QPushButton* ritorna_ = nullptr;
    QAction* azionePrec_ = nullptr;
    QAction* azioneSucc_ = nullptr;
    std::unique_ptr<AzioniDefinizione> azioni_;
    std::unique_ptr<StatoStampaQuery> statoStampa_;
    std::unique_ptr<TSemaforiSituazioni> semaforo_;
};

}  // namespace qg
