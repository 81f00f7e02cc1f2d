#pragma once
// The chart styles. A chart type of one of the two type groups and an orientation
// name a style by a key (the name the suite's chart reports had, kept so that a
// type, its key and its drawing stay in one table); the style says how the chart is
// drawn. The three-dimensional types are drawn as their flat kind. The horizontal
// bars and the pies have one style for both orientations.
#include <QString>
#include <QStringList>
#include <optional>

namespace qg {

inline const QString kCrwNonInizializzato =
    QStringLiteral("ATTENZIONE: directory bin errata o CRW non inizializzato");

// "Tipo grafico (valori x/y)" and "Tipo grafico (valori x/y/z)".
enum class GruppoGrafico { XY, XYZ };

enum class FormaGrafico {
    Barre,               // one bar per series side by side
    BarreInPila,         // the series stacked
    BarrePercentuali,    // the series stacked to 100%
    Linee,               // one line per series
    Aree,                // stacked areas
    Torte,               // one pie per series, all of one size
    TorteProporzionali,  // one pie per series, its area proportional to the series total
};

struct StileGrafico {
    QString chiave;
    FormaGrafico forma = FormaGrafico::Barre;
    // The categories run along the vertical axis and the values along the horizontal
    // one (horizontal bars).
    bool assiScambiati = false;

    bool torta() const {
        return forma == FormaGrafico::Torte || forma == FormaGrafico::TorteProporzionali;
    }

    // The captions of a group's types, by index.
    static QStringList tipi(GruppoGrafico gruppo);
    // The key of a type (`indice` in its group) with "Orizzontale" (0) or "Verticale"
    // (1); empty when there is no such type.
    static QString chiavePer(GruppoGrafico gruppo, int indice, int orientamento);
    // The style of a key; nothing for a key without one.
    static std::optional<StileGrafico> daChiave(const QString& chiave);
};

}  // namespace qg
