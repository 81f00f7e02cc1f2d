#pragma once
// The list projects that the query print writes from the result's fields: the simple
// project that prints the text pages one line per row, and the list project whose
// detail, totals and heading lines are the result's columns.
#include <QList>
#include <QString>

#include "report/CampoStampa.h"
#include "report/ProgettoLista.h"

namespace qg {

struct OpzioniProgettoQuery {
    bool orizzontale = false;  // "Stampa Orizzontale"
    FontLista font;            // the print font
    bool numeraPagine = true;  // "Numera pagine"
    bool memoEstesi = false;   // "Stampa campi memo estesi"
    bool vistaRecord = false;  // the record view is printed: no totals line
};

enum class RigaColonna { Dettagli, Totali };

// The usable width of the list: 182000 in portrait, 257800 in landscape.
int larghezzaUtileLista(bool orizzontale);
// A column's width: display width x 2000, at least 20000 below 3 characters.
int larghezzaColonnaLista(const CampoStampa& campo);
// The column expression of a field: its name, or "Totale." + name, wrapped in the
// Fstr$ picture its kind and grouping digit ask for.
QString formattazioneCampoReportLSTAvanzato(const CampoStampa& campo, RigaColonna riga);
// Some visible field has the total flag and the record view is not printed.
bool stampaConTotali(const QList<CampoStampa>& campi, bool vistaRecord);

ProgettoLista progettoLSTStandard(const FontLista& font);
ProgettoLista progettoLSTAvanzato(const QList<CampoStampa>& campi, const OpzioniProgettoQuery& o);

// Write them; false with `errore` set when the file cannot be written.
bool creaFileLSTStandard(const QString& percorso, const FontLista& font, QString& errore);
bool creaFileLSTAvanzato(const QString& percorso, const QList<CampoStampa>& campi,
                         const OpzioniProgettoQuery& opzioni, QString& errore);

}  // namespace qg
