#pragma once
// Whether a maintenance instruction can be applied now: it has not been applied and
// its preconditions hold. The catalogue is read fresh for each verification; the
// queries on rows bind nothing that comes from outside the catalogue (names are
// checked against it first and quoted). The reason of a failing check is kept, and
// shown as "Analisi manutenzione numero <n>:" CR reason when messages are asked for.
//
// Keys are primary keys; type names are those of TipiCampo (BIGINT, DOUBLE
// PRECISION and CHAR are named as themselves' families: the names VARCHAR, FLOAT and
// DECIMAL of an instruction stand for CHAR, DOUBLE PRECISION and NUMERIC too);
// positions are ranks among the fields (the stored ones have gaps after a drop).
#include <QString>

#include "core/maintenance/IstruzioneManutenzione.h"

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class VerificaManutenzione {
public:
    explicit VerificaManutenzione(fb::Database& db) : db_(&db) {}

    // True when the instruction can be applied now. With a prompter, a failing check
    // shows its reason in an information box.
    bool verifica(const IstruzioneManutenzione& i, Prompter* prompter = nullptr);
    // The reason of the last failing check.
    const QString& motivo() const { return motivo_; }

private:
    QString controlla(const IstruzioneManutenzione& i);

    fb::Database* db_;
    QString motivo_;
};

}  // namespace qg
