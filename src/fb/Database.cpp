/*
 * Owns one Firebird attachment and the client calls around it. A parameter buffer is built from
 * the user, password, role and codec character set before attaching or creating. A failed call
 * leaves the handle at 0, so connected() stays false. Transactions and statements are registered
 * here. Disconnecting or dropping first rolls back the active transactions and releases every
 * registered object, and destruction also orphans them.
 */
#include "fb/Database.h"

#include "fb/ClientApi.h"

#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace fb {

namespace {
// Each string item is the tag, one length byte and then the bytes, so a value longer than 255
// bytes cannot be encoded and is refused.
void addDpbString(std::string& dpb, char tag, const std::string& value) {
    if (value.size() > 255) throw Error("Parametro di connessione troppo lungo");
    dpb += tag;
    dpb += char(value.size());
    dpb += value;
}
// Handed to the library as its shutdown callback. It answers nonzero, declining the shutdown, when
// a signal triggered it, and 0 for any other reason.
int refuseShutdownOnSignal(const int reason, const int, void*) {
    return reason == fb_shutrsn_signal ? 1 : 0;
}
void addDpbInt(std::string& dpb, char tag, uint32_t value) {
    dpb += tag;
    dpb += char(4);
    // Four bytes, lowest first, so 4096 is written 00 10 00 00.
    for (int i = 0; i < 4; ++i) dpb += char((value >> (8 * i)) & 0xFF);
}
}  // namespace

Database::Database() : codec_(std::make_unique<Codec>("WIN1252")) {}

Database::~Database() {
    // Ends the attachment first, which rolls back and releases what is registered, before the
    // default transaction is destroyed.
    disconnect();
    defaultTransaction_.reset();
    // Whatever still refers to this object must not call back into it.
    for (auto* s : std::set<Statement*>(statements_)) s->orphan();
    for (auto* t : std::set<Transaction*>(transactions_)) t->orphan();
}

// The new Codec is built first, so an unknown name throws and leaves the current one in place.
void Database::setCharset(std::string charset) { codec_ = std::make_unique<Codec>(charset); }

std::string Database::buildDpb(bool forCreate, int pageSize, const std::string& defaultCharset) const {
    std::string dpb;
    // Dialect 3 and the codec's character set are sent on every attach, so the server talks in the
    // codec's set. Page size and default set matter only when creating.
    dpb += char(isc_dpb_version1);
    if (!user_.empty()) addDpbString(dpb, isc_dpb_user_name, user_);
    if (!password_.empty()) addDpbString(dpb, isc_dpb_password, password_);
    if (!role_.empty()) addDpbString(dpb, isc_dpb_sql_role_name, role_);
    addDpbString(dpb, isc_dpb_lc_ctype, codec_->charsetName());
    addDpbInt(dpb, isc_dpb_sql_dialect, 3);
    if (forCreate) {
        addDpbInt(dpb, isc_dpb_page_size, uint32_t(pageSize));
        if (!defaultCharset.empty()) addDpbString(dpb, isc_dpb_set_db_charset, defaultCharset);
    }
    return dpb;
}

void Database::connect() {
    // Connecting twice does nothing; an attachment opened with other settings is kept.
    if (connected()) return;
    if (name_.empty()) throw Error("Nome del database non impostato");
    std::string dpb = buildDpb(false, 0, {});
    ISC_STATUS_ARRAY status;
    if (isc_attach_database(status, 0, name_.c_str(), &handle_, short(dpb.size()), dpb.data())) {
        // Reset so that connected() reports false after a failure.
        handle_ = 0;
        throw Error::fromStatus(status);
    }
}

void Database::createDatabase(int pageSize, const std::string& defaultCharset) {
    // Creating on an open connection first detaches it, which releases its transactions and
    // statements.
    if (connected()) disconnect();
    if (name_.empty()) throw Error("Nome del database non impostato");
    std::string dpb = buildDpb(true, pageSize, defaultCharset);
    ISC_STATUS_ARRAY status;
    if (isc_create_database(status, 0, name_.c_str(), &handle_, short(dpb.size()), dpb.data(), 0)) {
        handle_ = 0;
        throw Error::fromStatus(status);
    }
}

void Database::dropDatabase() {
    if (!connected()) return;
    // Dependents are released before the drop. If the drop then fails, the handle stays set and
    // the database remains connected without them.
    releaseDependents();
    ISC_STATUS_ARRAY status;
    if (isc_drop_database(status, &handle_)) throw Error::fromStatus(status);
    handle_ = 0;
}

void Database::releaseDependents() noexcept {
    // Statements first: their handles belong to the attachment.
    for (auto* s : std::set<Statement*>(statements_)) s->forget();
    for (auto* t : std::set<Transaction*>(transactions_)) {
        if (t->active()) {
            try {
                t->rollback();
            } catch (...) {
            }
        }
        t->forget();
    }
}

void Database::disconnect() noexcept {
    if (!connected()) return;
    releaseDependents();
    ISC_STATUS_ARRAY status;
    // The detach result is ignored: the handle is cleared in any case, which keeps the noexcept
    // promise.
    isc_detach_database(status, &handle_);
    handle_ = 0;
}

bool Database::cancelOperation() noexcept {
    // handle_ is read once into a local, so the null check and the call use the same handle.
    isc_db_handle handle = handle_;
    if (!handle) return false;
    ISC_STATUS_ARRAY status;
    return fb_cancel_operation(status, &handle, fb_cancel_raise) == 0;
}

void Database::clearPendingCancel() noexcept {
    if (!handle_) return;
    // Any call takes a pending cancel (and fails with it); this one costs nothing.
    ISC_STATUS_ARRAY status;
    const char item = isc_info_page_size;
    char buf[16];
    // The reply is thrown away; only the call matters.
    isc_database_info(status, &handle_, 1, &item, sizeof buf, buf);
}

void Database::keepAttachmentsOnSignals() {
    ISC_STATUS_ARRAY status;
    if (fb_shutdown_callback(status, refuseShutdownOnSignal, fb_shut_confirmation, nullptr))
        throw Error::fromStatus(status);
}

Transaction& Database::defaultTransaction() {
    // Created on first use and owned here; the destructor frees it after disconnecting.
    if (!defaultTransaction_) defaultTransaction_ = std::make_unique<Transaction>(*this);
    return *defaultTransaction_;
}

}  // namespace fb
