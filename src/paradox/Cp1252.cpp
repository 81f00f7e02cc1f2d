/*
 * Converts between code page 1252 bytes and UTF-8 through one table, kHigh. Bytes below 0x80 and
 * from 0xA0 up map to the code point of the same number; only 0x80..0x9F are looked up in kHigh.
 * The reverse direction decodes each UTF-8 sequence by hand and maps the code point back with a
 * linear search of kHigh. Any malformed input becomes '?'.
 */
#include "paradox/Cp1252.h"

#include <array>
#include <cstdint>

namespace px {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of the page is Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// Encodes at most three bytes. Its callers pass only kHigh entries or values up to 0xFF, all below
// 0x10000. For example, 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Code points that are neither Latin-1 nor in kHigh become '?'. This includes a C1 control the
// table does not list, such as U+0080, and anything above 0xFF.
char toByte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    // The extra quarter is room for bytes from 0x80 up, which grow to two or three UTF-8 bytes
    // each.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (unsigned char b : bytes) {
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            appendUtf8(out, b < 0xA0 ? kHigh[b - 0x80] : char32_t(b));
        }
    }
    return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        unsigned char b = *p;
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++p;
            continue;
        }
        // The lead byte gives the number of continuation bytes. A continuation byte (0x80..0xBF)
        // in lead position gets -1. Four-byte sequences decode above 0xFFFF, which toByte turns
        // into '?'.
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        // end - p <= extra means the sequence is cut off by the end of the input.
        if (extra < 0 || end - p <= extra) {
            out += '?';
            ++p;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F for two-byte, 0x0F for three-byte and
        // 0x07 for four-byte sequences. For example, E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        char32_t c = b & (0x3F >> extra);
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (p[i] & 0x3F);
        }
        // Only the lead byte is consumed, so the byte that broke the sequence is examined again as
        // a lead of its own.
        if (!ok) {
            out += '?';
            ++p;
            continue;
        }
        out += toByte(c);
        p += extra + 1;
    }
    return out;
}

}  // namespace px
