#pragma once
// What an export reads: the result's fields in display order (the hidden ones too,
// flagged) and its rows, walked forward from the first. A source over a Firebird
// result runs the result's SQL again on a one-way cursor; a source over an in-memory
// table walks its rows.
#include <QList>
#include <QString>
#include <QVariant>

#include "core/export/CampoEsportazione.h"
#include "core/export/ValoreGrezzo.h"

namespace fb {
class Database;
}

namespace qg {

class SorgenteEsportazione {
public:
    virtual ~SorgenteEsportazione() = default;

    virtual QList<CampoEsportazione> campi() const = 0;
    // The rows in all.
    virtual qint64 conta() = 0;
    // Starts again from the first row; false when there is none.
    virtual bool primo() = 0;
    // The next row; false past the last.
    virtual bool prossimo() = 0;
    // A value of the current row, by field index: null for NULL; qint64 for
    // integers; double for floats; a Bcd as its exact text with a decimal point
    // ("-12.50"); QDate, QTime, QDateTime; QString for text and text blobs; bool;
    // QByteArray for a binary blob.
    virtual QVariant valore(int campo) const = 0;
    // True when leggi() gives the values as the database holds them; the writers of
    // large files then read them so, else through valore().
    virtual bool valoriGrezzi() const { return false; }
    // A value of the current row into `v` (reused row after row). Only for a source
    // whose valoriGrezzi() is true.
    virtual void leggi(int campo, ValoreGrezzo& v) const {
        (void)campo;
        v.tipo = ValoreGrezzo::Tipo::Nullo;
    }
    // Lets go of the rows read (the cursor of a re-run result).
    virtual void chiudi() {}

    // The result's SQL and its database, when the rows come from one; a route that
    // fills a table on the server uses them. Empty and null for local rows.
    virtual QString sql() const { return {}; }
    virtual fb::Database* database() const { return nullptr; }
};

}  // namespace qg
