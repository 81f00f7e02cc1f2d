#pragma once
// querygen-batch dump: the tables of a database written as an SQL dump, and a dump
// read back into a database, as "Import / Export" does without its windows.
namespace qg {

class ContestoBatch;
struct OpzioniBatch;

// `dump esporta --db <db> --file <f> (--tabella <T>... | --tutte) [--date-mysql]` and
// `dump importa --db <db> --file <f> [--azzera]`. The questions of the windows are
// answered by the command itself; refused and failed lines go to standard error as one
// list. 0 when everything was written or imported, 1 otherwise, 2 on wrong usage.
int EseguiComandoDump(const OpzioniBatch& opzioni, ContestoBatch& contesto);

}  // namespace qg
