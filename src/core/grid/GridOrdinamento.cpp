/*
 * Implements the grid's sort state: clickTitolo moves between one column (mode 1) and several
 * (mode 2) according to Ctrl and flips directions, and voci gives the active entries in priority
 * order. orderBy turns those entries into an SQL clause, and valoreSalvato turns one field's entry
 * into the number kept with the stored look. caricaSingolo and azzera rebuild or clear the state
 * when a look is loaded or reset.
 */
#include "core/grid/GridOrdinamento.h"

namespace qg {

void GridOrdinamento::clickTitolo(bool ctrl, const QString& campoIn, const QString& espressione,
                                  int colonna) {
    const QString campo = campoIn.toUpper();
    // An undecided state becomes single-column on the first click, so after this call modo is 1 or
    // 2.
    if (modo == 0) modo = 1;
    if (ctrl && modo == 1) {
        modo = 2;
        lista.clear();
        // Switching to several columns carries the current single sort over as the list's first,
        // highest-priority entry.
        if (!singolo.campo.isEmpty()) lista.push_back(singolo);
    } else if (!ctrl && modo == 2) {
        modo = 1;
        // Going back to one column keeps the list's top entry, or clears the sort when the list is
        // empty.
        singolo = lista.empty() ? VoceOrdinamento{} : lista.front();
    }
    if (modo == 1) {
        // Clicking the column already sorted ascending turns it descending; any other click,
        // including one on a descending column, sorts ascending.
        const bool discendente = singolo.campo == campo && singolo.direzione == 1;
        singolo = {campo, espressione, colonna, discendente ? 2 : 1};
        return;
    }
    for (VoceOrdinamento& v : lista) {
        if (v.campo == campo) {
            // A column already in the list keeps its priority and only flips its direction.
            v.direzione = v.direzione == 1 ? 2 : 1;
            return;
        }
    }
    lista.push_back({campo, espressione, colonna, 1});
}

std::vector<VoceOrdinamento> GridOrdinamento::voci() const {
    if (modo == 2) return lista;
    if (!singolo.campo.isEmpty()) return {singolo};
    return {};
}

std::optional<int> GridOrdinamento::valoreSalvato(const QString& campoIn) const {
    const QString campo = campoIn.toUpper();
    if (modo == 2) {
        for (size_t i = 0; i < lista.size(); ++i)
            if (lista[i].campo == campo) {
                // Priority i gives plus or minus 10 times (i + 1): the second entry, descending,
                // stores -20.
                const int v = 10 * int(i + 1);
                return lista[i].direzione == 2 ? -v : v;
            }
        return std::nullopt;
    }
    if (!singolo.campo.isEmpty() && singolo.campo == campo) return singolo.direzione;
    return std::nullopt;
}

QString GridOrdinamento::orderBy(const std::function<bool(const VoceOrdinamento&)>& ammessa) const {
    QString s;
    for (const VoceOrdinamento& v : voci()) {
        // Skipped entries do not break the comma chain, because the prefix depends only on whether
        // s is still empty.
        if (v.espressione.isEmpty() || !ammessa(v)) continue;
        s += s.isEmpty() ? QStringLiteral("ORDER BY ") : QStringLiteral(",");
        s += v.espressione;
        if (v.direzione == 2) s += QStringLiteral(" DESC");
    }
    return s;
}

void GridOrdinamento::caricaSingolo(const QString& campo, const QString& espressione, int colonna,
                                    int valore) {
    // A stored value below 1, or exactly 2, means descending: -20 or 0 give 2, while 1 or 30 give
    // 1.
    singolo = {campo.toUpper(), espressione, colonna, (valore < 1 || valore == 2) ? 2 : 1};
}

void GridOrdinamento::azzera() {
    singolo = {};
    lista.clear();
}

}  // namespace qg
