#pragma once
// Cooperative locks on named situations, shared by every program that works on the
// same database. A situation is held by locking its row of SEMAFORI_SITUAZIONI in a
// concurrency + nowait transaction kept open until Libera; every attempt leaves a row
// in SEMAFORI_LOG, written in a short transaction of its own so that it survives the
// lock.
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/session/TDBRecordLocker.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class TSemaforiSituazioni : public QObject {
public:
    TSemaforiSituazioni(QObject* owner, int16_t operatore, fb::Database& db);
    // Ends the semaphores' transaction, which releases a held situation.
    ~TSemaforiSituazioni() override;

    // Creates SEMAFORI_SITUAZIONI, SEMAFORI_LOG and the generator
    // ID_SEMAFORI_LOG_COUNTER where missing. On a failure answers false with the
    // message "Fallita creazione ..." followed by a line break and the server's text.
    bool CreaTabelle(QString& messaggio);

    // Releases the situation held, if any, and tries to take this one. True when it
    // is now held by this object; false when another program holds it.
    bool Occupa(const QString& situazione, const QString& dettaglio = {});
    // Releases the situation held and stamps the release time in its log row.
    void Libera();

    bool Occupata() const noexcept { return occupata_; }
    // The ID of the log row of the situation held.
    std::optional<int64_t> IdLog() const noexcept { return idLog_; }
    int16_t Operatore() const noexcept { return operatore_; }

private:
    enum class Esito { Presa, Occupata };
    Esito prova(const QString& situazione);
    bool inserisciSituazione(const QString& situazione);
    std::optional<int64_t> scriviLog(const QString& situazione, const QString& dettaglio,
                                     bool occupata);

    fb::Database& db_;
    int16_t operatore_;
    std::unique_ptr<fb::Transaction> tr_;
    TDBRecordLocker locker_;
    bool occupata_ = false;
    std::optional<int64_t> idLog_;
};

}  // namespace qg
