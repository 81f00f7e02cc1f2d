#pragma once
// "Elabora Query" of the query result: the rows of a result copied into a support table
// of the company database, which the query tool then opens. The table is named after
// the attachment ("TMP_RIS_" + CURRENT_CONNECTION), so that two people copying at once
// never meet, and, starting with "TMP_", is one of the temporary tables that "Elimina
// tabelle TMP" removes when it is left behind.
//
// Its columns have the result's names (upper case, a repeated name made NAME_1) and
// types (text with its length and character set, exact numbers with precision and
// scale, 64-bit integers), declared by the one type-to-DDL mapper and made by the DDL
// runner; the rows go in through the row loader with their values bound, unchanged.
#include <QString>
#include <vector>

#include "core/schema/ElementiCatalogo.h"

namespace fb {
class Database;
class Dataset;
}  // namespace fb

namespace qg {

class Progress;
class Prompter;

class CopiaRisultato {
public:
    static const QString kPrefisso;  // "TMP_RIS_"

    CopiaRisultato(fb::Database& db, Prompter& prompter) : db_(&db), prompter_(&prompter) {}

    // The support table of this attachment. Throws fb::Error.
    QString nomeTabella();
    // The support table's columns for the result's fields; a text read from a column
    // keeps that column's character set. Throws fb::Error.
    std::vector<CampoCatalogo> campi(const fb::Dataset& ds);

    // Copies every row of the open dataset (on this database) into a new support table,
    // replacing one left from before, and commits. False after the message on failure
    // or stop: nothing is left then.
    bool copia(fb::Dataset& ds, Progress& progress);
    // Rows copied by the last copia().
    qint64 righe() const { return righe_; }
    // Drops the support table; false when it could not be dropped (it is then left to
    // "Elimina tabelle TMP").
    bool elimina();

private:
    bool esiste(const QString& tabella);

    fb::Database* db_;
    Prompter* prompter_;
    QString tabella_;
    qint64 righe_ = 0;
};

}  // namespace qg
