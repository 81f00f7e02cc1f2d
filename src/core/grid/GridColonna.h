#pragma once
// The look of one grid column, addressed by its field (the data source's field
// index); `posizione` is where the column shows, from 0.
#include <QString>

namespace qg {

struct GridColonna {
    QString campo;       // field name as the source names it
    QString origine;     // TABLE.FIELD when the source knows it, else empty
    QString titolo;      // title caption
    int larghezza = 64;  // pixels
    int posizione = 0;
    bool visibile = true;
    int colore = 0;  // 0: the grid's colour; else 0x00BBGGRR
};

// Colours are kept as the suite stores them: 0x00BBGGRR.
namespace GridColori {
inline constexpr int kRosso = 0x0000FF;
inline constexpr int kGiallo = 0x00FFFF;
inline constexpr int kSecondoOrdinamento = 11842803;  // red 243, green 180, blue 180
inline constexpr int kTerzoOrdinamento = 7841023;     // red 255, green 164, blue 119
inline constexpr int kNessuno = -1;                   // the default title colour
}  // namespace GridColori

}  // namespace qg
