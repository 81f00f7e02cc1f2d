#pragma once
// What a chart draws, read from the work table: the categories (the x labels, in the
// order they first appear), the series (the value fields, likewise) and the value of
// each series in each category, rows with the same label and series summed. The
// chart keeps its own copy: nothing it shows depends on the table or the result.
#include <QStringList>
#include <vector>

namespace qg {

class MemTable;

struct DatiGrafico {
    QStringList categorie;
    QStringList serie;
    std::vector<std::vector<double>> valori;  // [series][category]

    static DatiGrafico daTabella(const MemTable& graftmp);
    double totale(int serie) const;
    bool vuoto() const { return categorie.isEmpty() || serie.isEmpty(); }
};

}  // namespace qg
