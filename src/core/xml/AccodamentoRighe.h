#pragma once
// Appends rows of typed values to one table in a transaction of its own: one INSERT
// prepared once and executed per row; the rows the server takes are committed
// together at the end, each row it refuses is reported with its tag and the server's
// text, and a stop asked through the progress rolls everything back.
#include <QString>
#include <QStringList>
#include <vector>

#include "fb/Value.h"

namespace fb {
class Database;
}

namespace qg {

class Progress;

class AccodamentoRighe {
public:
    struct Rifiuto {
        qint64 etichetta;
        QString errore;  // the server's text
    };
    struct Esito {
        qint64 inserite = 0;
        std::vector<Rifiuto> rifiutate;
        bool interrotto = false;  // nothing was kept
    };

    // `righe[i]` holds the values of `colonne` in order; its tag is i + 1. Errors that
    // stop the whole load (a statement that does not prepare, a failed commit) are
    // thrown as fb::Error after the rollback.
    static Esito esegui(fb::Database& db, const QString& tabella, const QStringList& colonne,
                        const std::vector<std::vector<fb::Value>>& righe, Progress& progress);
};

}  // namespace qg
