#pragma once
// The entry of the query window's "&Esporta": shows the export dialog over the
// engine's current result and runs the chosen route with the progress window; after
// an unexpected error (already shown) the dialog comes back with the text route only.
// True when an export was completed.
#include <QString>

class QWidget;

namespace qg {

class MotoreQuery;

// `ditta`: the company (caption and settings section); `fileImpostazioni`: the
// settings file; `nomeIniziale`: the queried table in upper case + ".CSV", or the
// stored query's export name.
bool EsportaRisultato(QWidget* parent, MotoreQuery& motore, const QString& ditta,
                      const QString& fileImpostazioni, const QString& nomeIniziale);

}  // namespace qg
