#pragma once
// The export source of a query engine's current result: its local table when
// procedural columns were computed (with the look of the result's fields), else the
// result itself with its grouping codes.
#include <memory>

#include "core/export/SorgenteEsportazione.h"

namespace qg {

class MotoreQuery;

std::unique_ptr<SorgenteEsportazione> creaSorgenteRisultato(MotoreQuery& motore);

}  // namespace qg
