#pragma once
// The logic of the data grid `TVKSGrid`, without a screen: its data source (a
// Firebird query, a Firebird table or an in-memory table), the look of its columns
// saved per user and situation, sorting by title, searching, copying and resetting
// the look. The window shows what this holds and forwards the person's actions.
//
// The owner sets the properties, calls CreaTabelleAspetto, assigns the source and
// opens the data with Apri(), which composes the SQL (kind 0) from SQLIniziale, the
// search condition and the stored sort, opens the source and applies the look. The
// owner's own before-open work goes into PrimaDiAprire. It calls SalvaAspetto before
// closing unless AzzeramentoInCorso() is set or a search is running.
#include <QDate>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/grid/GridAspettoStore.h"
#include "core/grid/GridColonna.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridOrdinamento.h"
#include "core/grid/GridSorgente.h"
#include "fb/Value.h"

namespace fb {
class Database;
class Dataset;
class Table;
}  // namespace fb

namespace qg {

class MemTable;
class Prompter;

struct ParametriRicerca {
    enum Tipo { MaggioreUguale = 0, Contiene = 1, IniziaCon = 2 };
    enum Ordine { Nessuno = 0, Crescente = 1, Decrescente = 2 };
    QString stringa;
    int tipo = MaggioreUguale;
    bool upper = true;
    int ordinamento = Crescente;
    QDate data1, data2;  // date fields (kind 0)
};

class TVKSGridLogica : public QObject {
    Q_OBJECT
public:
    explicit TVKSGridLogica(Prompter& prompter, QObject* parent = nullptr);
    ~TVKSGridLogica() override;

    // ---- properties the owner sets
    QStringList SQLIniziale;
    bool TabellaPiccola = false;
    QString TabellaAspettoGriglia;                 // empty: STOASP1
    QString TabellaPosizioneFinestre;              // empty: STOPOS1
    QString TabellaAspettoGriglie;                 // empty: SETGRID
    fb::Database* DatabaseImpostazioni = nullptr;  // empty: the source's database
    int Utente = 0;
    int CodiceProgetto = 0;
    QString CampiIndicizzati;  // "A;B;C"
    bool OrderBy = true;
    QStringList CampiPersonalizzati;  // upper case
    QStringList CampiPersonalizzatiDecodifica;
    QString NomeTabella;
    // The support table that receives a copy of an in-memory source's rows for
    // "Query" (F8); without it an in-memory source offers no query.
    fb::Table* TabellaAppoggio = nullptr;
    QString DirectoryBin, FileImpostazioni, SezioneImpostazioni, DirectoryLavoro;
    bool AbilitaRicerca = true;
    bool AbilitaOrdinamento = true;
    bool OrdinePerChiave = true;

    std::function<void()> OnInizioRicerca;
    std::function<void()> OnFineRicerca;
    std::function<void()> PrimaDiAprire;  // the owner's before-open work
    std::function<void()> DopoApertura;   // the owner's after-open work

    int Situazione() const { return situazione_ < 0 ? -situazione_ : situazione_; }
    void setSituazione(int s) { situazione_ = s; }
    int situazioneInterna() const { return situazione_; }
    int TipoTabella() const { return sorgente_ ? sorgente_->tipo() : 0; }
    bool AzzeramentoInCorso() const { return azzeramento_; }
    int ColoreRecordSelezionato() const { return impostazioni_.coloreRecordSelez; }
    const ImpostazioniGriglia& impostazioni() const { return impostazioni_; }
    bool memoriaDisabilitata() const { return memoriaDisabilitata_; }

    // ---- source and data
    void CreaTabelleAspetto();
    // A Firebird query (kind 0) or table (kind 1, told by its class).
    void SorgenteDati(fb::Dataset* ds);
    // An in-memory table (kind 2); needs DatabaseImpostazioni.
    void SorgenteDati(MemTable* t);
    GridSorgente* sorgente() const { return sorgente_.get(); }
    fb::Dataset* dataset() const { return dataset_; }
    MemTable* memTable() const { return memTable_; }
    GridModel* model() { return &model_; }
    bool aperta() const { return sorgente_ && sorgente_->aperta(); }

    void Apri();
    void Chiudi();

    // ---- look
    void SalvaAspetto();
    void ApplicaAspetto();
    const std::vector<GridColonna>& colonne() const { return colonne_; }
    // Field indexes in display order.
    std::vector<int> ordineVisualizzazione() const;
    void setLarghezza(int campo, int larghezza);
    void setTitolo(int campo, const QString& titolo);
    void setColore(int campo, int colore);
    void setVisibile(int campo, bool visibile);
    // The fields in their new display order (after the person moved a column).
    void setOrdineVisualizzazione(const std::vector<int>& campi);
    void DimezzaLarghezza(int campo);
    const std::vector<int>& coloriTitoli() const { return coloriTitoli_; }
    GridAspettoStore& store();

    // ---- sorting
    const GridOrdinamento& ordinamento() const { return ordinamento_; }
    // A double click on the title of a field; false when refused or not allowed.
    bool DoppioClickTitolo(int campo, bool ctrl);
    QString espressione(int campo) const;

    // ---- searching
    // The F5 entry up to the dialog: fires OnInizioRicerca, refuses a non-indexed
    // column of a big table, saves the look, takes the field. False when refused
    // (OnFineRicerca is fired then).
    bool IniziaRicerca(int campo);
    int campoRicerca() const { return campoRicerca_; }
    // Runs the search; false with a message when the value does not fit the field.
    bool EseguiRicerca(const ParametriRicerca& p);
    // Every field with an origin CONTAINING the text (kind 0).
    bool RicercaGenerica(const QString& testo);
    // The dialog closed: with `annullata` (Esc) the unsearched data come back.
    void FineRicerca(bool annullata);
    // F6.
    void AnnullaRicerca();
    bool ricercaAttiva() const { return !condizione_.isEmpty() || model_.filtrato(); }
    // The search condition line (kind 0), kept across refreshes.
    const QString& condizione() const { return condizione_; }
    const ParametriRicerca& ultimaRicerca() const { return ultima_; }

    // Refusal check of sorting and searching on a big table; shows the message.
    bool controlloGrandeTabella(int campo);

    // ---- look copy and reset
    QList<int> UtentiConAspetto();
    bool AcquisisciAspettoDa(int utente);
    void AspettoBase();

    // The table that "Query" would open: NomeTabella, or the name in double quotes
    // after the first FROM of SQLIniziale.
    QString tabellaQuery() const;

signals:
    void aspettoCambiato();
    void datiRiaperti();
    void selezionaCampo(int campo);

private:
    struct Condizione;
    void agganciaSorgente(std::unique_ptr<GridSorgente> s);
    fb::Database& dbImpostazioni() const;
    void primaApertura();
    void apriKind0(const QString& condizione,
                   const std::vector<std::pair<QString, fb::Value>>& parametri,
                   const QString& orderBy);
    QString orderByMemorizzato();
    bool origineInSqlIniziale(const QString& espressione);
    QString orderByChiave();
    void dopoApertura();
    void colonnePredefinite();
    void coloraTitoli();
    void ordinaMemoria();
    void riapriDopoCopia();
    bool sqlInizialeHaWhere() const;
    QString congiunzione();

    Prompter* prompter_;
    int situazione_ = 0;
    std::unique_ptr<GridSorgente> sorgente_;
    fb::Dataset* dataset_ = nullptr;
    MemTable* memTable_ = nullptr;
    std::unique_ptr<GridAspettoStore> store_;
    ImpostazioniGriglia impostazioni_;
    bool memoriaDisabilitata_ = false;
    bool azzeramento_ = false;
    bool dialogoRicerca_ = false;

    GridModel model_;
    std::vector<GridColonna> colonne_;
    std::vector<int> coloriTitoli_;
    GridOrdinamento ordinamento_;

    int campoRicerca_ = -1;
    QString condizione_;
    std::vector<std::pair<QString, fb::Value>> parametri_;
    ParametriRicerca ultima_;

    const std::vector<RigaAspettoGriglia>* righeApertura_ = nullptr;
    QString sqlOrigini_;
    QStringList origini_;
};

}  // namespace qg
