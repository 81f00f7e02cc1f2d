#pragma once
// Windows code page 1252, the text encoding of the suite's files. Bytes 0x80-0x9F are
// the Windows characters (euro sign, typographic quotes, ...); the five bytes that code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to U+0081, U+008D, ...
// so that any byte string survives a decode and encode unchanged.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace qg::Cp1252 {

QString decode(QByteArrayView bytes);
// Characters the code page cannot hold become '?'.
QByteArray encode(QStringView text);
void appendEncoded(QByteArray& out, QStringView text);
// The byte for one code point, or 0 when the code page has none (U+0000 is 0 too).
unsigned char byteFor(char32_t codePoint);
bool canEncode(QStringView text);

}  // namespace qg::Cp1252
