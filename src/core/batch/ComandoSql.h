#pragma once
// querygen-batch sql: runs one statement. A SELECT prints a header line of field
// names and one semicolon line per row in the system's formats; any other statement
// prints the number of rows affected and commits.
namespace qg {

class ContestoBatch;
struct OpzioniBatch;

int EseguiComandoSql(const OpzioniBatch& o, ContestoBatch& contesto);

}  // namespace qg
