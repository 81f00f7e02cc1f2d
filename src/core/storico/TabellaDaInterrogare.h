#pragma once
// The table a query runs on, in the company database or in the database file a
// path names (opened, never created): choosing it with the table chooser, and
// opening it for the query window.
#include <QString>
#include <memory>

#include "core/storico/ArchivioQuery.h"

namespace fb {
class Database;
class Table;
}  // namespace fb

namespace qg {

class Prompter;

class TabellaDaInterrogare {
public:
    // "&Tabella da interr.": the user tables of the company database (no path) or of
    // the path's database, offered by the table chooser. False when nothing was
    // chosen; a path to a missing file gives "L'archivio ... non è stato trovato".
    static bool Scegli(fb::Database& ditta, const QString& percorso, Prompter& prompter,
                       const ArchivioQuery& archivio, QString& scelta);

    // The generate button, steps 2 to 4: the table is open on the default transaction
    // of its database (the company database, or a connection of this object's own to
    // the path's database). Nothing, after the message, when it cannot be.
    static std::unique_ptr<TabellaDaInterrogare> Apri(fb::Database& ditta, const QString& tabella,
                                                      const QString& percorso, Prompter& prompter,
                                                      const ArchivioQuery& archivio);
    ~TabellaDaInterrogare();

    fb::Database& database() { return *db_; }
    fb::Table& tabella() { return *tabella_; }
    // Commits the database's default transaction when it is active.
    void chiudi();

private:
    TabellaDaInterrogare() = default;
    std::unique_ptr<fb::Database> altro_;
    fb::Database* db_ = nullptr;
    std::unique_ptr<fb::Table> tabella_;
};

}  // namespace qg
