/*
 * Decides whether two connections reach the same database. It reads the first connection's
 * attachment id and timestamp from the monitoring tables, then looks for that exact attachment
 * through the second connection.
 */
#include "core/session/StessoDatabase.h"

#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

bool StessoDatabase(fb::Database& a, fb::Database& b) {
    // The same connection object is trivially the same database, and no query is run.
    if (&a == &b) return true;
    int64_t id = 0;
    fb::Timestamp quando{};
    {
        fb::Transaction tr(a, fb::TransactionOptions::reading());
        tr.start();
        fb::Statement st(a, tr);
        st.setSql(
            "SELECT MON$ATTACHMENT_ID, MON$TIMESTAMP FROM MON$ATTACHMENTS "
            "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
        st.execute();
        // Without its own monitoring row, the first connection cannot be compared, so the answer
        // is false.
        if (st.eof()) return false;
        id = st.field(0).asInt64();
        quando = st.field(1).asTimestamp();
        st.close();
        tr.commit();
    }
    // A monitoring snapshot is taken once per transaction: a fresh one sees the
    // attachments of now.
    fb::Transaction tr(b, fb::TransactionOptions::reading());
    tr.start();
    fb::Statement st(b, tr);
    st.setSql(
        "SELECT COUNT(*) FROM MON$ATTACHMENTS "
        "WHERE MON$ATTACHMENT_ID = ? AND MON$TIMESTAMP = ?");
    st.prepare();
    st.paramAt(0).setInt64(id);
    st.paramAt(1).setTimestamp(quando);
    st.execute();
    // Matching the timestamp together with the id keeps an attachment of another database that has
    // the same number from counting as a match.
    const bool trovato = st.field(0).asInt64() > 0;
    st.close();
    tr.commit();
    return trovato;
}

}  // namespace qg
