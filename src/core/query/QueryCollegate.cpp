#include "core/query/QueryCollegate.h"

#include "core/common/Prompter.h"
#include "core/query/CatenaQuery.h"
#include "core/query/MotoreQuery.h"
#include "core/session/DbUtils.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// Linked queries may link others; a query that links itself stops here.
constexpr int kProfonditaMassima = 8;
thread_local int profondita = 0;

struct Profondita {
    Profondita() { ++profondita; }
    ~Profondita() { --profondita; }
};

bool esiste(fb::Database& db, const QString& tabella) {
    fb::Transaction tr(db, {"isc_tpb_read", "isc_tpb_read_committed", "isc_tpb_rec_version"});
    const bool si = EsisteTabella(tabella, db, tr);
    tr.commit();
    return si;
}

// The queried table of a stored query of this database; empty when the query is
// unknown or kept in another database.
QString tabellaDellaQuery(fb::Database& db, int codice) {
    fb::Transaction tr(db, {"isc_tpb_read", "isc_tpb_read_committed", "isc_tpb_rec_version"});
    fb::Statement st(db, tr);
    st.setSql("SELECT TABELLA, PERCORSO FROM STOQUER WHERE CODICE=:CODICE");
    st.param("CODICE").setInt(codice);
    st.execute();
    QString tabella;
    if (!st.eof() && QString::fromStdString(st.field("PERCORSO").asString()).trimmed().isEmpty())
        tabella = QString::fromStdString(st.field("TABELLA").asString()).trimmed();
    st.close();
    tr.commit();
    return tabella;
}

bool preparaCollegata(fb::Database& db, Prompter& prompter, const RigaDefinizione& r) {
    const QString nome = r.tabellaDaCollegare();
    if (nome.size() != 4) return false;
    if (esiste(db, nome)) return true;
    bool numero = false;
    const int codice = nome.toInt(&numero);
    if (!numero) return false;
    const QString tabella = tabellaDellaQuery(db, codice);
    if (tabella.isEmpty()) return false;
    MotoreQuery motore(db, prompter);
    CatenaQuery catena(motore, prompter, kUtenteQueryCollegate, tabella, 0, codice, {});
    if (catena.definizione().empty() || !catena.OttieniUltimaRisposta()) return false;
    catena.creaTabellaRisultato(nome);
    return true;
}

}  // namespace

bool TestQueryCollegate(fb::Database& db, Prompter& prompter, const Definizione& def) {
    Profondita livello;
    for (const RigaDefinizione& r : def) {
        if (!r.eQueryCollegata()) continue;
        bool ok = false;
        try {
            ok = profondita <= kProfonditaMassima && preparaCollegata(db, prompter, r);
        } catch (const fb::Error&) {
            ok = false;
        }
        if (!ok) {
            prompter.warning(kErroreQueryCollegata);
            prompter.warning(kErroreQueryCollegate);
            return false;
        }
    }
    return true;
}

}  // namespace qg
