#pragma once
// One field of the result being exported: its name and label, kind, sizes, the
// look of its grid column (width, visibility, digit grouping) and the column type a
// new table gets for it.
#include <QString>
#include <algorithm>

namespace qg {

enum class TipoCampoEsportazione {
    Testo,
    SmallInt,
    Integer,   // integer, word, auto-increment
    LargeInt,  // 64-bit integer
    Float,
    Bcd,  // NUMERIC / DECIMAL: `scala` decimals; values arrive as text with a point
    Data,
    Ora,
    DataOra,
    Memo,  // text blob
    Blob,  // binary blob
    Booleano,
    Altro,
};

struct CampoEsportazione {
    QString nome;
    QString etichetta;  // the display label; the name when empty
    TipoCampoEsportazione tipo = TipoCampoEsportazione::Testo;
    int dimensione = 0;  // characters of a text field
    int scala = 0;       // decimals of a Bcd field
    int larghezza = 0;   // display width in characters
    bool obbligatorio = false;
    bool visibile = true;
    int cifre = 0;    // digit grouping: 0 none, 1 thousands and 2 decimals, 2 thousands only
    QString tipoSql;  // the column's type in a new table: "VARCHAR(30)", "NUMERIC(15,2)"

    QString etichettaOppureNome() const { return etichetta.isEmpty() ? nome : etichetta; }
    // The column width of a text export: the larger of display width and label length.
    int larghezzaColonna() const {
        return std::max<int>(larghezza, int(etichettaOppureNome().size()));
    }
    bool numerico() const {
        switch (tipo) {
            case TipoCampoEsportazione::SmallInt:
            case TipoCampoEsportazione::Integer:
            case TipoCampoEsportazione::LargeInt:
            case TipoCampoEsportazione::Float:
            case TipoCampoEsportazione::Bcd:
                return true;
            default:
                return false;
        }
    }
    bool memo() const {
        return tipo == TipoCampoEsportazione::Memo || tipo == TipoCampoEsportazione::Blob;
    }
};

}  // namespace qg
