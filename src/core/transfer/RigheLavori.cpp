/*
 * Reads and writes rows of a job table inside the caller's transaction. Codes come from
 * MAX(CODICE), and each save or delete commits retaining, so the transaction stays open for the
 * next call.
 */
#include "core/transfer/RigheLavori.h"

#include "core/common/SqlText.h"
#include "core/session/AttivaDatabase.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {
std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }
}  // namespace

int ProssimoCodiceLavoro(fb::Database& db, fb::Transaction& tr, const QString& tabella) {
    fb::Statement st(db, tr);
    st.setSql(utf8(QStringLiteral("SELECT MAX(CODICE) FROM ") + SqlText::quoteIdentifier(tabella)));
    st.execute();
    // An empty table gives a NULL maximum and therefore code 1. A maximum of 7 gives 8.
    return st.field(0).isNull() ? 1 : int(st.field(0).asInt64()) + 1;
}

void SalvaLavoro(fb::Database& db, fb::Transaction& tr, const QString& tabella,
                 const QStringList& colonne, int codice, const std::vector<ValoreLavoro>& valori,
                 std::optional<int> codiceVecchio) {
    QStringList righe = CreaUpdateSQL(colonne, tabella, codiceVecchio ? "UPDATE" : "INSERT");
    // UPDATE finds the row by OLD_CODICE, so a job can be given a new CODICE in the same
    // statement.
    if (codiceVecchio) righe << QStringLiteral("WHERE (CODICE=:OLD_CODICE)");
    fb::Statement st(db, tr);
    for (const QString& r : righe) st.addLine(utf8(r));
    st.prepare();
    st.param("CODICE").setInt64(codice);
    // The checks run in order: an integer value binds as an integer, an empty text binds as NULL
    // whether or not it is a blob, then blob, then string.
    for (const ValoreLavoro& v : valori) {
        if (v.numero)
            st.param(v.campo).setInt64(*v.numero);
        else if (v.testo.isEmpty())
            st.param(v.campo).setNull();
        else if (v.blob)
            st.param(v.campo).setBlob(utf8(v.testo));
        else
            st.param(v.campo).setString(utf8(v.testo));
    }
    if (codiceVecchio) st.param("OLD_CODICE").setInt64(*codiceVecchio);
    st.execute();
    tr.commitRetaining();
}

void EliminaLavoro(fb::Database& db, fb::Transaction& tr, const QString& tabella, int codice) {
    fb::Statement st(db, tr);
    st.addLine(utf8(QStringLiteral("DELETE FROM ") + SqlText::quoteIdentifier(tabella)));
    st.addLine("WHERE (CODICE=:CODICE)");
    st.prepare();
    st.param("CODICE").setInt64(codice);
    st.execute();
    tr.commitRetaining();
}

}  // namespace qg
