#pragma once
// The text of the XML table documents: values written in the system's formats and
// escaped, read back into values of a column's type, and the names an element may
// have.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "fb/Kind.h"
#include "fb/Value.h"

namespace qg::TestoXml {

// Appends the value's text, escaped, as UTF-8: numbers with "," and no grouping
// (exact decimals as declared, floats with up to 15 significant digits), dates
// dd/MM/yyyy, times hh:mm:ss, timestamps "dd/MM/yyyy hh:mm:ss", booleans "True" or
// "False", text and blobs as they are; nothing for NULL. False (with `out` partly
// written) when the text holds a character that XML 1.0 cannot carry, or a binary
// blob is not UTF-8 text.
bool scrivi(std::string& out, const fb::Value& valore);

// Appends UTF-8 text with "&", "<" and ">" escaped and a carriage return written as
// "&#13;" (a parser would read it back as a line feed otherwise). False when the text
// holds a character that XML 1.0 cannot carry (controls other than tab, line feed and
// carriage return, U+FFFE, U+FFFF) or is not UTF-8.
bool scriviTesto(std::string& out, std::string_view utf8);

// The value of an element's text for a column of the given type. An empty text is
// NULL, or "" in a text column that cannot be NULL. Nothing when the text is not a
// value of that type.
std::optional<fb::Value> leggi(const QString& testo, const fb::ColumnType& tipo);

// A name XML accepts as an element's: a letter or "_" first, then letters, digits,
// "_", "-" and "." (no ":", which namespaces would read).
bool nomeElemento(const QString& nome);

// True for the columns whose elements frame their text on a line of its own.
inline bool memo(const fb::ColumnType& tipo) { return tipo.isBlob(); }

}  // namespace qg::TestoXml
