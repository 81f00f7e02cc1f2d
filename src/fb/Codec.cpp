/*
 * Converts between UTF-8 and a Firebird connection character set. The constructor turns the name
 * to upper case and checks it against Firebird's id table. It then picks one of four paths: UTF8
 * is copied as is, and ISO8859_1 makes each byte its own code point. WIN1252, and also NONE and
 * ASCII, use a 32-entry table for bytes 0x80..0x9F, and every other known set goes through iconv
 * under a derived name. appendUtf8, toUtf8 and fromUtf8 then switch on that choice alone, and only
 * the iconv path can throw after construction, when the system lacks the converter.
 */
#include "fb/Codec.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "fb/Error.h"

namespace fb {

namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252. The five holes map to
// the C1 controls of the same value, so that every byte survives a round trip.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes the 1 to 4 byte UTF-8 form of c, so U+20AC gives E2 82 AC.
void putUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence; returns U+FFFD and advances one byte on bad input.
char32_t nextUtf8(std::string_view s, size_t& i) {
    unsigned char c = s[i];
    if (c < 0x80) {
        ++i;
        return c;
    }
    // n counts continuation bytes after the lead. F0..F7 take three, C2..DF take one, and the
    // other bytes from E0 up take two. Bytes 80..C1 are continuation bytes or overlong two-byte
    // leads and are refused.
    int n = (c >= 0xF0 && c < 0xF8) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC2 && c < 0xE0) ? 1 : -1;
    if (n < 0) {
        ++i;
        return 0xFFFD;
    }
    // Masks off the lead's length marker: 0x3F >> n keeps 5, 4 or 3 bits for n of 1, 2 or 3.
    char32_t cp = c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        // A sequence cut short by the end of the text counts as bad input too.
        if (i + k >= s.size()) {
            ++i;
            return 0xFFFD;
        }
        unsigned char cc = s[i + k];
        // On a byte that is not a continuation byte, only the lead is consumed, so that byte is
        // decoded again as the start of the next character.
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += n + 1;
    return cp;
}

std::string upper(std::string_view s) {
    std::string r(s);
    // std::toupper needs the unsigned char cast, since a negative char would be undefined
    // behaviour.
    for (auto& ch : r) ch = char(std::toupper((unsigned char)ch));
    return r;
}

std::string iconvConvert(const std::string& from, const std::string& to, std::string_view in) {
    // iconv_open takes the target first, then the source. A converter the system lacks shows up
    // here as an Error, and only when a conversion is first attempted.
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == (iconv_t)-1) throw Error("Conversione di caratteri non disponibile: " + from + " -> " + to);
    std::string out;
    // Four bytes per input byte covers most growth; a larger need is met by doubling below.
    out.resize(in.size() * 4 + 16);
    char* inp = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outp = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        // iconv returns something other than (size_t)-1 only after converting all remaining input,
        // so the loop can end.
        if (r != (size_t)-1) break;
        if (errno == E2BIG) {
            // The write offset is saved before resizing, since resize may move the buffer and
            // leave outp dangling.
            size_t used = size_t(outp - out.data());
            out.resize(out.size() * 2);
            outp = out.data() + used;
            outLeft = out.size() - used;
        } else {
            // An unconvertible or invalid sequence: write '?' and skip one byte.
            if (outLeft == 0) {
                // When the output is full, room for the '?' is made the same way as for E2BIG.
                size_t used = size_t(outp - out.data());
                out.resize(out.size() * 2);
                outp = out.data() + used;
                outLeft = out.size() - used;
            }
            *outp++ = '?';
            --outLeft;
            // Only one input byte is dropped, so a multi-byte character the target lacks can yield
            // several '?'.
            ++inp;
            --inLeft;
        }
    }
    iconv_close(cd);
    // Trims the buffer to the bytes actually written.
    out.resize(size_t(outp - out.data()));
    return out;
}

}  // namespace

int Codec::charsetIdOf(std::string_view name) {
    static const struct {
        const char* name;
        int id;
    } table[] = {{"NONE", 0},       {"OCTETS", 1},     {"ASCII", 2},      {"UNICODE_FSS", 3},
                 {"UTF8", 4},       {"SJIS_0208", 5},  {"EUCJ_0208", 6},  {"DOS437", 10},
                 {"DOS850", 11},    {"DOS865", 12},    {"DOS852", 45},    {"DOS857", 46},
                 {"DOS860", 13},    {"DOS861", 47},    {"DOS863", 14},    {"ISO8859_1", 21},
                 {"ISO8859_2", 22}, {"ISO8859_15", 39}, {"WIN1250", 51},  {"WIN1251", 52},
                 {"WIN1252", 53},   {"WIN1253", 54},   {"WIN1254", 55},   {"WIN1257", 60}};
    // Matching ignores case: "utf8" and "UTF8" both give 4.
    std::string u = upper(name);
    for (auto& e : table)
        if (u == e.name) return e.id;
    return -1;
}

Codec::Codec(std::string_view charsetName) : name_(upper(charsetName)) {
    // An empty name means the default, WIN1252.
    if (name_.empty()) name_ = "WIN1252";
    id_ = charsetIdOf(name_);
    // Only names in charsetIdOf's table are accepted, so an unlisted set is refused even if iconv
    // could convert it.
    if (id_ < 0) throw Error("Set di caratteri sconosciuto: " + name_);
    // NONE and ASCII share the WIN1252 path, so their bytes above 0x7F are read as Windows-1252.
    if (name_ == "WIN1252" || name_ == "NONE" || name_ == "ASCII") {
        kind_ = Kind::Win1252;
    } else if (name_ == "UTF8" || name_ == "UNICODE_FSS") {
        kind_ = Kind::Utf8;
    } else if (name_ == "ISO8859_1") {
        kind_ = Kind::Latin1;
    } else {
        kind_ = Kind::Iconv;
        // Derives iconv's name: WIN1250 becomes CP1250, DOS850 becomes CP850 and ISO8859_2 becomes
        // ISO-8859-2. Any other set, such as SJIS_0208, goes to iconv under its Firebird name.
        if (name_.rfind("WIN", 0) == 0)
            iconvName_ = "CP" + name_.substr(3);
        else if (name_.rfind("DOS", 0) == 0)
            iconvName_ = "CP" + name_.substr(3);
        else if (name_.rfind("ISO8859_", 0) == 0)
            iconvName_ = "ISO-8859-" + name_.substr(8);
        else
            iconvName_ = name_;
    }
}

Codec::~Codec() = default;

void Codec::appendUtf8(std::string& out, std::string_view bytes) const {
    switch (kind_) {
        case Kind::Utf8:
            out.append(bytes);
            return;
        case Kind::Win1252:
        case Kind::Latin1: {
            // Fast path: pure ASCII runs are copied as they are.
            size_t i = 0, n = bytes.size();
            while (i < n) {
                size_t j = i;
                while (j < n && (unsigned char)bytes[j] < 0x80) ++j;
                out.append(bytes.data() + i, j - i);
                if (j == n) break;
                unsigned char c = bytes[j];
                // Only Win1252 bytes 0x80..0x9F need the table, since from 0xA0 on both sets match
                // Latin-1. So byte 0x80 becomes U+20AC and 0xE9 stays U+00E9.
                char32_t cp = (kind_ == Kind::Win1252 && c < 0xA0) ? kCp1252High[c - 0x80] : c;
                putUtf8(out, cp);
                i = j + 1;
            }
            return;
        }
        case Kind::Iconv:
            out += iconvConvert(iconvName_, "UTF-8", bytes);
            return;
    }
}

std::string Codec::toUtf8(std::string_view bytes) const {
    std::string out;
    // Reserves an eighth more than the input for characters that grow into several bytes.
    out.reserve(bytes.size() + bytes.size() / 8);
    appendUtf8(out, bytes);
    return out;
}

std::string Codec::fromUtf8(std::string_view s) const {
    switch (kind_) {
        case Kind::Utf8:
            return std::string(s);
        case Kind::Win1252:
        case Kind::Latin1: {
            std::string out;
            out.reserve(s.size());
            size_t i = 0;
            while (i < s.size()) {
                // A run of ASCII is the same in both: copied at once.
                size_t j = i;
                while (j < s.size() && (unsigned char)s[j] < 0x80) ++j;
                if (j > i) {
                    out.append(s.data() + i, j - i);
                    i = j;
                    continue;
                }
                // nextUtf8 moves i past the character, or past one byte on bad input. That bad
                // byte then becomes '?', since U+FFFD fits neither set.
                char32_t cp = nextUtf8(s, i);
                if (kind_ == Kind::Latin1) {
                    out += cp <= 0xFF ? char(cp) : '?';
                    continue;
                }
                // From U+00A0 to U+00FF, Windows-1252 and Latin-1 agree, so the code point is the
                // byte.
                if (cp >= 0xA0 && cp <= 0xFF) {
                    out += char(cp);
                    continue;
                }
                char ch = '?';
                // Any other code point is looked up in the table backwards, so U+20AC gives 0x80
                // and the five C1 controls in the holes map to themselves; the rest become '?'.
                for (int k = 0; k < 32; ++k)
                    if (kCp1252High[k] == cp) {
                        ch = char(0x80 + k);
                        break;
                    }
                out += ch;
            }
            return out;
        }
        case Kind::Iconv:
            return iconvConvert("UTF-8", iconvName_, s);
    }
    return std::string(s);
}

}  // namespace fb
