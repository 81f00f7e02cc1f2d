/*
 * Reads the chart work table into categories, series and a values matrix, and totals a series.
 */
#include "core/grafici/DatiGrafico.h"

#include <QHash>
#include <numeric>

#include "core/common/MemTable.h"
#include "core/grafici/TabellaGrafico.h"

namespace qg {

DatiGrafico DatiGrafico::daTabella(const MemTable& graftmp) {
    DatiGrafico d;
    const int c1 = graftmp.fieldIndex(TabellaGrafico::kDescrizione1);
    const int c2 = graftmp.fieldIndex(TabellaGrafico::kDescrizione2);
    const int cv = graftmp.fieldIndex(TabellaGrafico::kValore);
    QHash<QString, int> categorie, serie;
    struct Cella {
        int serie, categoria;
        double valore;
    };
    std::vector<Cella> celle;
    celle.reserve(size_t(graftmp.rowCount()));
    // Returns the index of nome, giving a new name the next index, so indices follow the order of
    // first appearance.
    auto posizione = [](QHash<QString, int>& indice, QStringList& nomi, const QString& nome) {
        auto it = indice.constFind(nome);
        if (it != indice.constEnd()) return *it;
        indice.insert(nome, int(nomi.size()));
        nomi << nome;
        return int(nomi.size()) - 1;
    };
    for (int r = 0; r < graftmp.rowCount(); ++r) {
        const int s = posizione(serie, d.serie, graftmp.value(r, c2).toString());
        const int c = posizione(categorie, d.categorie, graftmp.value(r, c1).toString());
        celle.push_back({s, c, graftmp.value(r, cv).toDouble()});
    }
    // Every (series, category) pair starts at zero, so a pair no row names stays 0. Summing then
    // merges repeated rows. For example, rows (A, s1, 2), (B, s1, 3) and (A, s1, 4) give
    // categories [A, B], series [s1] and valori [[6, 3]].
    d.valori.assign(size_t(d.serie.size()), std::vector<double>(size_t(d.categorie.size()), 0.0));
    for (const Cella& c : celle) d.valori[size_t(c.serie)][size_t(c.categoria)] += c.valore;
    return d;
}

double DatiGrafico::totale(int serie) const {
    // at() throws std::out_of_range for a series outside the matrix.
    const auto& v = valori.at(size_t(serie));
    return std::accumulate(v.begin(), v.end(), 0.0);
}

}  // namespace qg
