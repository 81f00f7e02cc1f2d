#pragma once
// A union query: blocks of rows joined by UNION. The first block ends at the lock
// row; every later block starts after a union marker (a row named after the main
// table, kind 9, condition "UNION") and ends at its own lock row with the condition
// "UNION". The shown fields of the first block are of kind 6.
#include <QString>

#include "core/query/RigaDefinizione.h"

namespace qg {

inline const QString kSelezionareCampoUnione =
    QStringLiteral("Selezionare almeno un campo da visualizzare!");
inline const QString kEliminoAffiancata = QStringLiteral("Elimino l'ultima query affiancata?");

class UnioneQuery {
public:
    UnioneQuery() = delete;

    // The definition holds more than one block.
    static bool eUnione(const Definizione& def);
    // Adds a block, a copy of the first one (join rows become rows "UNION", chain
    // rows stay out). "" when done; kSelezionareCampoUnione without a shown field.
    // The definition must be locked.
    static QString aggiungi(Definizione& def, const QString& tabellaPrincipale);
    // Removes the last block; when no other block is left the shown fields of the
    // first block go back to kind 1. False when there is no block to remove.
    static bool togli(Definizione& def);
};

}  // namespace qg
