#pragma once
// "COUNT" and "SUM" in the definition view: the current row's field counted or added
// up for every combination of the shown fields. The row's condition becomes
// "(CALC (COUNT(<field>)) AS <name>)" or "(CALC (SUM(<field>)) AS <name>)", which makes
// the composer add the aggregate to the SELECT and a GROUP BY on the shown fields;
// "Deseleziona tutti i campi" hides every shown field (kind 1 becomes 0), so that only
// the aggregate and the fields shown again remain.
#include <QString>

#include "core/query/RigaDefinizione.h"

namespace qg {

inline const QString kTestoRaggruppamenti = QStringLiteral(
    "Conteggia i valori sul campo con il fuoco corrente per ogni combinazione di valori "
    "differenti sui campi selezionati");
inline const QString kEtichettaCampoFuoco = QStringLiteral("Campo con il fuoco corrente");
inline const QString kEtichettaNomeColonna = QStringLiteral("Nome colonna con conteggi");
inline const QString kDeselezionaCampi = QStringLiteral("Deseleziona tutti i campi");

enum class Aggregato { Conteggio, Somma };

class TotaliColonna {
public:
    TotaliColonna() = delete;

    // "TOT" for COUNT, "VALORE" for SUM.
    static QString nomeIniziale(Aggregato a);
    static QString condizione(Aggregato a, const QString& campo, const QString& nome);
    // "Ok": writes the condition into the field row at `riga` (a position in the
    // definition) and, with `deseleziona`, hides every shown field of kind 1. False,
    // and nothing changed, when the row is not a field row or the name is blank.
    static bool Inserisci(Definizione& def, int riga, Aggregato a, const QString& nome,
                          bool deseleziona);
};

}  // namespace qg
