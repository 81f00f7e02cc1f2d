#pragma once
// The rows of the job tables of the transfer tools (STOAGGSINCRODBFAST, STOAGGFDBFDB,
// STOAGGFDBBDE) as their windows write them: the next free code, a job saved with its
// values bound (an empty text stored as NULL) and a job deleted, each committed
// (retaining) on the session's transaction.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

struct ValoreLavoro {
    ValoreLavoro(const char* c, QString t, bool b = false) : campo(c), testo(std::move(t)), blob(b) {}
    ValoreLavoro(const char* c, int64_t n) : campo(c), numero(n) {}

    const char* campo;
    QString testo;               // text and blob columns; empty is NULL
    bool blob = false;
    std::optional<int64_t> numero;  // an integer column instead of text
};

// MAX(CODICE) + 1, 1 for an empty table.
int ProssimoCodiceLavoro(fb::Database& db, fb::Transaction& tr, const QString& tabella);
// INSERT when `codiceVecchio` is empty, else UPDATE of the row that had that code;
// `colonne` are the table's columns in the window's order, CODICE first.
void SalvaLavoro(fb::Database& db, fb::Transaction& tr, const QString& tabella,
                 const QStringList& colonne, int codice, const std::vector<ValoreLavoro>& valori,
                 std::optional<int> codiceVecchio);
void EliminaLavoro(fb::Database& db, fb::Transaction& tr, const QString& tabella, int codice);

}  // namespace qg
