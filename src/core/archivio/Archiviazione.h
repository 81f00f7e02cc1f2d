#pragma once
// "Archiviazione": the rows of the company database marked in FLAGARCHIVIAZIONE go into
// a destination database with the same tables: flag "1" rows are moved (copied, then
// deleted from the company database), flag "2" rows copied.
//
// The rows are read forward only and typed and written by the row loader, so every
// value arrives exactly and every row's outcome is known. All kept tables are copied in
// one destination transaction, which commits first; then one transaction of the company
// database deletes the flag-1 rows that were actually copied, each by the RDB$DB_KEY read
// in that same transaction and only while its values (flag "1" included) are still
// those copied. A failure after the destination's commit can leave rows in both
// databases, and says so; never in neither. A flag-1 row that the destination refuses
// but already holds with equal values (a re-run after such a failure) counts as copied.
#include <QString>
#include <QStringList>
#include <functional>

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class Progress;

inline const QString kDestinazioneDitta =
    QStringLiteral("Il database di destinazione non può essere il database della ditta");

class Archiviazione {
public:
    enum class Esito {
        Completata,      // every row went (or nothing was to go)
        ConErrori,       // completed, but rows were refused or could not be removed
        Interrotta,      // refused, analysis stopped or failed: nothing changed
    };
    using Memo = std::function<void(const QString& riga)>;

    Archiviazione(fb::Database& ditta, fb::Database& destinazione, Prompter& prompter,
                  Progress& progress, Memo memo);

    // The tables to archive (empty: every table with FLAGARCHIVIAZIONE); with `copia`,
    // flag-1 rows are copied like flag-2 ones and nothing is deleted. Asks no question:
    // the caller has confirmed.
    Esito archivia(const QStringList& tabelle = {}, bool copia = false);

    qint64 copiati() const { return copiati_; }
    qint64 falliti() const { return falliti_; }
    qint64 eliminati() const { return eliminati_; }
    // Called just before the destination commits (a test uses it to make it fail).
    void setPrimaDelCommit(std::function<void()> f) { primaDelCommit_ = std::move(f); }

private:
    struct Tabella;

    fb::Database* ditta_;
    fb::Database* dest_;
    Prompter* prompter_;
    Progress* progress_;
    Memo memo_;
    std::function<void()> primaDelCommit_;
    qint64 copiati_ = 0;
    qint64 falliti_ = 0;
    qint64 eliminati_ = 0;
};

}  // namespace qg
