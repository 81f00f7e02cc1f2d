/*
 * Adds and removes UNION blocks in a query definition. aggiungi copies the rows up to the first
 * lock row into a new block and appends it with ModificaDefinizione::accoda, behind a marker row.
 * togli cuts the definition back to the previous lock row. It sets aside a trailing "QUERY
 * SUCCESSIVA" row and puts it back, renumbered. While another block exists, the first block's
 * shown fields carry the kind MostratoUnione; togli turns them back into Mostrato when no block
 * condition is left at the end.
 */
#include "core/query/UnioneQuery.h"

#include <algorithm>

#include "core/query/ModificaDefinizione.h"
#include "core/query/StoricoQuery.h"

namespace qg {

namespace {

const QString kUnion = QStringLiteral("UNION");

// The lock-row conditions that say another block is still there.
bool condizioneDiBlocco(const QString& c) {
    return c == kUnion || c == QLatin1StringView("AFFIANCA CON BUCHI") ||
           c == QLatin1StringView("AFFIANCA SENZA BUCHI") || c == QLatin1StringView("APPENDI");
}

}  // namespace

bool UnioneQuery::eUnione(const Definizione& def) { return StoricoQuery::flag(def).unione; }

QString UnioneQuery::aggiungi(Definizione& def, const QString& tabellaPrincipale) {
    // With no shown field the new block would select nothing, so the message is returned and
    // nothing changes.
    if (std::none_of(def.begin(), def.end(),
                     [](const RigaDefinizione& r) { return r.Mostra == TipoRiga::Mostrato; }))
        return kSelezionareCampoUnione;
    const auto blocco = std::find_if(def.begin(), def.end(), [](const RigaDefinizione& r) {
        return r.Mostra == TipoRiga::Blocco;
    });
    // An unlocked definition has no lock row; "" is returned and no block is added.
    if (blocco == def.end()) return {};
    // The marker row heads the new block: 0, the main table, JoinSinistro and the condition
    // "UNION".
    Definizione righe{{0, tabellaPrincipale, TipoRiga::JoinSinistro, kUnion}};
    // The bound is inclusive, so the lock row itself is copied and gets the condition "UNION" that
    // closes the new block.
    for (auto it = def.begin(); it <= blocco; ++it) {
        RigaDefinizione r = *it;
        if (r.Mostra == TipoRiga::Catena) continue;  // a chain row would end the block
        if (r.eJoin()) {
            r.Nome = kUnion;
            r.Mostra = TipoRiga::JoinSinistro;
            r.Condizione.clear();
        } else if (r.Mostra == TipoRiga::Blocco) {
            r.Condizione = kUnion;
        }
        righe.push_back(r);
        // Only the original rows change, and only after their copy is taken. The copy keeps
        // Mostrato, while the first block's shown fields become MostratoUnione.
        if (it->Mostra == TipoRiga::Mostrato) it->Mostra = TipoRiga::MostratoUnione;
    }
    ModificaDefinizione::accoda(def, righe);
    return {};
}

bool UnioneQuery::togli(Definizione& def) {
    if (!eUnione(def)) return false;
    // A final "QUERY SUCCESSIVA" row stays where it is.
    std::optional<RigaDefinizione> successiva;
    if (!def.empty() && def.back().Mostra == TipoRiga::Catena && def.back().Nome == kQuerySuccessiva) {
        successiva = def.back();
        def.pop_back();
    }
    // Searches from the end for the last lock row, the one closing the last block, and erases it.
    for (size_t i = def.size(); i-- > 0;)
        if (def[i].Mostra == TipoRiga::Blocco) {
            def.erase(def.begin() + qsizetype(i));
            break;
        }
    while (!def.empty() && def.back().Mostra != TipoRiga::Blocco) def.pop_back();
    // If the lock row now at the end carries no block condition, it is the first block's lock row.
    // No other block is left, so the shown fields return to Mostrato.
    if (def.empty() || !condizioneDiBlocco(def.back().Condizione))
        for (RigaDefinizione& r : def)
            if (r.Mostra == TipoRiga::MostratoUnione) r.Mostra = TipoRiga::Mostrato;
    if (successiva) {
        // The set-aside row is numbered one past the last remaining row, or 1 when nothing
        // remains.
        successiva->Numero = def.empty() ? 1 : def.back().Numero + 1;
        def.push_back(*successiva);
    }
    return true;
}

}  // namespace qg
