/*
 * Chart type names, report keys and drawing styles come from two constant tables joined by key.
 * kTipi lists each type with its group, caption and the keys for the two orientations. kStili
 * gives each of those keys its shape and whether the axes are swapped. tipi and chiavePer both
 * walk kTipi in table order, counting only the rows of one group, so a caption's position in
 * tipi's list is the index chiavePer takes. daChiave then turns the key into the style.
 */
#include "core/grafici/StileGrafico.h"

#include <array>

namespace qg {

namespace {

// A row's place among the rows of its group is the type's index. `orizzontale` answers orientation
// 0 and `verticale` orientation 1; the two are equal where one style serves both.
struct Tipo {
    GruppoGrafico gruppo;
    const char* nome;
    const char* orizzontale;
    const char* verticale;
};

// clang-format off
constexpr std::array<Tipo, 16> kTipi{{
    {GruppoGrafico::XY,  "Normale",                           "QGr01N.RPT",  "QGr01VN.RPT"},
    {GruppoGrafico::XY,  "Normale 3D",                        "QGr02N3.RPT", "QGr02VN3.RPT"},
    {GruppoGrafico::XY,  "A linee",                           "QGr03L.RPT",  "QGr03VL.RPT"},
    {GruppoGrafico::XY,  "A barre",                           "QGr04B3.RPT", "QGr04B3.RPT"},
    {GruppoGrafico::XY,  "A torta",                           "QGr05T.RPT",  "QGr05T.RPT"},
    {GruppoGrafico::XYZ, "Normale",                           "QGr11N.RPT",  "QGr11VN.RPT"},
    {GruppoGrafico::XYZ, "Normale 3D",                        "QGr12N3.RPT", "QGr12VN3.RPT"},
    {GruppoGrafico::XYZ, "In pila",                           "QGr13P.RPT",  "QGr13VP.RPT"},
    {GruppoGrafico::XYZ, "In pila 3D",                        "QGr14P3.RPT", "QGr14VP3.RPT"},
    {GruppoGrafico::XYZ, "Percentuali",                       "QGr15P.RPT",  "QGr15VP.RPT"},
    {GruppoGrafico::XYZ, "Percentuali 3D",                    "QGr16P3.RPT", "QGr16VP3.RPT"},
    {GruppoGrafico::XYZ, "A linee",                           "QGr17L.RPT",  "QGr17VL.RPT"},
    {GruppoGrafico::XYZ, "Area",                              "QGr18A.RPT",  "QGr18VA.RPT"},
    {GruppoGrafico::XYZ, "A barre 3D",                        "QGr19B.RPT",  "QGr19B.RPT"},
    {GruppoGrafico::XYZ, "A torta con torte a dim. fissa",    "QGr20TF.RPT", "QGr20TF.RPT"},
    {GruppoGrafico::XYZ, "A torta con torte a dim. proporz.", "QGr21TP.RPT", "QGr21TP.RPT"},
}};

// One drawing per key. daChiave copies `forma` and `assiScambiati` into the StileGrafico it
// returns.
struct Stile {
    const char* chiave;
    FormaGrafico forma;
    bool assiScambiati;
};

using F = FormaGrafico;
// There are 27 entries, one for each distinct key in kTipi (8 from XY, 19 from XYZ), so every key
// chiavePer can return is found here. The single-key bar types QGr04B3 and QGr19B are always drawn
// with swapped axes.
constexpr std::array<Stile, 27> kStili{{
    {"QGr01N.RPT",  F::Barre, false},            {"QGr01VN.RPT",  F::Barre, true},
    {"QGr02N3.RPT", F::Barre, false},            {"QGr02VN3.RPT", F::Barre, true},
    {"QGr03L.RPT",  F::Linee, false},            {"QGr03VL.RPT",  F::Linee, true},
    {"QGr04B3.RPT", F::Barre, true},
    {"QGr05T.RPT",  F::Torte, false},
    {"QGr11N.RPT",  F::Barre, false},            {"QGr11VN.RPT",  F::Barre, true},
    {"QGr12N3.RPT", F::Barre, false},            {"QGr12VN3.RPT", F::Barre, true},
    {"QGr13P.RPT",  F::BarreInPila, false},      {"QGr13VP.RPT",  F::BarreInPila, true},
    {"QGr14P3.RPT", F::BarreInPila, false},      {"QGr14VP3.RPT", F::BarreInPila, true},
    {"QGr15P.RPT",  F::BarrePercentuali, false}, {"QGr15VP.RPT",  F::BarrePercentuali, true},
    {"QGr16P3.RPT", F::BarrePercentuali, false}, {"QGr16VP3.RPT", F::BarrePercentuali, true},
    {"QGr17L.RPT",  F::Linee, false},            {"QGr17VL.RPT",  F::Linee, true},
    {"QGr18A.RPT",  F::Aree, false},             {"QGr18VA.RPT",  F::Aree, true},
    {"QGr19B.RPT",  F::Barre, true},
    {"QGr20TF.RPT", F::Torte, false},
    {"QGr21TP.RPT", F::TorteProporzionali, false},
}};
// clang-format on

}  // namespace

// Keeps table order, so index i in the list is the `indice` i of chiavePer: 5 captions for XY, 11
// for XYZ.
QStringList StileGrafico::tipi(GruppoGrafico gruppo) {
    QStringList out;
    for (const Tipo& t : kTipi)
        if (t.gruppo == gruppo) out << QString::fromUtf8(t.nome);
    return out;
}

QString StileGrafico::chiavePer(GruppoGrafico gruppo, int indice, int orientamento) {
    // Any orientation other than 0 or 1 gives the empty key, whatever the index.
    if (orientamento != 0 && orientamento != 1) return {};
    int i = 0;
    for (const Tipo& t : kTipi) {
        if (t.gruppo != gruppo) continue;
        // `i` advances only on rows of the group. For example, XYZ with indice 2 and orientamento
        // 1 reaches the third XYZ row, "In pila", and returns "QGr13VP.RPT". A negative index, or
        // one past the group's end, ends the loop with the empty key.
        if (i++ == indice)
            return QString::fromLatin1(orientamento == 0 ? t.orizzontale : t.verticale);
    }
    return {};
}

std::optional<StileGrafico> StileGrafico::daChiave(const QString& chiave) {
    // An exact, case-sensitive match. The returned style keeps the caller's string as its key.
    for (const Stile& s : kStili)
        if (chiave == QLatin1String(s.chiave))
            return StileGrafico{chiave, s.forma, s.assiScambiati};
    return std::nullopt;
}

}  // namespace qg
