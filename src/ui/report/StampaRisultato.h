#pragma once
// "&Stampa" of the query window: the print options dialog, then the print by the
// chosen way (0 the list, 1 and 2 the text pages), with "Edita report" on the
// project the next print uses. The options are read from and stored into the
// company's section of the fixed settings file.
//
//   // a member of the window:
//   StatoStampaQuery statoStampa_{std::make_unique<UscitaStampaQt>(this), prompter};
//   SorgenteStampaDataset sorgente(risultato, &codici);
//   RichiestaStampaRisultato r;
//   r.ditta = ditta_; r.tabella = tabella_; r.dirBin = dirBin_; r.dirLavoro = dirBase_;
//   r.vistaRecord = vistaRecord_;
//   StampaRisultato(this, prompter, sorgente, r, statoStampa_);
#include <QFont>
#include <QString>
#include <functional>
#include <optional>

#include "report/ProgettoLista.h"

class QWidget;

namespace qg {

class Prompter;
class SorgenteStampa;
class StatoStampaQuery;
class TTitStForm;

struct RichiestaStampaRisultato {
    QString ditta;             // the settings section and the default title
    QString tabella;           // the default title
    QString dirBin;            // the binaries folder: "Report" under it holds the named reports
    QString dirLavoro;         // the user's work folder: the temporary project
    bool vistaRecord = false;  // the record view is printed (no totals)
    int larghezzaVistaRecord = 45;  // the record view's value column, bounded to 45..100
    // The result grid's own font, when the window's font button chose one.
    std::optional<QFont> fontGriglia;
    // The settings file; empty: the fixed one (ImpostazioniStampaQuery::fileImpostazioni).
    QString fileImpostazioni;
};

// True when pages were handed over; false after Cancel, a refused or failed print.
bool StampaRisultato(QWidget* parent, Prompter& prompter, SorgenteStampa& sorgente,
                     const RichiestaStampaRisultato& richiesta, StatoStampaQuery& stato);

// The same with a hook that sees the dialog before it shows (the screenshots and the
// tests drive it from there).
bool StampaRisultato(QWidget* parent, Prompter& prompter, SorgenteStampa& sorgente,
                     const RichiestaStampaRisultato& richiesta, StatoStampaQuery& stato,
                     const std::function<void(TTitStForm&)>& primaDiMostrare);

}  // namespace qg
