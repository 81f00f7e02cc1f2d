#pragma once
// The type change of a key field. The server refuses to change the type of a field
// that a key constraint holds, so one transaction drops the constraints that hold it
// (the primary key and unique constraints on it, the foreign keys that refer to them
// or that use the field), changes the type with one ALTER ... TYPE, and adds every
// constraint back under its old name. The rows are never copied: their values stay
// exactly as they were. The server checks the keys again when the transaction commits;
// on any failure nothing has changed.
#include <QString>

namespace qg {

class ContestoRicostruzione;

class ConversioneCampoChiave {
public:
    // Arguments as ConversioneCampo::esegui.
    static bool esegui(ContestoRicostruzione& contesto, const QString& tabella,
                       const QString& campo, const QString& vecchioTipo,
                       const QString& nuovoTipo, int dimensione);
};

}  // namespace qg
