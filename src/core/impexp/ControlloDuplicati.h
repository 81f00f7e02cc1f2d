#pragma once
// The duplicate check of the CSV import: the match-field values of every line go into
// a work table of this attachment ("TMP_DUPLICATI_" and the connection's number, so
// that two imports at once never share it), whose columns have the match fields' own
// types, character sets and collations; one query then finds the lines whose key an
// earlier line had already. Those lines are passed over by the import: the first line
// of a key goes in.
//
// The table is created and dropped by the DDL runner in transactions of their own,
// never in the import's: its rows go in with the import's transaction, and a rollback
// of the import takes them back with the rest.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>

#include "core/impexp/ControlloScript.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class CaricatoreRighe;
class Progress;

class ControlloDuplicati {
public:
    ControlloDuplicati(fb::Database& db, const PianoImportazione& piano);
    ~ControlloDuplicati();
    ControlloDuplicati(const ControlloDuplicati&) = delete;
    ControlloDuplicati& operator=(const ControlloDuplicati&) = delete;

    const QString& tabella() const { return tabella_; }

    // Drops a table of the same name left behind, then creates the work table; false
    // with the message of the Part that failed.
    bool crea(QString& errore);
    // Starts reading keys in the import's transaction; `progress` can stop the load.
    void inizia(fb::Transaction& tr, Progress& progress);
    // The keys of one line; false with the message when a value does not convert or
    // the row is refused; false without one when the load was stopped.
    bool aggiungi(qint64 riga, const QString& linea, QString& errore);
    // Finds the repeated keys; each repeated line is reported with its key as
    // "«CAMPO» = «valore»,...". Throws fb::Error.
    bool trova(const std::function<void(qint64 riga, const QString& chiave)>& ripetuta);
    bool duplicata(qint64 riga) const { return duplicate_.count(riga) > 0; }
    // Releases what the import's transaction holds of the table; the transaction must
    // have ended before elimina().
    void rilascia();
    // Drops the work table when it is there; false with the server's message.
    bool elimina(QString& errore);

private:
    fb::Database* db_;
    const PianoImportazione* piano_;
    QStringList chiave_;
    QString tabella_;
    std::unique_ptr<CaricatoreRighe> carico_;
    fb::Transaction* tr_ = nullptr;
    std::set<qint64> duplicate_;
};

}  // namespace qg
