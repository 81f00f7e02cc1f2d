#include "core/query/QueryCollegate.h"

#include <memory>
#include <optional>

#include "core/common/Prompter.h"
#include "core/query/CatenaQuery.h"
#include "core/query/MotoreQuery.h"
#include "core/session/DbUtils.h"
#include "core/storico/ArchivioQuery.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// Linked queries may link others; a query that links itself stops here.
constexpr int kProfonditaMassima = 8;
thread_local int profondita = 0;

// Each depth of linked queries builds its chain tables under a user number of its
// own, so that a linked query inside a linked query never drops the tables of the
// one that runs it.
int utenteCollegate() { return kUtenteQueryCollegate - (profondita - 1); }

struct Profondita {
    Profondita() { ++profondita; }
    ~Profondita() { --profondita; }
};

bool esiste(fb::Database& db, const QString& tabella) {
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    const bool si = EsisteTabella(tabella, db, tr);
    tr.commit();
    return si;
}

// The queried table and the database path of a stored query of this database.
struct QueryMemorizzata {
    QString tabella;
    QString percorso;
};

std::optional<QueryMemorizzata> queryMemorizzata(fb::Database& db, int codice) {
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    fb::Statement st(db, tr);
    st.setSql("SELECT TABELLA, PERCORSO FROM STOQUER WHERE CODICE=:CODICE");
    st.param("CODICE").setInt(codice);
    st.execute();
    std::optional<QueryMemorizzata> q;
    if (!st.eof())
        q = QueryMemorizzata{QString::fromStdString(st.field("TABELLA").asString()).trimmed(),
                             QString::fromStdString(st.field("PERCORSO").asString()).trimmed()};
    st.close();
    tr.commit();
    return q;
}

bool preparaCollegata(fb::Database& db, Prompter& prompter, const RigaDefinizione& r) {
    const QString nome = r.tabellaDaCollegare();
    if (nome.size() != 4) return false;
    if (esiste(db, nome)) return true;
    bool numero = false;
    const int codice = nome.toInt(&numero);
    if (!numero) return false;
    const auto q = queryMemorizzata(db, codice);
    if (!q || q->tabella.isEmpty()) return false;
    if (q->percorso.isEmpty()) {
        MotoreQuery motore(db, prompter);
        CatenaQuery catena(motore, prompter, utenteCollegate(), q->tabella, 0, codice, {});
        if (catena.definizione().empty() || !catena.OttieniUltimaRisposta()) return false;
        catena.creaTabellaRisultato(nome);
        return true;
    }
    // A query kept in another database runs there (its steps are stored there
    // too); its result is copied into this database.
    std::unique_ptr<fb::Database> altro = ArchivioQuery().apriEsistente(q->percorso, prompter);
    if (!altro) return false;
    MotoreQuery motore(*altro, prompter);
    CatenaQuery catena(motore, prompter, utenteCollegate(), q->tabella, 0, codice, {});
    if (catena.definizione().empty() || !catena.OttieniUltimaRisposta()) return false;
    if (motore.risultatoLocale()) return false;
    CatenaQuery::CopiaTabellaCatena(motore, db, nome);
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
            // Said once, by the outermost run.
            if (profondita == 1) {
                prompter.warning(kErroreQueryCollegata);
                prompter.warning(kErroreQueryCollegate);
            }
            return false;
        }
    }
    return true;
}

}  // namespace qg
