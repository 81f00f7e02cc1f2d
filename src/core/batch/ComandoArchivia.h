#pragma once
// querygen-batch archivia: "Archiviazione" without windows.
namespace qg {

class ContestoBatch;
struct OpzioniBatch;

// `archivia --db <db> --a <db2> [--tabella <T>]... [--copia]`: the rows marked in
// FLAGARCHIVIAZIONE of the named tables (without --tabella, of every table that has the
// field) archived into --a: flag "1" moved, flag "2" copied; with --copia flag "1" rows
// are copied too and nothing is deleted. Giving the command is the confirmation; the
// memo goes to standard output. 0 when every row went, 1 when a row failed, the
// analysis stopped or the run failed, 2 on wrong usage.
int EseguiComandoArchivia(const OpzioniBatch& o, ContestoBatch& contesto);

}  // namespace qg
