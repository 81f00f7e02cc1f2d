/*
 * Cuts the n-th value out of a separated line, sharing one template for QString and byte views;
 * values are counted from 1 by skipping n-1 separators.
 */
#include "core/impexp/VoceElenco.h"

namespace qg {

namespace {

template <typename View, typename Ch>
View voce(View riga, int numero, Ch separatore) {
    // For "a;b;c", numero 2 skips past the first ';' and ends at the next, giving "b"; numero 4
    // finds no third ';' and gives empty.
    if (numero <= 0) return {};
    qsizetype inizio = 0;
    for (int i = 1; i < numero; ++i) {
        const qsizetype p = riga.indexOf(separatore, inizio);
        if (p < 0) return {};
        inizio = p + 1;
    }
    const qsizetype fine = riga.indexOf(separatore, inizio);
    return riga.sliced(inizio, (fine < 0 ? riga.size() : fine) - inizio);
}

}  // namespace

QString VoceElenco(QStringView riga, int numero, QChar separatore) {
    return voce(riga, numero, separatore).toString();
}

QByteArrayView VoceElenco(QByteArrayView riga, int numero, char separatore) {
    return voce(riga, numero, separatore);
}

QList<QStringView> VociElenco(QStringView riga, QChar separatore) {
    return riga.split(separatore);
}

}  // namespace qg
