/*
 * Converts between UTF-16 text and the single-byte code page. decode maps each byte to one QChar:
 * bytes 0x80-0x9F are looked up in kHigh, and every other byte is taken as the same code point.
 * appendEncoded and encode go the other way through byteFor, which reverses that lookup, and write
 * '?' for any character without a byte. canEncode reports ahead of time whether any '?' would
 * appear.
 */
#include "core/common/Cp1252.h"

#include <array>

namespace qg::Cp1252 {

namespace {

// 0x80-0x9F; the undefined bytes keep their C1 control code point.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Linear search over the 32 entries, where index i stands for byte 0x80+i; 0 means no match, and
// no entry ever maps to byte 0.
unsigned char highByte(char32_t cp) {
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return 0;
}

}  // namespace

QString decode(QByteArrayView bytes) {
    // One QChar per byte, so the output has exactly as many units as the input and the loop fills
    // every slot.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // A byte outside 0x80-0x9F becomes the same code point, for example 0xE9 gives U+00E9;
        // byte 0x85 reads kHigh[5].
        dst[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

unsigned char byteFor(char32_t cp) {
    // Code points below 0x80 and in 0xA0-0xFF equal their byte; everything else, including
    // 0x80-0x9F themselves, must be found in kHigh.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    return highByte(cp);
}

void appendEncoded(QByteArray& out, QStringView text) {
    const qsizetype start = out.size();
    // Sized for the worst case of one byte per UTF-16 unit; a surrogate pair yields one byte for
    // two units, so the final resize trims the unused tail.
    out.resize(start + text.size());
    char* dst = out.data() + start;
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            dst[n++] = static_cast<char>(c);
            continue;
        }
        char32_t cp = c;
        // A valid pair is joined so the whole character becomes a single '?' instead of two; a
        // lone surrogate stays a single unit and also maps to '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            cp = QChar::surrogateToUcs4(c, text[++i].unicode());
        }
        const unsigned char b = byteFor(cp);
        dst[n++] = b ? static_cast<char>(b) : '?';
    }
    out.resize(start + n);
}

QByteArray encode(QStringView text) {
    QByteArray out;
    appendEncoded(out, text);
    return out;
}

bool canEncode(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // U+0000 is skipped because byteFor returns 0 for it, which would otherwise read as having
        // no byte.
        if (c == 0) continue;
        // Units are checked one by one, so either half of a surrogate pair makes this false.
        if (byteFor(c) == 0) return false;
    }
    return true;
}

}  // namespace qg::Cp1252
