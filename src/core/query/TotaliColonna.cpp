/*
 * Builds the aggregate condition for a field row of the definition and writes it into that row. It
 * can also hide every shown field, so the grouping rests only on the fields shown again
 * afterwards. nomeIniziale gives the column name the name box starts with.
 */
#include "core/query/TotaliColonna.h"

namespace qg {

QString TotaliColonna::nomeIniziale(Aggregato a) {
    return a == Aggregato::Conteggio ? QStringLiteral("TOT") : QStringLiteral("VALORE");
}

QString TotaliColonna::condizione(Aggregato a, const QString& campo, const QString& nome) {
    const QLatin1StringView funzione(a == Aggregato::Conteggio ? "COUNT" : "SUM");
    return QStringLiteral("(CALC (") + funzione + u'(' + campo + QStringLiteral("))") +
           QStringLiteral(" AS ") + nome + u')';
}

bool TotaliColonna::Inserisci(Definizione& def, int riga, Aggregato a, const QString& nome,
                              bool deseleziona) {
    // The position and the row kind are checked before anything is written, so a bad request
    // leaves the definition untouched. The negative test comes before the cast to size_t, so -1
    // cannot wrap to a huge index.
    if (riga < 0 || size_t(riga) >= def.size() || !def[size_t(riga)].eCampo()) return false;
    if (nome.trimmed().isEmpty()) return false;
    RigaDefinizione& r = def[size_t(riga)];
    // For example, Somma on field PREZZO with the name " VALORE " gives "(CALC (SUM(PREZZO)) AS
    // VALORE)", because the name is trimmed first.
    r.Condizione = condizione(a, r.Nome, nome.trimmed());
    if (deseleziona)
        for (RigaDefinizione& d : def)
            if (d.Mostra == TipoRiga::Mostrato) d.Mostra = TipoRiga::Nascosto;
    return true;
}

}  // namespace qg
