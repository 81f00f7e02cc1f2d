#pragma once
// What the chart window reads of a query's result: the fields that show, in display
// order, each with its kind, and the values of every row. The rows are those the
// result already holds, read in place: the result's current row does not move.
#include <QList>
#include <QString>
#include <QVariant>

#include "core/export/CampoEsportazione.h"

namespace qg {

struct CampoGrafico {
    QString nome;
    TipoCampoEsportazione tipo = TipoCampoEsportazione::Testo;
};

class SorgenteGrafico {
public:
    virtual ~SorgenteGrafico() = default;

    virtual QList<CampoGrafico> campi() const = 0;
    // The rows in all; a result still being fetched is read to its end.
    virtual int righe() = 0;
    // A value by row and position in campi(): null for NULL; qint64 for integers;
    // double for floats and NUMERIC/DECIMAL; QDate, QTime, QDateTime; QString for
    // text; bool.
    virtual QVariant valore(int riga, int campo) const = 0;
    // The value as text, as the result shows it ("" for NULL).
    virtual QString testo(int riga, int campo) const = 0;
};

}  // namespace qg
