/*
 * Formats and parses the literal text of SQL dump lines, working on CP1252 bytes. The line tests
 * tell section headers, comments and INSERT lines apart. The appendi functions add escaped text,
 * hex binaries, numbers, dates and times to a line being built, and testoLetterale undoes the
 * escaping on read. A writer builds one line by calling the appendi functions in turn on the same
 * QByteArray. A reader first classifies the line, then unescapes the text between quotes and
 * converts it with utf8, leggiDouble or leggiFloat. Numbers go through std::to_chars and
 * std::from_chars, so no locale changes them.
 */
#include "core/impexp/TestoDump.h"

#include <charconv>
#include <cstdio>

#include "core/common/Cp1252.h"

namespace qg::TestoDump {

namespace {

// Only spaces and tabs count as blanks here; a line made only of blanks becomes an empty view.
QByteArrayView senzaBlanchiIniziali(QByteArrayView riga) {
    qsizetype i = 0;
    while (i < riga.size() && (riga[i] == ' ' || riga[i] == '\t')) ++i;
    return riga.sliced(i);
}

// Bytes below 0x80 mean the same in ASCII, CP1252 and UTF-8, which gives the callers their
// shortcut.
bool ascii(QByteArrayView b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Writes exactly two digits, keeping only the last two of v. For example 7 becomes "07" and 123
// becomes "23". Returns the position just after them.
char* dueCifre(char* p, int v) {
    p[0] = char('0' + v / 10 % 10);
    p[1] = char('0' + v % 10);
    return p + 2;
}

// Writes the hundreds part and then the rest, e.g. 2024 gives "20" then "24". For a fraction of 50
// it gives "0050".
char* quattroCifre(char* p, int v) { return dueCifre(dueCifre(p, v / 100), v % 100); }

template <typename T>
void appendiNumero(QByteArray& out, T v) {
    // Large enough for any integer or the shortest round-trip text of a double or float, so r.ptr
    // always marks the end of the digits.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

template <typename T>
std::optional<T> leggi(QByteArrayView testo) {
    if (testo.isEmpty()) return std::nullopt;
    const char* inizio = testo.data();
    const char* fine = inizio + testo.size();
    // from_chars takes no "+" sign; the server does.
    if (*inizio == '+') ++inizio;
    T v{};
    const auto r = std::from_chars(inizio, fine, v, std::chars_format::general);
    // The whole text must be consumed, so "1.5x" or " 1.5" gives nothing rather than a partial
    // number.
    if (r.ec != std::errc() || r.ptr != fine) return std::nullopt;
    return v;
}

}  // namespace

std::optional<QString> tabellaSezione(QByteArrayView riga) {
    // Encoded once, so the header is matched byte for byte against the raw CP1252 line. Leading
    // blanks before it are allowed, and blanks around the name are trimmed.
    static const QByteArray intestazione = Cp1252::encode(kIntestazioneTabella);
    const QByteArrayView r = senzaBlanchiIniziali(riga);
    if (!r.startsWith(intestazione)) return std::nullopt;
    return Cp1252::decode(r.sliced(intestazione.size())).trimmed();
}

bool commentoOVuota(QByteArrayView riga) {
    const QByteArrayView r = senzaBlanchiIniziali(riga);
    return r.isEmpty() || r.startsWith("--");
}

bool iniziaConInsert(QByteArrayView riga) {
    const QByteArrayView r = senzaBlanchiIniziali(riga);
    // 12 is the length of "INSERT INTO ", trailing space included, so "INSERT INTOX" does not
    // match.
    return r.size() >= 12 && r.first(12).compare("INSERT INTO ", Qt::CaseInsensitive) == 0;
}

void appendiTesto(QByteArray& riga, QByteArrayView cp1252) {
    riga.append('\'');
    const qsizetype n = cp1252.size();
    const char* d = cp1252.data();
    // Bytes that need no escaping are copied in runs from da up to the special byte, instead of
    // one at a time. For example a'b CR LF c is written as 'a''b\r\nc'.
    qsizetype da = 0;  // the first byte not yet appended
    for (qsizetype i = 0; i < n; ++i) {
        const char c = d[i];
        if (c != '\'' && c != '\\' && c != '\r' && c != '\n') continue;
        riga.append(d + da, i - da);
        da = i + 1;
        switch (c) {
            case '\'': riga.append("''", 2); break;
            case '\\': riga.append("\\\\", 2); break;
            case '\n': riga.append("\\n", 2); break;
            // Only '\r' reaches this branch. A CR followed by LF is written as one four-character
            // \r\n and both bytes are consumed. That keeps the form the older format also reads as
            // CR LF.
            default:
                if (i + 1 < n && d[i + 1] == '\n') {
                    riga.append("\\r\\n", 4);
                    da = ++i + 1;
                } else {
                    riga.append("\\r", 2);
                }
        }
    }
    riga.append(d + da, n - da);
    riga.append('\'');
}

void appendiBinario(QByteArray& riga, QByteArrayView byte) {
    static const char cifre[] = "0123456789ABCDEF";
    riga.append("x'", 2);
    // Each byte becomes two upper-case hex digits, high nibble first; 0x0A gives "0A".
    for (char c : byte) {
        const auto b = static_cast<unsigned char>(c);
        riga.append(cifre[b >> 4]);
        riga.append(cifre[b & 15]);
    }
    riga.append('\'');
}

bool appendiTestoUtf8(QByteArray& riga, std::string_view utf8) {
    const QByteArrayView b(utf8.data(), qsizetype(utf8.size()));
    if (ascii(b)) {
        appendiTesto(riga, b);
        return true;
    }
    // The ASCII path skips decoding entirely. Otherwise the text must be checked against CP1252
    // before anything is appended, so that a false return leaves riga unchanged.
    const QString testo = QString::fromUtf8(b);
    // Text that was not UTF-8 comes back with replacement characters, which CP1252
    // cannot hold either.
    if (!Cp1252::canEncode(testo)) return false;
    appendiTesto(riga, Cp1252::encode(testo));
    return true;
}

void appendiIntero(QByteArray& out, int64_t v) { appendiNumero(out, v); }
void appendiDouble(QByteArray& out, double v) { appendiNumero(out, v); }
void appendiFloat(QByteArray& out, float v) { appendiNumero(out, v); }

void appendiData(QByteArray& out, const fb::Date& d, FormatoDate formato) {
    char t[10];
    // MySql gives AAAA/MM/GG, e.g. 2024/03/05. The other format gives MM/GG/AAAA, e.g. 03/05/2024.
    // Both take exactly ten bytes.
    if (formato == FormatoDate::MySql) {
        quattroCifre(t, d.year);
        t[4] = t[7] = '/';
        dueCifre(t + 5, d.month);
        dueCifre(t + 8, d.day);
    } else {
        dueCifre(t, d.month);
        t[2] = t[5] = '/';
        dueCifre(t + 3, d.day);
        quattroCifre(t + 6, d.year);
    }
    out.append(t, 10);
}

void appendiOra(QByteArray& out, const fb::Time& t) {
    char o[13];
    dueCifre(o, t.hour);
    o[2] = o[5] = ':';
    dueCifre(o + 3, t.minute);
    dueCifre(o + 6, t.second);
    qsizetype n = 8;
    // The fraction is written as four digits and trailing zeros are cut. The cut stops at a
    // non-zero digit, because the fraction is not zero. For example, 1230 gives "12:00:00.123" and
    // 5000 gives ".5".
    if (t.fraction != 0) {
        o[8] = '.';
        quattroCifre(o + 9, t.fraction);
        n = 13;
        while (o[n - 1] == '0') --n;
    }
    out.append(o, n);
}

QByteArray testoLetterale(QByteArrayView tra, FormatoDump formato) {
    QByteArray out;
    out.reserve(tra.size());
    const qsizetype n = tra.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = tra[i];
        // A doubled quote becomes one quote in both formats, and the second quote is skipped.
        if (c == '\'' && i + 1 < n && tra[i + 1] == '\'') {
            out.append('\'');
            ++i;
        } else if (c == '\\' && formato == FormatoDump::Versione2 && i + 1 < n) {
            const char e = tra[i + 1];
            if (e == '\\') {
                out.append('\\');
            } else if (e == 'r') {
                out.append('\r');
            } else if (e == 'n') {
                out.append('\n');
            } else {
                out.append(c);
                continue;
            }
            ++i;
        } else if (c == '\\' && formato == FormatoDump::Precedente && i + 3 < n &&
                   tra.sliced(i, 4) == QByteArrayView("\\r\\n")) {
            out.append("\r\n", 2);
            i += 3;
        } else {
            out.append(c);
        }
    }
    return out;
}

std::string utf8(QByteArrayView cp1252) {
    // Pure ASCII is copied byte for byte without decoding.
    if (ascii(cp1252)) return std::string(cp1252.data(), size_t(cp1252.size()));
    return Cp1252::decode(cp1252).toStdString();
}

std::optional<double> leggiDouble(QByteArrayView testo) { return leggi<double>(testo); }
std::optional<float> leggiFloat(QByteArrayView testo) { return leggi<float>(testo); }

}  // namespace qg::TestoDump
