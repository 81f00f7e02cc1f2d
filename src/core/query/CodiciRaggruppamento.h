#pragma once
// The grouping codes of a result's fields, one per field (indexed by field number
// from 0), stored in STOASP.Raggruppa. A code is read as five decimal digits D PP T G:
//   D   any value above 0: descending order
//   PP  sort position 1-31; 0 = not sorted
//   T   1 = print a total for this field
//   G   digit-grouping display type of the field
// A code of 100 or more puts the field in the order; a code above 9999 makes the
// whole order descending. The list grows with the result's fields.
#include <QStringList>
#include <vector>

namespace qg {

class CodiciRaggruppamento {
public:
    static constexpr int kPosizioniOrdinamento = 31;

    // Every code back to 0.
    void azzera() { codici_.clear(); }
    // The code of a field; 0 for a field never set.
    int codice(int campo) const;
    void imposta(int campo, int codice);
    int conta() const { return int(codici_.size()); }

    static bool discendente(int codice) { return codice > 9999; }
    static int posizione(int codice) { return (codice % 10000) / 100; }
    static bool totale(int codice) { return (codice % 100) / 10 == 1; }
    static int tipoCifre(int codice) { return codice % 10; }

    // Some field takes part in the order (a code of 100 or more).
    bool haOrdinamento() const;
    bool ordineDiscendente() const;
    // "ORDER BY" and the column numbers (field number + 1) in sort-position order,
    // ", " after all but the last; when the order is descending every key is
    // followed by " DESCENDING". Empty when no field is sorted.
    QStringList lineeOrdinamento() const;

    // Removes from the end the lines up to and including the last line that holds
    // "ORDER BY"; false (and nothing removed) when there is none.
    static bool rimuoviOrdinamento(QStringList& sql);

private:
    std::vector<int> codici_;
};

}  // namespace qg
