#pragma once
// The checks of a loaded rules file against the company database, in the order the
// user reads them, and the field plan of the import that a regular script gives: one
// TCampo per column of the destination table, and the match fields by which a line
// finds its row (the fields the rules name, or the columns of the unique indexes).
#include <QString>
#include <QStringList>
#include <vector>

#include "core/impexp/TCampo.h"
#include "core/impexp/TParametriScript.h"

namespace fb {
class Database;
}

namespace qg {

class Catalogo;

struct PianoImportazione {
    TParametriScript parametri;
    QString tabella;  // as the catalogue names it
    std::vector<TCampo> Campi;
    std::vector<TCampo> CampiChiave;

    // The match fields without repetitions, in their order.
    QStringList nomiChiave() const;
    const TCampo* campo(const QString& nome) const;
};

struct EsitoControllo {
    // The first irregularity, one or two lines; empty when the script is regular.
    QStringList irregolarita;
    // The irregularity concerns the rules alone ("Analisi script:"), not the database
    // ("Riepilogo:").
    bool nellAnalisi = false;
    PianoImportazione piano;

    bool regolare() const { return irregolarita.isEmpty(); }
};

namespace ControlloScript {

inline const QString kIrregolarita = QStringLiteral("Irregolarità nello script");

// Reads the catalogue; its errors are thrown as fb::Error.
EsitoControllo controlla(const TParametriScript& parametri, fb::Database& db);
EsitoControllo controlla(const TParametriScript& parametri, const Catalogo& catalogo);

}  // namespace ControlloScript

}  // namespace qg
