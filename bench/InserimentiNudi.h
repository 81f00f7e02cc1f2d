#pragma once
// What the benchmarks that move rows share: their scratch databases (forced writes off,
// so that they measure the rows' way and not the disk's sync), and the hand-written
// baselines they are measured against: a bare prepared INSERT executed per row, and
// EXECUTE BLOCK statements of n rows with the column types written out.
#include <functional>
#include <string>
#include <vector>

#include "Bench.h"
#include "fb/Value.h"

namespace fb {
class Database;
}

namespace qgbench {

// The next row's values, valid until the next call; null when there are no more.
using ProssimaRiga = std::function<const std::vector<fb::Value>*()>;

// Creates the database `nome` embedded in the benchmark's folder, or, with `server`,
// on the test server (QG_TEST_SERVER, QG_TEST_SERVER_PASSWORD, QG_TEST_SERVER_DATA);
// false, with a line saying so, when no server is set.
bool creaDatabase(fb::Database& db, const Context& ctx, const std::string& nome, bool server);
void eseguiSql(fb::Database& db, const std::string& sql);

void inserisciPerRiga(fb::Database& db, const std::string& tabella, int colonne,
                      const ProssimaRiga& prossima);
// The bare copy between two databases: `select` read on `da` in a read-only snapshot,
// each row inserted into `tabella` of `a` by inserisciPerRiga.
void copiaPerRiga(fb::Database& da, const std::string& select, fb::Database& a,
                  const std::string& tabella, int colonne);
void inserisciABlocchi(fb::Database& db, const std::string& tabella,
                       const std::vector<std::string>& tipi, int righePerBlocco,
                       const ProssimaRiga& prossima);

}  // namespace qgbench
