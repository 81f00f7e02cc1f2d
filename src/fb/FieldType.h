#pragma once
// A result column's or a parameter's type as the server described it, in the terms the
// rest of the program uses (fb::ColumnType), so that nothing above the client layer reads
// the client library's type codes.
#include "fb/Kind.h"

namespace fb {

struct FieldInfo;

// Kind, scale, byte and character lengths, character set and blob sub-type of the
// described column; precision stays 0 (the description carries none) and a type the
// program does not handle gives Kind::Null.
ColumnType columnType(const FieldInfo& info);

}  // namespace fb
