#pragma once
// The edits the designer makes to a list project, kept apart from its window: a
// column is one position across the detail, totals and heading lines.
#include <QString>

#include "report/ProgettoLista.h"

namespace qg::ModificheProgetto {

// Columns in the widest of the three lines.
int numeroColonne(const ProgettoLista& p);
// Moves column `da` to position `a` in the three lines.
void spostaColonna(ProgettoLista& p, int da, int a);
void eliminaColonna(ProgettoLista& p, int colonna);
void impostaLarghezza(ProgettoLista& p, int colonna, int larghezza);
// 0 left, 1 centre, 2 right, in the detail and totals lines.
void impostaAllineamento(ProgettoLista& p, int colonna, int allineamento);
// The heading's text (written quoted).
QString intestazione(const ProgettoLista& p, int colonna);
void impostaIntestazione(ProgettoLista& p, int colonna, const QString& testo);
// The Fstr$ picture of the detail column; empty when it has none.
QString figura(const ProgettoLista& p, int colonna);
// Sets (or, empty, removes) the picture of the detail and totals columns.
void impostaFigura(ProgettoLista& p, int colonna, const QString& figura);

// An expression split into what Fstr$ formats and its picture; the picture is
// empty for an expression without Fstr$.
void separaFigura(const QString& espressione, QString& base, QString& figura);
QString conFigura(const QString& base, const QString& figura);

// Turns the page; the list keeps its margins, objects in the lower or right half of
// the page keep their distance from the bottom or right edge.
void impostaOrientamento(ProgettoLista& p, bool orizzontale);
// The list's font; the totals line keeps its own weight.
void impostaFont(ProgettoLista& p, const FontLista& font);
// The expression of a text object, created at the usual place when missing.
void impostaTesto(ProgettoLista& p, const QString& nome, const QString& espressione);

}  // namespace qg::ModificheProgetto
