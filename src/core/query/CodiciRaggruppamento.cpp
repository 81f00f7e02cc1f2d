/*
 * Keeps one grouping code per field number and derives the sort order from them. The hundreds
 * digits give a sort position, and a code above 9999 on any field makes every key descending.
 * lineeOrdinamento turns the positions into column numbers for an ORDER BY clause.
 */
#include "core/query/CodiciRaggruppamento.h"

namespace qg {

int CodiciRaggruppamento::codice(int campo) const {
    return campo >= 0 && size_t(campo) < codici_.size() ? codici_[size_t(campo)] : 0;
}

void CodiciRaggruppamento::imposta(int campo, int codice) {
    if (campo < 0) return;
    // Setting a field past the end grows the list and fills the gap with 0.
    if (size_t(campo) >= codici_.size()) codici_.resize(size_t(campo) + 1, 0);
    codici_[size_t(campo)] = codice;
}

bool CodiciRaggruppamento::haOrdinamento() const {
    for (int c : codici_)
        if (c >= 100) return true;
    return false;
}

bool CodiciRaggruppamento::ordineDiscendente() const {
    for (int c : codici_)
        if (discendente(c)) return true;
    return false;
}

QStringList CodiciRaggruppamento::lineeOrdinamento() const {
    // Slot p holds the column number of the field with sort position p.
    std::vector<int> posti(kPosizioniOrdinamento + 1, 0);
    for (size_t i = 0; i < codici_.size(); ++i) {
        const int p = posizione(codici_[i]);
        // When two fields share a position, the later one takes the slot. The column is the field
        // index + 1: field 2 with code 10300 has position (10300 % 10000) / 100 = 3, so slot 3
        // holds column 3, and the whole order is descending.
        if (p >= 1 && p <= kPosizioniOrdinamento) posti[size_t(p)] = int(i) + 1;
    }
    QStringList chiavi;
    for (int colonna : posti)
        if (colonna > 0) chiavi << QString::number(colonna);
    if (chiavi.isEmpty()) return {};
    const QString verso = ordineDiscendente() ? QStringLiteral(" DESCENDING") : QString();
    QStringList out{QStringLiteral("ORDER BY")};
    for (qsizetype i = 0; i < chiavi.size(); ++i)
        out << chiavi[i] + verso + (i + 1 < chiavi.size() ? QStringLiteral(", ") : QString());
    return out;
}

bool CodiciRaggruppamento::rimuoviOrdinamento(QStringList& sql) {
    // The search runs from the end, so the last "ORDER BY" line is found and the lines before it
    // are kept.
    for (qsizetype i = sql.size(); i-- > 0;) {
        if (!sql[i].contains(QLatin1StringView("ORDER BY"), Qt::CaseInsensitive)) continue;
        sql.erase(sql.begin() + i, sql.end());
        return true;
    }
    return false;
}

}  // namespace qg
