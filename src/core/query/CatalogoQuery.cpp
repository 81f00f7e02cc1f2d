/*
 * Keeps, per table, its fields in the order they were first added and their type codes, both keyed
 * by upper-cased names so every lookup ignores case. caricaDefinizione fills it from the database
 * for the main table and for the joined tables, and tipoCampo, eMemoOBlob and campi then read it.
 */
#include "core/query/CatalogoQuery.h"

#include "core/session/CampoSQLList.h"
#include "core/session/DbUtils.h"

namespace qg {

void CatalogoQuery::aggiungiCampo(const QString& tabella, const QString& campo, uint8_t tipo) {
    Tabella& t = tabelle_[tabella.toUpper()];
    const QString chiave = campo.toUpper();
    // Only a new field joins the order list, so adding a field again (in any case) just replaces
    // its type and keeps its first spelling and position.
    if (!t.tipi.contains(chiave)) t.ordine << campo;
    t.tipi.insert(chiave, tipo);
}

bool CatalogoQuery::caricaTabella(fb::Database& db, const QString& tabella) {
    TCampoSQLList campi;
    if (!CaricaCampiTabella(tabella, db, campi)) return false;
    // The old entry is dropped only after a successful read, so a table that yields no fields
    // keeps what was already known.
    tabelle_.remove(tabella.toUpper());
    for (const auto& c : campi) aggiungiCampo(tabella, c->Nome, c->Tipo);
    return true;
}

void CatalogoQuery::caricaDefinizione(fb::Database& db, const QString& tabellaPrincipale,
                                      const Definizione& def) {
    if (!contieneTabella(tabellaPrincipale)) caricaTabella(db, tabellaPrincipale);
    for (const RigaDefinizione& r : def) {
        // Rows that are not joins, and joins whose condition is UNION, name no table to load.
        if (!r.eJoin() || r.Condizione.compare(QLatin1String("UNION"), Qt::CaseInsensitive) == 0)
            continue;
        const QString t = r.tabellaDaCollegare();
        if (!t.isEmpty() && !contieneTabella(t)) caricaTabella(db, t);
    }
}

bool CatalogoQuery::contieneTabella(const QString& tabella) const {
    return tabelle_.contains(tabella.toUpper());
}

std::optional<uint8_t> CatalogoQuery::tipoCampo(const QString& tabella,
                                                const QString& campo) const {
    const auto t = tabelle_.constFind(tabella.toUpper());
    if (t == tabelle_.cend()) return std::nullopt;
    const auto c = t->tipi.constFind(campo.toUpper());
    if (c == t->tipi.cend()) return std::nullopt;
    return *c;
}

bool CatalogoQuery::eMemoOBlob(const QString& tabella, const QString& campo) const {
    return tipoCampo(tabella, campo) == TipoCampo::Blob;
}

QStringList CatalogoQuery::campi(const QString& tabella) const {
    return tabelle_.value(tabella.toUpper()).ordine;
}

}  // namespace qg
