#pragma once
// Opening a table that another program of ours holds (it writes the table, or
// we asked for the table exclusively while someone reads it). Callers treat it
// as a busy table: pick a substitute, retry later, or report it.
#include "paradox/Error.h"

namespace px {

class BusyError : public Error {
public:
    using Error::Error;
};

}  // namespace px
