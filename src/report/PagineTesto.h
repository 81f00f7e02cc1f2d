#pragma once
// The text pages of the simple print ways: the result written as fixed-width lines
// with "|" column rules, cut into pages of a fixed number of lines. Each page starts
// with five header lines (title, notes, an empty line, the heading line, its rule)
// and, with page numbers, ends with the rule and "Pagina N° n". The last page is
// filled with bar-only lines.
#include <QList>
#include <QString>
#include <QStringList>

#include "report/SorgenteStampa.h"

namespace qg {

struct OpzioniPagineTesto {
    int righePerPagina = 50;        // RigheStampaQuery
    bool numeraPagine = true;       // "Numera pagine"
    bool memoEstesi = false;        // "Stampa campi memo estesi"
    bool vistaRecord = false;       // the record view is printed: no totals
    int larghezzaVistaRecord = 45;  // width of the record view's value column
    QString titolo;
    QString note;
};

struct PagineTesto {
    // A line never passes this length, its closing "|" included.
    static constexpr int kLunghezzaMassima = 136;

    QStringList testata;        // the five header lines
    QList<QStringList> pagine;  // every line of every page, header lines included

    // The lines of all pages one after the other.
    QStringList tutteLeRighe() const;
};

// The width of a field's column on the text pages: the larger of its display width
// and its label's length; in the record view the value column (the second field)
// takes the record-view width bounded to 45..100.
int larghezzaColonnaTesto(const CampoStampa& campo, int indice, const OpzioniPagineTesto& opzioni);

// The memo lines of a text in a column: ends at the text's end, at a carriage return
// (its line feed skipped), at a blank before a word that would not fit (the blank
// consumed), or inside a word longer than the width.
QStringList avvolgiTesto(const QString& testo, int larghezza);

// Composes the pages from the first row of the source to the last.
PagineTesto componiPagineTesto(SorgenteStampa& sorgente, const OpzioniPagineTesto& opzioni);

}  // namespace qg
