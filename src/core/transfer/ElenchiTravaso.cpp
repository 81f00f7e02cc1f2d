/*
 * Builds the name lists shown by the transfer windows, optionally with a number read for each
 * name. Both public functions hand elenco two things: a catalogue query that yields one name per
 * row, and a lambda that turns a name into a single-value query. elenco runs everything inside one
 * read transaction. It first collects every name, then, only when asked, runs the per-name query
 * for each entry.
 */
#include "core/transfer/ElenchiTravaso.h"

#include <functional>

#include "core/common/SqlText.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg::ElenchiTravaso {

namespace {

// `leggi` false returns the names alone, with `letto` and `errore` left false. A failing per-name
// query marks only its own entry and the loop moves on to the next name.
std::vector<VoceTravaso> elenco(fb::Database& db, const char* sql, bool leggi,
                                const std::function<std::string(const QString&)>& valore) {
    std::vector<VoceTravaso> out;
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    tr.start();
    {
        fb::Statement st(db, tr);
        st.setSql(sql);
        for (st.execute(); !st.eof(); st.next())
            out.push_back({QString::fromStdString(st.field(0).asString()).trimmed()});
    }
    // Each name gets a fresh statement because its SQL text differs from the previous one.
    if (leggi)
        for (VoceTravaso& v : out) {
            try {
                fb::Statement st(db, tr);
                st.setParamCheck(false);
                st.setSql(valore(v.nome));
                st.execute();
                v.valore = st.field(0).asInt64();
                v.letto = true;
            } catch (const fb::Error&) {
                v.errore = true;
            }
        }
    tr.commit();
    return out;
}

}  // namespace

// Each table is counted with COUNT(*), which also works for the views the catalogue query lets
// through.
std::vector<VoceTravaso> tabelle(fb::Database& db, bool conteggi) {
    return elenco(db,
                  "SELECT TRIM(RDB$RELATION_NAME) AS NOME FROM RDB$RELATIONS "
                  "WHERE RDB$RELATION_NAME NOT CONTAINING '$' ORDER BY RDB$RELATION_NAME",
                  conteggi, [](const QString& t) {
                      return ("SELECT COUNT(*) AS TOT FROM " + SqlText::quoteIdentifier(t))
                          .toUtf8()
                          .toStdString();
                  });
}

std::vector<VoceTravaso> generatori(fb::Database& db, bool valori) {
    return elenco(db,
                  "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$GENERATOR_NAME",
                  valori, [](const QString& g) {
                      // GEN_ID with an increment of 0 reads a generator's current value without
                      // advancing it.
                      return ("SELECT GEN_ID(" + SqlText::quoteIdentifier(g) +
                              ",0) AS VALORE FROM RDB$DATABASE")
                          .toUtf8()
                          .toStdString();
                  });
}

}  // namespace qg::ElenchiTravaso
