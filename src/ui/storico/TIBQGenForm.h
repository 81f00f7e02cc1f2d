#pragma once
// "Generazione Tabelle Query": the entry window of the generic query. In quick mode
// the person picks a table of the company database or of another database file and
// opens the query window on it; in history mode a grid lists the stored queries,
// which are created, edited, deleted, duplicated, renumbered, saved to and loaded
// from definition files. The work is done by the history core; this window collects
// the inputs and shows the list.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/storico/RecordStoquer.h"
#include "ui/query/AperturaQuery.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace fb {
class Dataset;
class Transaction;
}  // namespace fb

namespace qg {

class ArchivioQuery;
class DefinizioneQueryFile;
class Prompter;
class StoricoAzioni;
class TTabForm;
class TVKSGrid;
class TabellaDaInterrogare;

// What the query window receives from this window.
using AperturaFinestraQuery = AperturaQuery;

class TIBQGenForm : public QDialog {
    Q_OBJECT
public:
    enum class Modo { Rapido, Storico };
    TIBQGenForm(TTabForm& sessione, Prompter& prompter, int utente, const QString& nomeProgetto,
                const QString& directoryBin, const QString& directoryLavoro,
                const QString& directoryTemp, Modo modo, QWidget* parent = nullptr);
    ~TIBQGenForm() override;

    // The query window: shown modally on the open table.
    std::function<void(TabellaDaInterrogare&, const AperturaFinestraQuery&)> ApriFinestraQuery;

    StoricoAzioni& azioni() { return *azioni_; }
    bool modoStorico() const { return storico_; }
    // The code of the grid's current row; nothing for an empty list.
    std::optional<int> codiceCorrente();
    bool posiziona(int codice);

    // Handlers.
    void DatabaseClick();
    void TabellaClick();
    void GeneraClick();
    void Storico();
    void ChiudiStorico();
    void NuovoClick();
    void EditClick();
    void MemorizzaClick();
    void AnnullaClick();
    void EliminaClick();
    void DuplicaClick();
    void RiassegnaClick();
    void SalvaSuFileClick();
    void CopiaInRitaglioClick();
    void CaricaDaFileClick();
    void CaricaDaRitaglioClick();
    void ChiudiClick();
    // A caption button of the record: in the browse state a search of the list on
    // `colonna`, while editing the focus to `controllo`.
    void CampoStoricoClick(const QString& colonna, QWidget* controllo);
    void NoteClick();

    QLineEdit* EditPercorso;
    QLineEdit* EditTabella;
    QLineEdit* EditCodice;
    QLineEdit* EditTitolo;
    QLineEdit* EditNomeExport;
    QPlainTextEdit* EditNote;
    QComboBox* ComboClass1;
    QComboBox* ComboClass2;
    QComboBox* ComboFiltro1;
    QComboBox* ComboFiltro2;
    QPushButton* ButtonDatabase;
    QPushButton* ButtonTabella;
    QPushButton* ButtonGenera;
    QPushButton* ButtonStorico;
    QPushButton* ButtonChiudiStorico;
    QPushButton* ButtonNuovo;
    QPushButton* ButtonEdit;
    QPushButton* ButtonMemorizza;
    QPushButton* ButtonAnnulla;
    QPushButton* ButtonElimina;
    QPushButton* ButtonDuplica;
    QPushButton* ButtonChiudi;
    QPushButton* ButtonCodice;
    QPushButton* ButtonTitolo;
    QPushButton* ButtonClass1;
    QPushButton* ButtonClass2;
    QPushButton* ButtonNote;
    QMenu* PopupMenu;
    TVKSGrid* Grid;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void costruisci();
    void aggiornaStato();
    bool inConsultazione() const;
    void tabellaCambiata();
    // The current row in the edit controls; while editing only with `forza`.
    void mostraRecord(bool forza = false);
    void riapri(std::optional<int> codice);
    void sqlStorico();
    RecordStoquer recordDaControlli() const;
    bool storicoPronto(bool nonVuoto);
    QString fileRitaglio() const;

    TTabForm* sessione_;
    Prompter* prompter_;
    int utente_;
    QString nomeProgetto_, directoryBin_, directoryLavoro_, directoryTemp_;
    bool storico_ = false;
    std::unique_ptr<ArchivioQuery> archivio_;
    std::unique_ptr<StoricoAzioni> azioni_;
    std::unique_ptr<fb::Transaction> trStorico_;
    std::unique_ptr<fb::Dataset> dsStorico_;
    QWidget* pannelloStorico_;
};

}  // namespace qg
