#pragma once
// The key change: a table gets a primary key on other fields without losing a row, a
// trigger, an index or a grant. The table is never rebuilt: one transaction drops the
// key constraint, makes the new key fields NOT NULL where they are not, and adds the
// key again under its old name (and its index's); the server checks the rows when it
// commits, and on any failure nothing has changed. NULLs and duplicate keys are looked
// for first, so that the usual refusal comes with the system's own words. A key that a
// foreign key refers to is not changed; a table without a key gets one named
// "<table>_PK".
#include <QString>
#include <QStringList>

namespace qg {

class ContestoRicostruzione;

class ModificaChiave {
public:
    static bool esegui(ContestoRicostruzione& contesto, const QString& tabella,
                       const QStringList& campi);
    // The name of a key made where there was none: "<table>_PK", or the first 27
    // characters of a long table name + "_PK".
    static QString nomeNuovaChiave(const QString& tabella);
};

}  // namespace qg
