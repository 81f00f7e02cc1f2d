#pragma once
// The DDL of one table as the maintenance instructions and the archiving store it:
// its CREATE TABLE with the primary key and the unique constraints, and the CREATE
// INDEX of its indexes that belong to no constraint. Both come from the catalogue
// through the one type-to-DDL mapper; statements have no closing ";".
#include <QString>
#include <QStringList>

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class DdlTabella {
public:
    // The CREATE TABLE text; empty, after the error "Tabella <t> inesistente", when the
    // table does not exist.
    static QString tabella(fb::Database& db, const QString& nome, Prompter& prompter);
    // The CREATE INDEX texts (empty for a table that does not exist).
    static QStringList indici(fb::Database& db, const QString& nome);
};

}  // namespace qg
