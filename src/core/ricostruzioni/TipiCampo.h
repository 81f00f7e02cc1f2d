#pragma once
// The type names of the rebuild procedures and of the maintenance instructions that
// call them ("SMALLINT", "INTEGER", "DECIMAL", "VARCHAR", "BLOB SUB_TYPE 1", ...),
// the new type a change asks for, the pairs the server converts with one ALTER, and
// the name of the support field of a conversion row by row.
#include <QString>
#include <optional>

#include "core/schema/ElementiCatalogo.h"
#include "fb/Value.h"

namespace qg::TipiCampo {

// The name of a field's type, always in upper case: "SMALLINT", "INTEGER", "BIGINT",
// "BOOLEAN", "FLOAT" (single and double precision), "DECIMAL" (NUMERIC and DECIMAL),
// "DATE", "TIME", "TIMESTAMP", "BLOB SUB_TYPE 0", "BLOB SUB_TYPE 1", "BLOB" (other
// sub-types), "ARRAY", and "VARCHAR" for text.
QString nome(const TipoCatalogato& tipo);
// A name as a person or an instruction wrote it ("Blob sub_type 1", "TimeStamp"):
// upper case, single blanks.
QString normalizzato(const QString& nome);

// What the conversion rules read of the field being changed: d, its decimals, and
// p, its precision. DECIMAL: the field's own scale and precision; VARCHAR: 0 and 0;
// any other old type: the new size and 15.
struct Misure {
    int decimali = 0;
    int precisione = 0;
};
Misure misure(const QString& vecchioTipo, const TipoCatalogato& attuale, int dimensione);

// The type the field gets: VARCHAR(size) in the character set the text field had,
// DECIMAL(size + p - d, size), MONEY as NUMERIC(18,4), the others as named. Nothing
// for a name that is not a type.
std::optional<TipoCatalogato> nuovo(const QString& nuovoTipo, int dimensione, const Misure& m,
                                    const TipoCatalogato& attuale);

// True for the pairs that one ALTER ... TYPE converts (old and new as normalizzato()).
bool diretta(const QString& vecchioTipo, const QString& nuovoTipo, int dimensione,
             const Misure& m);

// The conversions row by row that carry values over: VARCHAR to INTEGER and FLOAT to
// DECIMAL.
bool conRegola(const QString& vecchioTipo, const QString& nuovoTipo);

// The value a conversion row by row writes into the support field. VARCHAR to
// INTEGER: a whole number (blanks around it allowed) as itself, an empty text as NULL,
// any other text as 0 with `azzerato` set; FLOAT to DECIMAL: the number rounded half
// away from zero to `dimensione` decimals. NULL stays NULL.
fb::Value valore(const QString& nuovoTipo, int dimensione,
                 const fb::Value& attuale, bool* azzerato = nullptr);

// The support field of a conversion row by row: the name + "_1"; a name of 30
// characters has its last one turned into "_" and "1" added, one of 31 its last two
// turned into "_1".
QString nomeAppoggio(const QString& campo);

}  // namespace qg::TipiCampo
