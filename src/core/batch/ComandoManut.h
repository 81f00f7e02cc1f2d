#pragma once
// querygen-batch manut: the maintenance instructions of a mode without the window.
//
//   manut --db <db> --archivio 0|1|2 (verifica <n> | esegui <n>[,<n>...] | annulla <n> |
//         genera [--tabella <T>...] | esporta-xml <file> | importa-xml <file>) [--si|--no]
//
// The command itself consents to the creation of the mode's tables and answers Yes to
// each operation's opening confirmation; --si/--no answer every other question.
#include <QString>

namespace qg {

class ContestoBatch;
struct OpzioniBatch;

int EseguiComandoManut(const OpzioniBatch& opzioni, ContestoBatch& contesto);

}  // namespace qg
