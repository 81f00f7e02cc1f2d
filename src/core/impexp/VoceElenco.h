#pragma once
// The n-th value of a semicolon-format line, counted from 1. Nothing is trimmed or
// unquoted; a value number of 0, or beyond the last value, gives an empty result. A
// trailing separator ends the last value ("1;prova1;" holds two values).
//
// Any value number addresses its value: a line of 300 values gives its 256th for 256.
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>

namespace qg {

QString VoceElenco(QStringView riga, int numero, QChar separatore = u';');
// The same on the bytes of a line, for readers that cut before decoding.
QByteArrayView VoceElenco(QByteArrayView riga, int numero, char separatore = ';');

// Every value of a line in one pass, for readers that take many: value n of the line,
// as VoceElenco gives it, is VoceDi(voci, n).
QList<QStringView> VociElenco(QStringView riga, QChar separatore = u';');
inline QStringView VoceDi(const QList<QStringView>& voci, int numero) {
    return numero >= 1 && numero <= voci.size() ? voci[numero - 1] : QStringView();
}

}  // namespace qg
