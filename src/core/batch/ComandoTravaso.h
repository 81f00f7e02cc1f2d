#pragma once
// querygen-batch travaso and travaso-generatori: "Travaso Tabelle" and "Travaso
// Generatori" without windows, the log ("Riepilogo") on standard output.
namespace qg {

class ContestoBatch;
struct OpzioniBatch;

// `travaso --da <db> --a <db> (--tabella <T>... | --tutte) [--ricrea] [--si|--no]`:
// the tables copied as "&2. Travaso" does with "Crea tab. mancanti in dest." and
// "Azzera tab. in dest." ticked, or with "Ricrea tab. in dest." for --ricrea. Emptying
// or re-creating a destination table that holds rows asks "Effettuare il travaso?"
// first, which --si answers. 0 when every row went in, 1 when a row was refused, a
// table left out, the question not answered Yes or the run failed, 2 on wrong usage.
int EseguiComandoTravaso(const OpzioniBatch& o, ContestoBatch& contesto);

// `travaso-generatori --da <db> --a <db> [--generatore <G>]...`: "&Ribalta" on the
// generators named, or on every user generator of the origin. 0 on success; 1 when a
// statement fails (nothing is set: its text on standard output, the Errore.sql path
// on standard error), 2 on wrong usage.
int EseguiComandoTravasoGeneratori(const OpzioniBatch& o, ContestoBatch& contesto);

}  // namespace qg
