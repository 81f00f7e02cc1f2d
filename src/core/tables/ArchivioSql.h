#pragma once
// The archive of SQL statements of the console: table STOSQL of the company database,
// numbered by Codice from 1. The statement text is kept in a binary blob, in the
// connection's character set, as the suite's programs read it. Every change runs in a
// transaction of its own with its values bound, committed before the call returns.
#include <QList>
#include <QString>

namespace fb {
class Database;
}

namespace qg {

struct VoceSql {
    int codice = 0;
    QString titolo;
    QString sql;
    bool operator==(const VoceSql&) const = default;
};

class ArchivioSql {
public:
    static const QString kTabella;  // "STOSQL"
    // The statement that creates the table.
    static QString istruzioneCreazione();

    explicit ArchivioSql(fb::Database& db) : db_(&db) {}

    // True when STOSQL is in the catalogue.
    bool esiste();
    // Creates STOSQL when it is missing. Throws fb::Error.
    void prepara();
    // Every statement, in Codice order.
    QList<VoceSql> voci();
    // The Codice of a new statement: the highest + 1, or 1 for an empty archive.
    int nuovoCodice();
    // Writes a new statement or the changes of an existing one (by Codice).
    void memorizza(const VoceSql& voce, bool nuova);
    void elimina(int codice);

private:
    fb::Database* db_;
};

}  // namespace qg
