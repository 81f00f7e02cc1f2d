/*
 * Builds on first use a prepared UPDATE that sets each key field of the table to itself where
 * every key equals its parameter, and runs it so that the matched row is locked by the
 * transaction. Changing the database, table or key fields drops the prepared statement, and the
 * next call to Statement, Param or Lock rebuilds it. A new transaction is handed to an existing
 * statement instead.
 */
#include "core/session/TDBRecordLocker.h"

#include <stdexcept>

#include "core/common/SqlText.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// A key field's parameter is named after the field when the name can be one,
// otherwise after its position.
QString nomeParametro(const QString& campo, int i) {
    // For example, a field at position 1 that needs quoting gets the parameter K2; a field that
    // does not keep its own name.
    return SqlText::needsQuoting(campo) ? QStringLiteral("K%1").arg(i + 1) : campo;
}

}  // namespace

TDBRecordLocker::~TDBRecordLocker() = default;

void TDBRecordLocker::reset() noexcept { st_.reset(); }

void TDBRecordLocker::setDatabase(fb::Database* db) {
    // Setting the same database keeps the prepared statement; another one drops it, since it was
    // prepared on the old connection.
    if (db == db_) return;
    reset();
    db_ = db;
}

void TDBRecordLocker::setTransaction(fb::Transaction* tr) {
    tr_ = tr;
    // The transaction's database fills only an empty slot and never replaces a database already
    // set.
    if (!db_ && tr) db_ = &tr->database();
    // A null transaction leaves the prepared statement bound to its previous one.
    if (st_ && tr) st_->setTransaction(*tr);
}

void TDBRecordLocker::setTableName(const QString& table) {
    reset();
    table_ = table;
}

void TDBRecordLocker::setKeyFields(const QStringList& keys) {
    reset();
    keys_ = keys;
}

fb::Statement& TDBRecordLocker::Statement() {
    if (st_) return *st_;
    if (!db_ || !tr_) throw fb::Error("Record locker senza database o transazione");
    if (table_.isEmpty() || keys_.isEmpty())
        throw fb::Error("Record locker senza tabella o campi chiave");
    auto st = std::make_unique<fb::Statement>(*db_, *tr_);
    st->addLine("UPDATE " + SqlText::quoteIdentifier(table_).toStdString() + " SET");
    // The SET part reads "<k1>=<k1> , <k2>=<k2>", and the WHERE part joins "<k>=:<param>" terms
    // with AND.
    for (int i = 0; i < keys_.size(); ++i) {
        if (i > 0) st->addLine(",");
        const std::string k = SqlText::quoteIdentifier(keys_[i]).toStdString();
        st->addLine(k + "=" + k);
    }
    st->addLine("WHERE");
    for (int i = 0; i < keys_.size(); ++i) {
        if (i > 0) st->addLine("AND");
        st->addLine(SqlText::quoteIdentifier(keys_[i]).toStdString() +
                    "=:" + nomeParametro(keys_[i], i).toStdString());
    }
    st->prepare();
    st_ = std::move(st);
    return *st_;
}

fb::Param TDBRecordLocker::Param(const QString& keyField) {
    fb::Statement& st = Statement();
    for (int i = 0; i < keys_.size(); ++i)
        if (keys_[i].compare(keyField, Qt::CaseInsensitive) == 0) return st.paramAt(i);
    throw fb::Error("Campo chiave sconosciuto: " + keyField.toStdString());
}

int TDBRecordLocker::Lock() {
    fb::Statement& st = Statement();
    try {
        st.execute();
        // A row that exists but does not change still counts, because the update writes the same
        // values back.
        return st.rowsAffected() > 0 ? kBloccato : kNessunRecord;
    } catch (const fb::Error&) {
        // Every fb::Error from execute is reported as busy, whatever its cause.
        return kOccupato;
    }
}

}  // namespace qg
