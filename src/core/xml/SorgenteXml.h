#pragma once
// The rows an XML document is written from, walked forward from the first, and the
// columns that shape the rows read back.
#include <vector>

#include "core/xml/ColonnaXml.h"
#include "fb/Value.h"

namespace qg {

class SorgenteXml {
public:
    virtual ~SorgenteXml() = default;

    // False when the rows cannot be read (a table that could not be opened).
    virtual bool aperta() const { return true; }
    virtual const std::vector<ColonnaXml>& colonne() const = 0;
    // Moves to the first row; false when there is none.
    virtual bool primo() = 0;
    // Moves to the next row; false past the last.
    virtual bool prossimo() = 0;
    // A value of the current row, as the database gives it (blobs as fb::Blob).
    virtual fb::Value valore(int colonna) const = 0;
};

}  // namespace qg
