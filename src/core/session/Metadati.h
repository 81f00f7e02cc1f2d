#pragma once
// The metadata tests of the main window: does a table, a field or a plain
// index exist. Names are bound as parameters. A failing query throws fb::Error;
// callers show "Interrogazione sui metadati fallita." and abandon the command.
#include <QString>

namespace fb {
class Database;
}

namespace qg {

extern const char* const kInterrogazioneMetadatiFallita;

// A user table (not a view) that has at least one field.
bool IBEsisteTabella(fb::Database& db, const QString& tabella);
bool IBEsisteCampo(fb::Database& db, const QString& tabella, const QString& campo);
// An index that is neither unique nor a foreign key; `tabella` may be empty.
bool IBEsisteIndice(fb::Database& db, const QString& indice, const QString& tabella);

}  // namespace qg
