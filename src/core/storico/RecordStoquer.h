#pragma once
// One row of STOQUER, the list of stored queries.
#include <QString>

namespace qg {

struct RecordStoquer {
    int Codice = 0;
    QString Titolo;
    QString Tabella;
    QString Percorso;  // database of the queried table; empty = the company database
    QString Classificazione1;
    QString Classificazione2;
    QString NomeExport;
    QString Note;  // empty is stored as NULL
    bool operator==(const RecordStoquer&) const = default;
};

}  // namespace qg
