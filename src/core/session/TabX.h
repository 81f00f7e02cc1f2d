#pragma once
// The parameter table TABX of a company database: named settings, general
// (UTENTE NULL) or per user. Values are the system's own, so a quote is kept
// as the acute accent the suite's programs expect.
#include <QString>
#include <optional>

namespace fb {
class Database;
class Transaction;
}

namespace qg::TabX {

// Creates TABX (with the generator CODICETABXCOUNTER) when missing, committed at once.
void creaSeManca(fb::Database& db);

// TESTO of the row NOME = nome and UTENTE = utente; nothing when there is no row.
std::optional<QString> leggiTesto(fb::Database& db, fb::Transaction& tr, const QString& nome, int utente);
// The first row of that name, whatever its user.
std::optional<QString> leggiTesto(fb::Database& db, fb::Transaction& tr, const QString& nome);
// The user's row; else the general row, copied into a new row of the user.
std::optional<QString> leggiTestoConGenerale(fb::Database& db, fb::Transaction& tr, const QString& nome,
                                             int utente);
// Updates the row (the user's, or the general one when `utente` is empty) or inserts it.
void scriviTesto(fb::Database& db, fb::Transaction& tr, const QString& nome, const QString& testo,
                 std::optional<int> utente);

// The grid's "look memory disabled" switch: a row "DisabilitaMemPosGriglie"
// of the user whose TESTO reads as 1. A failing read counts as off.
bool DisabilitaMemPosGriglie(fb::Database& db, fb::Transaction& tr, int utente);

}  // namespace qg::TabX
