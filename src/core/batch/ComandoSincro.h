#pragma once
// querygen-batch sincro: one stored job of "Sincro database" checked and run, the
// log on standard output.
namespace qg {

class ContestoBatch;
struct OpzioniBatch;

// `sincro --db <db> --lavoro <codice o titolo>`: the job of STOAGGSINCRODBFAST whose
// CODICE (a number) or TITOLO is given, checked and run as "Elabora" does with that
// job alone. 0 when it ran; 1 when it is not found, fails its check or fails (nothing
// of it kept); 2 on wrong usage.
int EseguiComandoSincro(const OpzioniBatch& o, ContestoBatch& contesto);

}  // namespace qg
