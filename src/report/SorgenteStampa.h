#pragma once
// What a print reads: the field descriptions and the rows, walked forward from the
// first. The query window implements it over its result (or its record view); tests
// over a list of rows.
#include <QList>
#include <QVariant>

#include "report/CampoStampa.h"

namespace qg {

class SorgenteStampa {
public:
    virtual ~SorgenteStampa() = default;

    virtual QList<CampoStampa> campi() const = 0;
    // Rows in all (for the percentages); -1 when not known.
    virtual int numeroRecord() const = 0;
    // Moves to the first row; false when there is none.
    virtual bool primo() = 0;
    // Moves to the next row; false past the last.
    virtual bool prossimo() = 0;
    // The value of a field of the current row: a null QVariant for NULL; numbers as
    // double or qint64 (a Bcd field as double or as its text with a decimal point);
    // dates as QDate or QDateTime; text as QString.
    virtual QVariant valore(int campo) const = 0;
    // The text the grid shows for the field (its edit text). The default writes
    // numbers with "," and dates as dd/MM/yyyy.
    virtual QString testo(int campo) const;

    // The print remembers the current row before it starts and returns to it at the
    // end; sources that have a current row of their own keep it here.
    virtual void ricordaPosizione() {}
    virtual void ripristinaPosizione() {}
};

}  // namespace qg
