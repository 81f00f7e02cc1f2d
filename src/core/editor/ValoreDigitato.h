#pragma once
// A value typed by a person or read from a file, turned into a typed value for the
// column it is meant for, with the system's formats: dates dd/mm/yyyy, times hh:nn:ss,
// numbers with the decimal ",". The value is then bound as a parameter, never written
// into a statement.
#include <QString>
#include <optional>

#include "fb/Kind.h"
#include "fb/Value.h"

namespace qg::ValoreDigitato {

// Nothing when the text does not convert to the column's kind. An empty text is NULL.
// Exact NUMERIC/DECIMAL columns (scale > 0, whatever their storage) get the exact
// decimal value; text and text blobs get the text as it is.
std::optional<fb::Value> converti(const QString& testo, const fb::ColumnType& tipo);

// The value as the system shows it: numbers with ",", dates dd/mm/yyyy; "" for NULL.
QString testo(const fb::Value& valore);

}  // namespace qg::ValoreDigitato
