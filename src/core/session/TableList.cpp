/*
 * Connects when needed, reads the relation names that are neither views nor system tables, and
 * leaves the default transaction active or inactive as it found it.
 */
#include "core/session/TableList.h"

#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

QStringList LeggiTabelleUtente(fb::Database& db) {
    if (!db.connected()) db.connect();
    fb::Transaction& tr = db.defaultTransaction();
    // The state is noted before ensureStarted, so only a transaction started here gets committed.
    const bool avviata = !tr.active();
    tr.ensureStarted();
    QStringList tabelle;
    {
        fb::Statement st(db, tr);
        st.setParamCheck(false);
        st.setSql(
            "Select RDB$RELATION_NAME from RDB$RELATIONS  where RDB$VIEW_BLR is NULL and "
            "RDB$SYSTEM_FLAG = 0 ORDER BY RDB$RELATION_NAME");
        st.execute();
        for (; !st.eof(); st.next())
            tabelle.append(QString::fromStdString(st.field(0).asString()).trimmed());
        st.close();
    }
    if (avviata) tr.commit();
    return tabelle;
}

}  // namespace qg
