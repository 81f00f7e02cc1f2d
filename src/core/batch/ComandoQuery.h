#pragma once
// querygen-batch query: runs a query definition file saved with "Salva Query su File"
// (a chain of successive steps to its last step) and prints its rows as "sql" does,
// or the composed SELECT (--show-sql), or sends them through the result export
// (--export, --format). Nothing is stored in the query history.
namespace qg {

class ContestoBatch;
struct OpzioniBatch;

int EseguiComandoQuery(const OpzioniBatch& o, ContestoBatch& contesto);

}  // namespace qg
