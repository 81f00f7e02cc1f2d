/*
 * Builds the SQL of a query definition as a list of lines. componiSelect turns a range of rows
 * into one SELECT: the shown fields and calculated or extract items, the main table with alias XX
 * and its joins nested from the left, WHERE predicates from the field conditions, and a GROUP BY
 * on the shown fields when some item holds an aggregate. componi does this for the whole
 * definition, or in union mode splits it into blocks joined by UNION, where later join rows named
 * "UNION" reuse the first block's joins. The catalogue says whether a field is a memo or a blob,
 * which changes its "contains" predicate.
 */
#include "core/query/ComposizioneQuery.h"

#include "core/query/CondizioneQuery.h"

namespace qg {

namespace {

namespace CQ = CondizioneQuery;

// Wraps an identifier in double quotes and doubles any quote inside it: a"b becomes "a""b".
QString nomeTraVirgolette(const QString& nome) {
    QString n = nome;
    n.replace(u'"', QLatin1StringView("\"\""));
    return u'"' + n + u'"';
}

// A plain substring test on the upper-cased text: any text containing one of the five names
// counts.
bool haAggregato(const QString& testo) {
    const QString su = testo.toUpper();
    for (const char* f : {"SUM", "COUNT", "MIN", "MAX", "AVG"})
        if (su.contains(QLatin1StringView(f))) return true;
    return false;
}

// "(Set)" (any case), first occurrence: the column Set of the main table.
QString sostituisciSet(QString testo, const QString& tabella) {
    const qsizetype p = testo.indexOf(QLatin1StringView("(Set)"), 0, Qt::CaseInsensitive);
    if (p >= 0)
        testo.replace(p, 5,
                      u'(' + nomeTraVirgolette(tabella) + u'.' +
                          nomeTraVirgolette(QStringLiteral("Set")) + u')');
    return testo;
}

// The table a field row belongs to: the main table, or for "A.X" the table of the
// nearest join row above it.
QString tabellaDelCampo(const Definizione& righe, size_t indice, const QString& principale) {
    // Fields that are not linked belong to the main table. Linked ones take the table of the
    // nearest join row above them, or the main table when there is none.
    if (!righe[indice].eCampoCollegato()) return principale;
    for (size_t i = indice; i-- > 0;)
        if (righe[i].eJoin()) return righe[i].tabellaDaCollegare();
    return principale;
}

QString predicato(const Definizione& righe, size_t i, const QString& principale,
                  const CatalogoQuery& catalogo) {
    const RigaDefinizione& r = righe[i];
    // A condition starting with "(" is a raw predicate. Any other condition gives a contains
    // predicate, and for the catalogue lookup the field name drops its first two characters ("A.X"
    // gives "X").
    if (r.Condizione.startsWith(u'(')) return CQ::predicatoGrezzo(r.Condizione, r.Nome);
    const QString campo = r.eCampoCollegato() ? r.Nome.mid(2) : r.Nome;
    const bool memo = catalogo.eMemoOBlob(tabellaDelCampo(righe, i, principale), campo);
    return CQ::predicatoContiene(r.campoQualificato(), r.Condizione, memo);
}

bool eJoinP(const RigaDefinizione& r) {
    // A left join whose condition is exactly "P".
    return r.Mostra == TipoRiga::JoinSinistro && r.Condizione == QLatin1StringView("P");
}

}  // namespace

ComposizioneQuery ComposizioneQuery::componiSelect(const Definizione& def, int primo, int ultimo,
                                                   const QString& tabella,
                                                   const CatalogoQuery& catalogo) {
    ComposizioneQuery out;
    // The range is clamped to the definition. An empty range reaches the return below before ok is
    // set.
    if (primo < 0) primo = 0;
    if (ultimo >= int(def.size())) ultimo = int(def.size()) - 1;
    Definizione righe;
    for (int i = primo; i <= ultimo; ++i) righe.push_back(def[size_t(i)]);

    // SELECT list.
    QStringList voci;
    bool armaGroupBy = false;
    for (const RigaDefinizione& r : righe) {
        if (r.eMostrato()) {
            voci << r.campoQualificato();
            ++out.vociContate;
        }
        QString presa;
        // Progressive-sum and INTEROVKS calc items are collected apart and stay out of the SELECT
        // list. Other calc items and extract items follow the row's field, with "(Set)" expanded
        // and any aggregate noted for GROUP BY; only the extract items add to vociContate.
        if (CQ::eCalc(r.Condizione)) {
            const QString calc = CQ::parteCalc(r.Condizione);
            const QString su = calc.toUpper();
            if (su.contains(QLatin1StringView("SOMMAPROG")))
                out.sommeProgressive << calc;
            else if (su.contains(QLatin1StringView("INTEROVKS")))
                out.interi << calc;
            else
                presa = calc;
        } else if (CQ::eExtract(r.Condizione)) {
            presa = r.Condizione.toUpper();
            ++out.vociContate;
        }
        if (presa.isEmpty()) continue;
        presa = sostituisciSet(presa, tabella);
        if (haAggregato(presa)) armaGroupBy = true;
        voci << presa;
    }
    if (voci.isEmpty()) return out;

    QStringList& l = out.linee;
    l << QStringLiteral("SELECT");
    for (qsizetype i = 0; i < voci.size(); ++i)
        l << (i + 1 < voci.size() ? voci[i] + u',' : voci[i]);

    // FROM with the joins, nested from the left.
    l << QStringLiteral("FROM ");
    // Index of the main table's line, which each later join wraps in parentheses.
    const qsizetype rigaPrincipale = l.size();
    l << nomeTraVirgolette(tabella) + QStringLiteral(" XX ");
    std::vector<bool> inBloccoP(righe.size(), false);
    int join = 0;
    for (size_t i = 0; i < righe.size(); ++i) {
        const RigaDefinizione& r = righe[i];
        if (!r.eJoin()) continue;
        const bool p = eJoinP(r);
        QString testo = r.Mostra == TipoRiga::JoinSinistro ? QStringLiteral("LEFT JOIN ")
                                                           : QStringLiteral("RIGHT JOIN ");
        // A linked query joins the table to be linked. Otherwise the join's condition is prefixed
        // to the table name, except for a P join.
        const QString nomeTabella = r.eQueryCollegata()
                                        ? r.tabellaDaCollegare()
                                        : (p ? QString() : r.Condizione) + r.tabellaJoin();
        testo += nomeTraVirgolette(nomeTabella) + u' ' + r.aliasJoin();

        QStringList on;
        size_t j = i + 1;
        // The ON terms come from the link rows up to the next join; a link condition without a dot
        // refers to the main table's alias.
        for (size_t k = j; k < righe.size() && !righe[k].eJoin(); ++k) {
            const RigaDefinizione& c = righe[k];
            if (c.Mostra != TipoRiga::Collegamento) continue;
            on << c.Nome + u'=' +
                      (c.Condizione.contains(u'.') ? c.Condizione
                                                   : kAliasPrincipale + u'.' + c.Condizione);
        }
        // A P join marks its following link, hidden and shown rows as its block. The filter
        // conditions of those field rows move into its ON clause, and WHERE then skips them.
        if (p) {
            inBloccoP[i] = true;
            while (j < righe.size() &&
                   (righe[j].Mostra == TipoRiga::Collegamento ||
                    righe[j].Mostra == TipoRiga::Nascosto || righe[j].Mostra == TipoRiga::Mostrato))
                inBloccoP[j++] = true;
            // After the link rows, the conditions of the joined table's field rows.
            size_t k = i + 1;
            while (k < righe.size() && righe[k].Mostra == TipoRiga::Collegamento) ++k;
            for (; k < righe.size() &&
                   (righe[k].Mostra == TipoRiga::Nascosto || righe[k].Mostra == TipoRiga::Mostrato);
                 ++k)
                if (CQ::eFiltro(righe[k].Condizione)) on << predicato(righe, k, tabella, catalogo);
        }
        // From the second join on, everything written so far is parenthesised: the main line gets
        // "(" and the previous ON line ")", giving "(T XX LEFT JOIN A ON (...))" before the next
        // join.
        if (++join > 1) {
            l[rigaPrincipale] = u'(' + l[rigaPrincipale];
            l.last() += u')';
        }
        l << testo;
        // Each term has its own parentheses inside one outer pair: the terms a and b give "ON ((a)
        // AND (b))", and no terms give "ON (())".
        l << QStringLiteral("ON (") + u'(' + on.join(QLatin1StringView(") AND (")) + u')' + u')';
    }

    // WHERE.
    QStringList predicati;
    for (size_t i = 0; i < righe.size(); ++i) {
        const RigaDefinizione& r = righe[i];
        if (!r.eCampo() || inBloccoP[i] || !CQ::eFiltro(r.Condizione)) continue;
        predicati << predicato(righe, i, tabella, catalogo);
    }
    if (!predicati.isEmpty()) {
        l << QStringLiteral("WHERE ");
        for (qsizetype i = 0; i < predicati.size(); ++i)
            l << u'(' + predicati[i] +
                     (i + 1 < predicati.size() ? QStringLiteral(") and") : QStringLiteral(")"));
    }

    // GROUP BY on the shown fields.
    if (armaGroupBy && out.vociContate > 0) {
        QStringList campi;
        for (const RigaDefinizione& r : righe)
            if (r.eMostrato()) campi << r.campoQualificato();
        if (!campi.isEmpty()) {
            l << QStringLiteral("GROUP BY");
            for (qsizetype i = 0; i < campi.size(); ++i)
                l << (i + 1 < campi.size() ? campi[i] + u',' : campi[i]);
            out.raggruppa = true;
        }
    }
    out.ok = true;
    return out;
}

ComposizioneQuery ComposizioneQuery::componi(const Definizione& def, const QString& tabella,
                                             const CatalogoQuery& catalogo, bool unione) {
    if (!unione) return componiSelect(def, 0, int(def.size()) - 1, tabella, catalogo);

    ComposizioneQuery out;
    std::vector<RigaDefinizione> joinPrimoBlocco;
    Definizione righe = def;
    size_t inizio = 0;
    bool primoBlocco = true;
    // A block ends before a Blocco row or before any chain row other than the first row of the
    // definition; the last block runs to the end.
    while (inizio < righe.size()) {
        size_t fine = inizio;
        while (fine < righe.size()) {
            const int k = righe[fine].Mostra;
            if (k == TipoRiga::Blocco || (k == TipoRiga::Catena && fine != 0)) break;
            ++fine;
        }
        // At the end of the rows, fine steps back onto the last row, because the range passed to
        // componiSelect is inclusive.
        if (fine == righe.size()) --fine;
        // The joins of a later block that were copied as "UNION" rows.
        size_t rango = 0;
        // Joins are matched by position: the n-th join of a later block, when named "UNION", takes
        // the name and condition of the n-th join of the first block.
        for (size_t i = inizio; i <= fine; ++i) {
            RigaDefinizione& r = righe[i];
            if (!r.eJoin()) continue;
            if (primoBlocco) {
                joinPrimoBlocco.push_back(r);
            } else if (r.Nome == QLatin1StringView("UNION") && rango < joinPrimoBlocco.size()) {
                r.Nome = joinPrimoBlocco[rango].Nome;
                r.Condizione = joinPrimoBlocco[rango].Condizione;
            }
            ++rango;
        }
        ComposizioneQuery blocco = componiSelect(righe, int(inizio), int(fine), tabella, catalogo);
        // A block without select items makes the whole composition fail with an empty result.
        if (!blocco.ok) return ComposizioneQuery{};
        if (!primoBlocco) out.linee << QStringLiteral("UNION");
        out.linee << blocco.linee;
        out.sommeProgressive << blocco.sommeProgressive;
        out.interi << blocco.interi;
        out.raggruppa = out.raggruppa || blocco.raggruppa;
        out.vociContate += blocco.vociContate;
        primoBlocco = false;
        // Another block follows only when the row after this block's end is a join; that row is
        // skipped and the next block starts after it. Otherwise composition stops.
        if (fine + 1 < righe.size() && righe[fine + 1].eJoin())
            inizio = fine + 2;
        else
            break;
    }
    out.ok = !out.linee.isEmpty();
    return out;
}

}  // namespace qg
