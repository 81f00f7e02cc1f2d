#pragma once
// The three history tables of the company database, made ready every time the query
// tables window starts: STOQUER (one row per stored query), STOINT (definition rows
// of every step) and STOASP (look of every step's result). Missing tables are created,
// old narrow columns widened and missing STOQUER columns added, each change in a
// transaction of its own, committed at once. Failures are told to the person and do
// not stop the start.
#include <QString>
#include <QStringList>

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class TTabForm;

class TabelleStoricoQuery {
public:
    static const QString kStoint;   // "STOINT"
    static const QString kStoasp;   // "STOASP"
    static const QString kStoquer;  // "STOQUER"

    // Steps 2 to 5 of the start: STOINT, STOASP, STOQUER and CheckStoQuery.
    static void Prepara(fb::Database& db, Prompter& prompter);
    // The whole start on a session: the three tables, then QUERYCLASS1 and QUERYCLASS2.
    static void Prepara(TTabForm& sessione);
    // Adds the columns that older STOQUER tables lack, each with its own statement;
    // the first failure stops the rest.
    static void CheckStoQuery(fb::Database& db, Prompter& prompter);
    // Creates the table when missing, with the lines the system has always used.
    // True when it had to be created.
    static bool CreaStoint(fb::Database& db);
    static bool CreaStoasp(fb::Database& db);
    static bool CreaStoquer(fb::Database& db);
    // The DESCRIZIONE values of QUERYCLASS<n> in order, after one empty item.
    static QStringList Classificazioni(fb::Database& db, int n);
};

}  // namespace qg
