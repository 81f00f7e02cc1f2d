#pragma once
// The system's data grid: a read-only table view over the grid logic
// (TVKSGridLogica), which keeps the saved look, the sort and the search. The view
// shows the look, forwards resizes, moves and title double clicks, and offers the
// context menu: "Ricerca su campo Corrente" (F5), "Annulla ricerca" (F6), "Query"
// (F8), "Dimezza larghezza colonna" (F9), "Personalizza Griglia" and "Stampa".
#include <QTableView>
#include <functional>
#include <memory>

#include "core/grid/TVKSGridLogica.h"

class QAction;
class QMenu;

namespace qg {

class GridColoriProxy;
class Prompter;

class TVKSGrid : public QTableView {
    Q_OBJECT
public:
    TVKSGrid(Prompter& prompter, QWidget* parent = nullptr);
    ~TVKSGrid() override;

    TVKSGridLogica& logica() { return *logica_; }
    Prompter& prompter() { return *prompter_; }

    // The owner's popup menu: a separator and the grid's entries are appended to it.
    // An owner's entry keeps a shortcut that a grid entry also claims; the grid's
    // entry then shows none.
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const { return popup_; }

    // Entry of the query window on the grid's table; while it is not set "Query"
    // stays disabled.
    std::function<void(TVKSGrid&)> ApriQuery;

    // The field of the current column, -1 when none.
    int campoCorrente() const;
    // Makes the column of the named field current; false when the grid has none.
    bool selezionaCampo(const QString& nome);

    // Menu commands.
    void RicercaCampoCorrente();
    void AnnullaRicerca();
    void DimezzaLarghezzaColonna();
    void PersonalizzaGriglia();
    // Enabled states of the entries, as a popup sets them.
    void aggiornaMenu();

    QAction* AzioneRicerca;
    QAction* AzioneAnnulla;
    QAction* AzioneQuery;
    QAction* AzioneDimezza;
    QAction* AzionePersonalizza;
    QAction* AzioneStampa;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void applicaAspetto();
    void titoloDoppioClick(int sezione);
    void sezioneMossa();

    Prompter* prompter_;
    std::unique_ptr<TVKSGridLogica> logica_;
    GridColoriProxy* proxy_;
    QMenu* proprio_;
    QMenu* popup_;
    bool applicando_ = false;
};

}  // namespace qg
