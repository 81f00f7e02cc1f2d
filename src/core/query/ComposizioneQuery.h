#pragma once
// Composition of a query's SELECT statement from its definition rows. Pure: the rows,
// the catalogue of the queried tables and the flags in, the lines of SQL out.
//
// The statement is written line by line, as the result's SQL keeps it:
//   SELECT / one item per line, "," after all but the last
//   FROM / the main table "T" XX, its joins nested from the left
//   WHERE / one predicate per line, " and" after all but the last
//   GROUP BY / the shown fields, when an aggregate is among the items
// A union is the blocks' statements with a line "UNION" between two blocks.
#include <QString>
#include <QStringList>

#include "core/query/CatalogoQuery.h"
#include "core/query/RigaDefinizione.h"

namespace qg {

inline const QString kVerificaSintassi =
    QStringLiteral("Si prega di verificare la sintassi delle condizioni o dei collegamenti");

struct ComposizioneQuery {
    bool ok = false;
    QStringList linee;
    // The CALC texts of the procedural columns, computed after the statement runs.
    QStringList sommeProgressive;  // SOMMAPROG(field,order...) AS name
    QStringList interi;            // INTEROVKS(field) AS name
    bool raggruppa = false;        // a GROUP BY was written
    int vociContate = 0;           // shown fields and date-part columns

    // One SELECT over the rows first..last (positions in the definition, 0-based,
    // both included). Fails (ok false) when the SELECT list would be empty.
    static ComposizioneQuery componiSelect(const Definizione& def, int primo, int ultimo,
                                           const QString& tabella, const CatalogoQuery& catalogo);
    // The whole definition: one SELECT, or with `unione` the union of its blocks. A
    // block ends at a lock row (kind 7), or at a chain row (kind 4) other than the
    // first row of the definition; a union marker (kind 9 or 3) right after a block
    // starts the next block. A join row named "UNION" in a later block stands for
    // the join of the same rank in the first block.
    static ComposizioneQuery componi(const Definizione& def, const QString& tabella,
                                     const CatalogoQuery& catalogo, bool unione);
};

}  // namespace qg
