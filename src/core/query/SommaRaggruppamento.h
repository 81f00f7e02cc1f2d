#pragma once
// "Inserisci somma con raggruppamento corrente": a SUM of a field of the main table for
// every combination of the shown fields. The chosen field's row gets the condition
// "(Calc (Sum(<field>)) as <title>)".
#include <QString>
#include <QStringList>

#include "core/query/RigaDefinizione.h"

namespace fb {
class Database;
}

namespace qg {

inline const QString kCaptionSommaRaggruppamento = QStringLiteral("Inserimento somma");
inline const QString kEtichettaCampoDaSommare = QStringLiteral("Campo Da Sommare");
inline const QString kEtichettaTitoloSomma = QStringLiteral("Titolo Somma");
inline const QString kTitoloSommaIniziale = QStringLiteral("Tot");
// The note of the dialog, one entry per line.
inline const QStringList kNotaSommaRaggruppamento{
    QStringLiteral("Il raggruppamento corrente è legato "),
    QStringLiteral("al numero di campi evidenziati."),
    QStringLiteral("Otteremo una somma per ogni linea "),
    QStringLiteral("di raggruppamento. Più sono e più "),
    QStringLiteral("variano i valori dei campi evidenziati "),
    QStringLiteral("più linee di raggruppamento "),
    QStringLiteral("saranno presenti nella rispota "),
    QStringLiteral("della query"),
};

class SommaRaggruppamento {
public:
    SommaRaggruppamento() = delete;

    // "Campo Da Sommare": the aggregable fields of the table (small integer, integer,
    // float, scaled numeric, large integer), sorted by name. Server errors are thrown.
    static QStringList campiAggregabili(fb::Database& db, const QString& tabella);
    static QString condizione(const QString& campo, const QString& titolo);
    // "Ok": false while the field or the title is missing (the dialog stays open).
    static bool puoConfermare(const QString& campo, const QString& titolo);
    // The first row named `campo` gets the condition; false when no row has that name
    // or the field or the title is missing.
    static bool Inserisci(Definizione& def, const QString& campo, const QString& titolo);
};

}  // namespace qg
