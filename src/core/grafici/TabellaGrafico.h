#pragma once
// The chart's work table GRAFTMP, held in memory: a row per record and value field,
// with Descrizione1 the x label, Descrizione2 the value field's name (its series) and
// Valore the value. Labels and names are kept whole.
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace qg {

class MemTable;
class SorgenteGrafico;

// "Ordinamento": "Ordina" 0, "Originale" 1.
enum class OrdinamentoGrafico { Ordina = 0, Originale = 1 };

class TabellaGrafico {
public:
    static const QString kDescrizione1;
    static const QString kDescrizione2;
    static const QString kValore;

    // Empties `t` and gives it the three fields.
    static void prepara(MemTable& t);
    // Fills `t` (prepared afresh): the pass of the y field over every record, then one
    // pass for each additional field in order. A NULL value counts as 0, a NULL x as
    // an empty label. With "Originale" the records come in the result's order and
    // each label starts with the record's position (restarting for every pass);
    // with "Ordina" they come in the order of the x field's value, bare.
    static void riempi(MemTable& t, SorgenteGrafico& sorgente, int campoX, int campoY,
                       const QList<int>& aggiunti, OrdinamentoGrafico ordinamento);
    // The position's prefix: "01." up to 99 records, as many digits as the count
    // has from 100 on ("001." of 150, "00001." of 10000).
    static QString prefisso(int posizione, int record);
    // The records by the x field's value by kind (numbers as numbers, dates as dates,
    // texts ignoring case first), NULL first, equal values in the result's order.
    static std::vector<int> ordinePerValore(const SorgenteGrafico& sorgente, int campoX,
                                            int record);
    // <0, 0, >0 as `a` comes before, with or after `b` (values of one field).
    static int confronta(const QVariant& a, const QVariant& b);
};

}  // namespace qg
