/*
 * Offers the aggregable fields of a table and writes a SUM computed column into the chosen field's
 * definition row. The dialog takes the list from campiAggregabili, checks its inputs with
 * puoConfermare, and Inserisci repeats that check before writing.
 */
#include "core/query/SommaRaggruppamento.h"

#include <algorithm>

#include "core/query/TotaliClasseCampo.h"
#include "core/session/CampoSQLList.h"
#include "core/session/DbUtils.h"

namespace qg {

QStringList SommaRaggruppamento::campiAggregabili(fb::Database& db, const QString& tabella) {
    TCampoSQLList campi;
    QStringList out;
    // When the fields cannot be loaded the list comes back empty.
    if (!CaricaCampiTabella(tabella, db, campi)) return out;
    for (const auto& c : campi)
        if (aggregabile(classeTipoCampo(c->Tipo))) out << c->Nome;
    std::sort(out.begin(), out.end());
    return out;
}

QString SommaRaggruppamento::condizione(const QString& campo, const QString& titolo) {
    // "IMPORTO" with "Tot" gives "(Calc (Sum(IMPORTO)) as Tot)"; both go in untrimmed.
    return QStringLiteral("(Calc (Sum(") + campo + QStringLiteral(")) as ") + titolo + u')';
}

bool SommaRaggruppamento::puoConfermare(const QString& campo, const QString& titolo) {
    return !campo.trimmed().isEmpty() && !titolo.trimmed().isEmpty();
}

bool SommaRaggruppamento::Inserisci(Definizione& def, const QString& campo,
                                    const QString& titolo) {
    if (!puoConfermare(campo, titolo)) return false;
    // Nome must match exactly, so a joined field needs its alias. Only the first matching row
    // changes, and its previous condition is overwritten.
    for (RigaDefinizione& r : def) {
        if (r.Nome != campo) continue;
        r.Condizione = condizione(campo, titolo);
        return true;
    }
    return false;
}

}  // namespace qg
