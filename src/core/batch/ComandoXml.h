#pragma once
// querygen-batch xml: a table written as an XML document with its DTD, or such a
// document appended to a table.
//
//   xml esporta --db <database> --tabella <T> --file <f>
//   xml importa --db <database> --tabella <T> --file <f>
//
// The document's root is "<T>DB", each record "<T>", indented by 3 blanks.
#include <QString>

namespace qg {

class ContestoBatch;
struct OpzioniBatch;

int EseguiComandoXml(const OpzioniBatch& opzioni, ContestoBatch& contesto);

}  // namespace qg
