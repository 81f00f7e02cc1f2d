#pragma once
// The sort state of a grid: undecided (0), one column (1) or several (2). The list
// of mode 2 grows with the columns clicked; its order is the sort priority.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace qg {

struct VoceOrdinamento {
    QString campo;        // upper case
    QString espressione;  // what ORDER BY writes
    int colonna = -1;     // field index, -1 when none
    int direzione = 1;    // 1 ascending, 2 descending
};

class GridOrdinamento {
public:
    int modo = 0;
    VoceOrdinamento singolo;  // campo empty: no sort
    std::vector<VoceOrdinamento> lista;

    // A double click on a title. `espressione` is the column's sort expression
    // (used in mode 1 and for a column new to the list).
    void clickTitolo(bool ctrl, const QString& campo, const QString& espressione, int colonna);

    // The entries in priority order: the single sort in mode 1 (when set), the list in mode 2.
    std::vector<VoceOrdinamento> voci() const;
    // What ORDINAMENTO stores for a field: mode 1 1/2, mode 2 +-10 x (priority + 1);
    // nothing for an unsorted field.
    std::optional<int> valoreSalvato(const QString& campo) const;
    // "ORDER BY a,b DESC" over the entries that `ammessa` accepts; empty when none.
    QString orderBy(const std::function<bool(const VoceOrdinamento&)>& ammessa) const;

    // Rebuilding from the stored look.
    void caricaSingolo(const QString& campo, const QString& espressione, int colonna, int valore);
    void azzera();
};

}  // namespace qg
