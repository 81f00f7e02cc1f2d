#pragma once
// A query definition file ("Salva Query su File") read into memory, without storing
// anything: the query's row and the definition rows of every step of its chain, in
// chain order.
#include <QString>
#include <QStringList>
#include <vector>

#include "core/query/RigaDefinizione.h"

namespace qg {

struct DefinizioneLetta {
    QString titolo;
    QString tabella;
    QString percorso;  // the database of the queried table, when not the company's
    // One definition per step: the query's own first, then its successive steps.
    std::vector<Definizione> passi;
    // "<FINEFILE>" was reached.
    bool completo = false;

    // Reads the lines of a file or clipboard text as the history's loader does.
    static DefinizioneLetta leggi(const QStringList& righe);
    // Reads a file (CP1252, CR LF or LF); false when it cannot be opened.
    static bool leggiFile(const QString& percorso, DefinizioneLetta& out);
};

}  // namespace qg
