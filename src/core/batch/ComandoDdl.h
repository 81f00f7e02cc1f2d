#pragma once
// querygen-batch ddl: the DDL of a database's tables as a script that an empty database
// accepts, one statement after another, each ended by ";".
#include <QStringList>
#include <ostream>

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class ContestoBatch;
struct OpzioniBatch;

class ComandoDdl {
public:
    // Writes the DDL of the named tables (every user table, domain and generator when
    // none is named). A name is looked up as written, then in upper case; an unknown
    // one stops the command with "Tabella <t> inesistente" before anything is written.
    static bool esegui(fb::Database& db, const QStringList& tabelle, std::ostream& out,
                       Prompter& prompter);
};

// The batch command: `ddl --db <database> [--tabella <T>]...`.
int EseguiComandoDdl(const OpzioniBatch& opzioni, ContestoBatch& contesto);

}  // namespace qg
