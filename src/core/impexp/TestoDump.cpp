#include "core/impexp/TestoDump.h"

#include <charconv>
#include <cstdio>

#include "core/common/Cp1252.h"

namespace qg::TestoDump {

namespace {

QByteArrayView senzaBlanchiIniziali(QByteArrayView riga) {
    qsizetype i = 0;
    while (i < riga.size() && (riga[i] == ' ' || riga[i] == '\t')) ++i;
    return riga.sliced(i);
}

bool ascii(QByteArrayView b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

void appendiDueCifre(QByteArray& out, int v) {
    out.append(char('0' + v / 10 % 10));
    out.append(char('0' + v % 10));
}

void appendiQuattroCifre(QByteArray& out, int v) {
    appendiDueCifre(out, v / 100);
    appendiDueCifre(out, v % 100);
}

template <typename T>
void appendiNumero(QByteArray& out, T v) {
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
    if (r.ec != std::errc() || r.ptr != fine) return std::nullopt;
    return v;
}

}  // namespace

std::optional<QString> tabellaSezione(QByteArrayView riga) {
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
    return r.size() >= 12 && r.first(12).compare("INSERT INTO ", Qt::CaseInsensitive) == 0;
}

void appendiTesto(QByteArray& riga, QByteArrayView cp1252) {
    riga.append('\'');
    const qsizetype n = cp1252.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = cp1252[i];
        switch (c) {
            case '\'': riga.append("''", 2); break;
            case '\\': riga.append("\\\\", 2); break;
            case '\n': riga.append("\\n", 2); break;
            case '\r':
                if (i + 1 < n && cp1252[i + 1] == '\n') {
                    riga.append("\\r\\n", 4);
                    ++i;
                } else {
                    riga.append("\\r", 2);
                }
                break;
            default: riga.append(c);
        }
    }
    riga.append('\'');
}

void appendiBinario(QByteArray& riga, QByteArrayView byte) {
    static const char cifre[] = "0123456789ABCDEF";
    riga.append("x'", 2);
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
    if (formato == FormatoDate::MySql) {
        appendiQuattroCifre(out, d.year);
        out.append('/');
        appendiDueCifre(out, d.month);
        out.append('/');
        appendiDueCifre(out, d.day);
    } else {
        appendiDueCifre(out, d.month);
        out.append('/');
        appendiDueCifre(out, d.day);
        out.append('/');
        appendiQuattroCifre(out, d.year);
    }
}

void appendiOra(QByteArray& out, const fb::Time& t) {
    appendiDueCifre(out, t.hour);
    out.append(':');
    appendiDueCifre(out, t.minute);
    out.append(':');
    appendiDueCifre(out, t.second);
    if (t.fraction == 0) return;
    char cifre[4] = {char('0' + t.fraction / 1000 % 10), char('0' + t.fraction / 100 % 10),
                     char('0' + t.fraction / 10 % 10), char('0' + t.fraction % 10)};
    int n = 4;
    while (cifre[n - 1] == '0') --n;
    out.append('.');
    out.append(cifre, n);
}

QByteArray testoLetterale(QByteArrayView tra, FormatoDump formato) {
    QByteArray out;
    out.reserve(tra.size());
    const qsizetype n = tra.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = tra[i];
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
    if (ascii(cp1252)) return std::string(cp1252.data(), size_t(cp1252.size()));
    return Cp1252::decode(cp1252).toStdString();
}

std::optional<double> leggiDouble(QByteArrayView testo) { return leggi<double>(testo); }
std::optional<float> leggiFloat(QByteArrayView testo) { return leggi<float>(testo); }

}  // namespace qg::TestoDump
