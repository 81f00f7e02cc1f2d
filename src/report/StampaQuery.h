#pragma once
// The query print: what the query window calls after its print options dialog. It
// prints a result source by one of the three ways of "Tipo report:", keeps the print
// state that lives as long as the window (layout up to date, last print way, running
// totals) and opens the designer for "Edita report".
//
//   StampaQuery stampa(prompter, uscita);          // one per query window
//   stampa.stampa(sorgente, opzioni);              // "&Stampa" after OK
//   stampa.editaReport(sorgente, opzioni);         // "Edita report"
#include <QList>
#include <QString>
#include <vector>

#include "core/common/Paths.h"
#include "core/common/Prompter.h"
#include "report/PagineTesto.h"
#include "report/ProgettiQuery.h"
#include "report/SorgenteStampa.h"
#include "report/UscitaStampa.h"

namespace qg {

class ImpaginatoreLista;

struct OpzioniStampaQuery {
    enum Tipo { Avanzato = 0, Semplice = 1, Veloce = 2 };
    int tipoReport = Avanzato;  // "Tipo report:"
    int righePerPagina = 50;    // "Numero righe per pagina:"
    QString nomeReport;         // "Nome file report:"
    QString titolo;             // "Titolo:"
    QString note;               // "Note def.:"
    bool numeraPagine = true;
    bool memoEstesi = false;
    bool orizzontale = false;  // "Stampa Orizzontale"
    FontLista font;            // the print font
    bool vistaRecord = false;  // the record view is printed
    int larghezzaVistaRecord = 45;
    QString cartellaBin;     // the binaries folder: named projects in its "Report" folder
    QString cartellaLavoro;  // the user's work folder: the temporary project
    Paths::Mapping mappatura;  // how the stored Windows folders above map to local ones
};

class StampaQuery {
public:
    static const QString kTitoloBox;       // "Stampa in corso..."
    static const QString kTitoloOpzioni;   // "Configurazione parametri di stampa"
    static const QString kTitoloDesigner;  // "Design Lists"

    StampaQuery(Prompter& prompter, UscitaStampa& uscita) : prompter_(prompter), uscita_(uscita) {}

    // Prints by the way of opzioni.tipoReport; true when pages were handed over.
    bool stampa(SorgenteStampa& sorgente, const OpzioniStampaQuery& opzioni);
    // "Edita report": opens the designer on the project the next print would use
    // (generated first when needed); true when the designer saved.
    bool editaReport(SorgenteStampa& sorgente, const OpzioniStampaQuery& opzioni);

    // The state of the window's print.
    bool layoutAggiornato() const { return layoutAggiornato_; }
    // A column moved, a new result, the record view switched, a font chosen, ...
    void invalidaLayout() { layoutAggiornato_ = false; }
    int ultimoTipo() const { return ultimoTipo_; }

    // The folder "Report" of the binaries folder, found ignoring case (an empty or
    // "C:\WINDOWS" binaries folder stands for the current folder).
    static QString cartellaReport(const OpzioniStampaQuery& opzioni);
    // "<bin>Report/<name>.lst", found ignoring case.
    static QString progettoNominato(const OpzioniStampaQuery& opzioni);
    // "VKSTemp.lst" in the user's work folder (each user writes a project of his own).
    static QString progettoTemporaneo(const OpzioniStampaQuery& opzioni);
    // The text pages the simple ways print.
    static PagineTesto pagineTesto(SorgenteStampa& sorgente, const OpzioniStampaQuery& opzioni);

private:
    bool stampaLista(SorgenteStampa& sorgente, const OpzioniStampaQuery& o,
                     const QString& progetto);
    bool stampaTesto(SorgenteStampa& sorgente, const OpzioniStampaQuery& o);
    bool generaLista(const QList<CampoStampa>& campi, const OpzioniStampaQuery& o);
    bool generaSemplice(const OpzioniStampaQuery& o);
    // Reads the project, with the messages of a missing or unusable one.
    bool apriProgetto(const QString& progetto, ProgettoLista& out);
    bool controllaNomi(ImpaginatoreLista& pagine, const QString& progetto);
    void definisciCampi(ImpaginatoreLista& pagine, SorgenteStampa& sorgente,
                        const QList<CampoStampa>& campi, bool totali, int record);

    Prompter& prompter_;
    UscitaStampa& uscita_;
    bool layoutAggiornato_ = false;
    int ultimoTipo_ = -1;
    QString firmaLayout_;
    std::vector<double> totali_;
    int ultimoRecordSommato_ = -1;
};

}  // namespace qg
