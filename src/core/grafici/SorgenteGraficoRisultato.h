#pragma once
// The chart's source over a query engine's current result: its local table when
// procedural columns were computed (with the look of the result's fields), else the
// result's dataset.
#include <memory>

#include "core/grafici/SorgenteGrafico.h"

namespace qg {

class MotoreQuery;

std::unique_ptr<SorgenteGrafico> creaSorgenteGrafico(MotoreQuery& motore);

}  // namespace qg
