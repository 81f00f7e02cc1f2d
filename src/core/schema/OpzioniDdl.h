#pragma once
// How GeneratoreDdl writes its statements.
#include <QString>

namespace qg {

struct OpzioniDdl {
    // The default character set of the database the statements are meant for: text of
    // another set is declared with its CHARACTER SET. Empty: the catalogue's own default
    // (with no catalogue, every set is written out).
    QString insiemeCaratteriDatabase;
    // Every text column with its CHARACTER SET, for a database of another default.
    bool insiemeCaratteriSempre = false;
};

}  // namespace qg
