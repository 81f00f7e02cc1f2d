/*
 * Appends database values to a caller's string as the bytes of the text export. Integers and
 * scaled decimals are written through std::to_chars, and floats are rounded to 15 significant
 * digits and rebuilt in positional form with a comma. Dates and times are written as fixed-width
 * digit groups, and UTF-8 text is decoded one code point at a time and mapped to code page 1252.
 * The unnamed-namespace helpers are shared: codice is the one UTF-8 decoder behind both testo and
 * utf8Valido. A function that fails cuts the string back to its length on entry, so the caller can
 * try the general path on the same buffer.
 */
#include "core/export/FormatoGrezzo.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "core/common/Cp1252.h"

namespace qg::FormatoGrezzo {

namespace {

// Only the last two decimal digits of v are written, so it expects 0 to 99; 7 gives "07".
void dueCifre(std::string& out, int v) {
    out += char('0' + v / 10 % 10);
    out += char('0' + v % 10);
}

// The digits of a magnitude, as std::to_string writes them.
void cifre(std::string& out, uint64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// One code point of UTF-8 at `p`; false on a malformed sequence (overlong, a
// surrogate, past U+10FFFF, cut short).
bool codice(const unsigned char*& p, const unsigned char* fine, char32_t& cp) {
    const unsigned char c = *p;
    int n;
    char32_t minimo;
    if (c < 0x80) {
        cp = c;
        ++p;
        return true;
    } else if ((c & 0xE0) == 0xC0) {
        n = 1;
        cp = c & 0x1F;
        minimo = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 2;
        cp = c & 0x0F;
        minimo = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 3;
        cp = c & 0x07;
        minimo = 0x10000;
    } else {
        return false;
    }
    // The lead byte needs n continuation bytes after it, so with 0xC3 (n 1) at least two bytes
    // must remain from p.
    if (fine - p <= n) return false;
    for (int k = 1; k <= n; ++k) {
        if ((p[k] & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    // The minimum rejects overlong forms: 0xC0 0x80 decodes to 0, which is below 0x80.
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    p += n + 1;
    return true;
}

}  // namespace

void intero(std::string& out, int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void decimale(std::string& out, int64_t valore, int scala) {
    // The magnitude is negated in unsigned arithmetic, so the smallest int64 also gets one.
    const uint64_t m = valore < 0 ? uint64_t(0) - uint64_t(valore) : uint64_t(valore);
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, m);
    const std::string_view d(buf, size_t(r.ptr - buf));
    if (valore < 0) out += '-';
    if (scala <= 0) {
        out += d;
        return;
    }
    const int n = int(d.size());
    // With fewer digits than the scale, "0," and padding zeros come first, so 5 at scale 2 gives
    // "0,05". Otherwise the digits are split: -1250 at scale 2 gives "12" and "50".
    if (n <= scala) {
        out += '0';
        out += ',';
        out.append(size_t(scala - n), '0');
        out += d;
        return;
    }
    out += d.substr(0, size_t(n - scala));
    out += ',';
    out += d.substr(size_t(n - scala));
}

void reale(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "NAN";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-INF" : "INF";
        return;
    }
    // The first 15 significant digits, the precision the grid always showed.
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    const std::string_view t(buf, size_t(r.ptr - buf));  // "d.dddddddddddddde+XX"
    const size_t e = t.find('e');
    char cif[32];
    int len = 0;
    cif[len++] = t[0];
    for (size_t i = 2; i < e; ++i) cif[len++] = t[i];
    // The exponent ends where to_chars stopped: the buffer holds no terminating zero.
    int esponente = 0;
    const char* ie = t.data() + e + 1;
    if (*ie == '+') ++ie;
    std::from_chars(ie, t.data() + t.size(), esponente);
    // punto counts the digits before the decimal point. For 1234.5, to_chars gives
    // "1.23450000000000e+03": exponent 3, punto 4, whole part "1234", fraction "50000000000"
    // trimmed to "5".
    const int punto = esponente + 1;
    // Whole part: the digits before the point, zeros past the last; "0" when none.
    std::string intera;
    if (punto > 0) {
        intera.assign(cif, size_t(std::min(punto, len)));
        if (punto > len) intera.append(size_t(punto - len), '0');
    }
    std::string frazione;
    // A negative punto puts zeros between the point and the digits. For 0.00125 the exponent is -3
    // and punto -2, so the fraction is "00" plus the digits, trimmed to "00125".
    if (punto < 0) {
        frazione.assign(size_t(-punto), '0');
        frazione.append(cif, size_t(len));
    } else if (punto < len) {
        frazione.assign(cif + punto, size_t(len - punto));
    }
    const size_t ultima = frazione.find_last_not_of('0');
    frazione.resize(ultima == std::string::npos ? 0 : ultima + 1);
    const size_t prima = intera.find_first_not_of('0');
    if (prima == std::string::npos)
        intera = "0";
    else
        intera.erase(0, prima);
    // A value that comes out as zero, -0.0 included, gets no minus sign.
    const bool zero = intera == "0" && frazione.empty();
    if (std::signbit(v) && !zero) out += '-';
    out += intera;
    if (!frazione.empty()) {
        out += ',';
        out += frazione;
    }
}

void data(std::string& out, const fb::Date& d) {
    dueCifre(out, d.day);
    out += '/';
    dueCifre(out, d.month);
    out += '/';
    const size_t inizio = out.size();
    cifre(out, uint64_t(d.year));
    // The year is zero-padded on the left to four digits: 987 gives "0987".
    if (out.size() - inizio < 4) out.insert(inizio, 4 - (out.size() - inizio), '0');
}

void ora(std::string& out, const fb::Time& t) {
    dueCifre(out, t.hour);
    out += ':';
    dueCifre(out, t.minute);
    out += ':';
    dueCifre(out, t.second);
}

double decimaleComeReale(int64_t valore, int scala) {
    static const double kPotenze[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int64_t kEsatto = int64_t(1) << 53;
    if (scala >= 0 && scala <= 22 && valore <= kEsatto && valore >= -kEsatto)
        // Both exact in a double: one correctly rounded division, as reading the text.
        return double(valore) / kPotenze[scala];
    // Otherwise the value goes through its decimal text with a point, which from_chars rounds
    // correctly; x stays 0 if the parse fails.
    std::string t;
    decimale(t, valore, scala);
    for (char& c : t)
        if (c == ',') c = '.';
    double x = 0;
    std::from_chars(t.data(), t.data() + t.size(), x);
    return x;
}

bool testo(std::string& out, std::string_view utf8, char32_t aCapo, char32_t separatore,
           int* unita) {
    const size_t inizio = out.size();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* fine = p + utf8.size();
    int n = 0;
    while (p < fine) {
        char32_t cp;
        // Printable ASCII is taken as it is. Control characters and multibyte sequences go through
        // codice, which also catches malformed bytes.
        if (*p >= 0x20 && *p < 0x80) {
            cp = *p++;
        } else if (!codice(p, fine, cp)) {
            // On malformed input the bytes written so far are dropped, leaving out as it was.
            out.resize(inizio);
            return false;
        }
        // The line break is replaced before the separator test, so an aCapo equal to the separator
        // is swapped as well.
        if (aCapo && (cp == U'\r' || cp == U'\n')) {
            if (cp == U'\r' && p < fine && *p == '\n') ++p;
            cp = aCapo;
        }
        if (separatore && cp == separatore) cp = separatore == U',' ? U';' : U',';
        if (cp > 0xFFFF) {
            if (unita) {
                out.resize(inizio);
                return false;
            }
        }
        // n counts code points. These equal UTF-16 units, because with unita set anything above
        // U+FFFF has already been refused.
        ++n;
        const unsigned char b = Cp1252::byteFor(cp);
        // A zero from byteFor marks a character with no code page byte, which is written as "?".
        // U+0000 itself is kept as a zero byte.
        out += b || cp == 0 ? char(b) : '?';
    }
    if (unita) *unita = n;
    return true;
}

bool utf8Valido(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* fine = p + s.size();
    if (s.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return false;
    while (p < fine) {
        // ASCII bytes, control characters included, are accepted one by one; only lead bytes of
        // 0x80 and above need decoding.
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t cp;
        if (!codice(p, fine, cp)) return false;
    }
    return true;
}

}  // namespace qg::FormatoGrezzo
