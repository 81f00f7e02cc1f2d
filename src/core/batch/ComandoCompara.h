#pragma once
// querygen-batch compara: "Comparazione Tabelle" without windows.
namespace qg {

class ContestoBatch;
struct OpzioniBatch;

// `compara --db <db> --tabella <T> --con <[db2:]T2> --campi <F1,F2,...> [--conferma <G1,...>]`:
// the rows of T without a counterpart in T2 (T2 is what follows the last ":" of --con,
// the rest, when there is one, its database; else T2 is in --db), written as `sql`
// writes rows. Without --conferma the comparison fields confirm, so exactly T's rows
// without counterpart are written. Creates nothing in either database. 0 on success,
// 1 when the structures differ or the run fails, 2 on wrong usage.
int EseguiComandoCompara(const OpzioniBatch& o, ContestoBatch& contesto);

}  // namespace qg
