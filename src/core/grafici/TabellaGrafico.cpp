/*
 * Builds the chart's in-memory work table. prepara resets it to three fields. riempi picks the
 * record order: the source's own order, or ordinePerValore, which stable-sorts on confronta. It
 * then makes the x labels once and appends one row per record for the y field and again for each
 * added field. Only in the source's order do labels get a position prefix from prefisso.
 */
#include "core/grafici/TabellaGrafico.h"

#include <algorithm>
#include <numeric>

#include "core/common/MemTable.h"
#include "core/grafici/SorgenteGrafico.h"

namespace qg {

const QString TabellaGrafico::kDescrizione1 = QStringLiteral("Descrizione1");
const QString TabellaGrafico::kDescrizione2 = QStringLiteral("Descrizione2");
const QString TabellaGrafico::kValore = QStringLiteral("Valore");

void TabellaGrafico::prepara(MemTable& t) {
    t.clear();
    t.addField(kDescrizione1, QMetaType::fromType<QString>());
    t.addField(kDescrizione2, QMetaType::fromType<QString>());
    t.addField(kValore, QMetaType::fromType<double>());
}

QString TabellaGrafico::prefisso(int posizione, int record) {
    // The width is the digit count of `record`, but at least 2. With record = 5 and posizione 3
    // the prefix is "03."; with record = 150 and posizione 7 it is "007.".
    const int cifre = std::max<int>(2, int(QString::number(record).size()));
    return QStringLiteral("%1.").arg(posizione, cifre, 10, QLatin1Char('0'));
}

int TabellaGrafico::confronta(const QVariant& a, const QVariant& b) {
    // If either value is NULL, this returns -1 when only `a` is NULL, 1 when only `b` is, and 0
    // when both are, so NULLs sort first.
    if (a.isNull() || b.isNull()) return int(!a.isNull()) - int(!b.isNull());
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        const QString sa = a.toString(), sb = b.toString();
        const int c = sa.compare(sb, Qt::CaseInsensitive);
        // Case-insensitive first, then case-sensitive to break ties, so "abc" and "ABC" still get
        // a fixed order.
        return c != 0 ? c : sa.compare(sb);
    }
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less) return -1;
    if (o == QPartialOrdering::Greater) return 1;
    // Values QVariant cannot order count as equal, so stable_sort leaves them in result order.
    return 0;
}

std::vector<int> TabellaGrafico::ordinePerValore(const SorgenteGrafico& sorgente, int campoX,
                                                 int record) {
    // Each x value is read from the source once, not on every comparison the sort makes.
    std::vector<QVariant> chiavi(static_cast<size_t>(record));
    for (int r = 0; r < record; ++r) chiavi[size_t(r)] = sorgente.valore(r, campoX);
    std::vector<int> ordine(static_cast<size_t>(record));
    std::iota(ordine.begin(), ordine.end(), 0);
    std::stable_sort(ordine.begin(), ordine.end(), [&](int a, int b) {
        return confronta(chiavi[size_t(a)], chiavi[size_t(b)]) < 0;
    });
    return ordine;
}

void TabellaGrafico::riempi(MemTable& t, SorgenteGrafico& sorgente, int campoX, int campoY,
                            const QList<int>& aggiunti, OrdinamentoGrafico ordinamento) {
    prepara(t);
    const int record = sorgente.righe();
    const bool originale = ordinamento == OrdinamentoGrafico::Originale;
    std::vector<int> ordine;
    if (originale) {
        ordine.resize(size_t(record));
        std::iota(ordine.begin(), ordine.end(), 0);
    } else {
        ordine = ordinePerValore(sorgente, campoX, record);
    }
    // The labels are the same in every pass.
    QStringList etichette;
    // Labels are indexed by output position, not by record, and are reused by every pass. The
    // prefix numbers positions 1 to record.
    for (int i = 0; i < record; ++i) {
        const QString x = sorgente.testo(ordine[size_t(i)], campoX);
        etichette << (originale ? prefisso(i + 1, record) + x : x);
    }
    const QList<CampoGrafico> campi = sorgente.campi();
    QList<int> passi{campoY};
    passi << aggiunti;
    for (int campo : passi) {
        const QString serie = campi.at(campo).nome;
        for (int i = 0; i < record; ++i) {
            const QVariant v = sorgente.valore(ordine[size_t(i)], campo);
            // A NULL value becomes 0.0. The table ends with record × (1 + aggiunti.size()) rows,
            // for example 6 rows for 3 records and one added field.
            t.appendRow({etichette[i], serie, v.isNull() ? 0.0 : v.toDouble()});
        }
    }
}

}  // namespace qg
