#pragma once
// The text of a value as the text export writes it, made straight from the value the
// database gave (ValoreGrezzo) into a byte line in code page 1252, with the system's
// fixed formats: numbers with ",", dates dd/MM/yyyy, times hh:mm:ss. Each function
// gives exactly the bytes that the general path (QVariant, QString, Formats, Cp1252)
// gives; where it cannot be sure of that (invalid UTF-8, characters outside the basic
// plane in fixed width) it returns false and appends nothing, and the caller takes the
// general path.
#include <string>

#include "core/export/ValoreGrezzo.h"

namespace qg::FormatoGrezzo {

// A whole number: "-1234".
void intero(std::string& out, int64_t v);
// A scaled integer with "," and exactly its decimals: "-12,50", "0,05".
void decimale(std::string& out, int64_t valore, int scala);
// A float as the grid edits it: up to 15 significant digits, no trailing zeros, ",".
void reale(std::string& out, double v);
void data(std::string& out, const fb::Date& d);
void ora(std::string& out, const fb::Time& t);
// The exact double of a scaled integer, as reading its decimal text would give.
double decimaleComeReale(int64_t valore, int scala);

// UTF-8 text encoded in code page 1252 (unknown characters as "?"), with every line
// break ("\r\n", "\n", "\r") turned into `aCapo` when that is not 0, then `separatore`
// (when not 0) turned into "," (into ";" when it is ","). With `unita` not null, it
// receives the text's length in UTF-16 units, and text holding characters outside the
// basic plane is refused.
bool testo(std::string& out, std::string_view utf8, char32_t aCapo, char32_t separatore,
           int* unita);

// True when `s` is well-formed UTF-8 without a byte-order mark at its start: the text
// that a QString made from it gives back unchanged.
bool utf8Valido(std::string_view s);

}  // namespace qg::FormatoGrezzo
