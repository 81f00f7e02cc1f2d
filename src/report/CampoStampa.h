#pragma once
// One field of the data set being printed, as the query window describes it: its
// name and label, display width, kind, scale, the digit-grouping type G and the total
// flag T of its grouping code, and whether the grid shows it.
#include <QString>

namespace qg {

enum class TipoCampoStampa {
    Testo,
    SmallInt,
    Integer,
    Float,
    Bcd,  // NUMERIC / DECIMAL: `scala` decimals
    Currency,
    Boolean,
    Data,  // a date (a timestamp prints its date)
    Memo,
    Blob,
};

struct CampoStampa {
    QString nome;
    QString etichetta;   // the heading of the text pages; the name when empty
    int larghezza = 10;  // display width in characters
    TipoCampoStampa tipo = TipoCampoStampa::Testo;
    int scala = 0;        // decimals of a Bcd field
    int cifre = 0;        // grouping digit G: 0 none, 1 two decimals, 2 no decimals
    bool totale = false;  // total flag T
    bool visibile = true;

    QString etichettaOppureNome() const { return etichetta.isEmpty() ? nome : etichetta; }
    // Kinds that add up into the running totals and align right in a list.
    bool numerico() const {
        return tipo == TipoCampoStampa::SmallInt || tipo == TipoCampoStampa::Integer ||
               tipo == TipoCampoStampa::Float || tipo == TipoCampoStampa::Bcd ||
               tipo == TipoCampoStampa::Currency;
    }
    bool memo() const { return tipo == TipoCampoStampa::Memo || tipo == TipoCampoStampa::Blob; }
};

}  // namespace qg
