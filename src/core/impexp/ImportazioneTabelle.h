#pragma once
// "Import Tabelle": every row of one table of the company database copied into another
// by field associations. The origin is read forward-only in a read-only snapshot; the
// rows go in through one prepared INSERT in one transaction of the import's own, so
// that a failed row, or "Interrompi", leaves the destination as it was.
//
// Values of equal kinds are copied as they are; a text to or from a number or a date
// goes through the system's formats, and a text that does not read fails its row.
// NULL stays NULL. With a second destination field a text is split by the fields'
// sizes (in characters); any text cut to fit a field is logged and counted.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/impexp/StoricoAssociazioni.h"

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class Progress;

class ImportazioneTabelle {
public:
    enum class Esito { NonAvviata, Interrotta, Fallita, Completata };

    ImportazioneTabelle(fb::Database& db, Prompter& prompter, Progress& progress,
                        std::function<void(const QString&)> registro);

    // Without the question "Effettuare l'importazione?" (the command line has answered).
    void setChiediAvvio(bool chiedi) { chiediAvvio_ = chiedi; }

    Esito esegui(const QString& origine, const QString& destinazione,
                 const std::vector<AssociazioneCampi>& associazioni);
    qint64 righe() const { return righe_; }
    // The fields of a table in their order; throws fb::Error when it cannot be read.
    static QStringList campi(fb::Database& db, const QString& tabella);
    qint64 troncati() const { return troncati_; }

private:
    fb::Database* db_;
    Prompter* prompter_;
    Progress* progress_;
    std::function<void(const QString&)> registro_;
    bool chiediAvvio_ = true;
    qint64 righe_ = 0;
    qint64 troncati_ = 0;
};

}  // namespace qg
