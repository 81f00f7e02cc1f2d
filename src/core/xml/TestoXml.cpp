/*
 * Turns column values into the escaped UTF-8 text of XML elements, and parses element text back
 * into values of a column type. Writing switches on the value's kind. Numbers go through the
 * shared Formats helpers, and dates and times are built digit by digit here. Text and blobs pass
 * through scriviTesto, which checks UTF-8 with sequenza and escapes markup characters. Reading
 * switches on the column's kind instead, and an empty text is settled before any parsing. A false
 * or empty result means the text cannot stand in the document, or is not a value of the column's
 * type.
 */
#include "core/xml/TestoXml.h"

#include <charconv>
#include <cstdio>

#include "core/common/Formats.h"

namespace qg::TestoXml {

namespace {

// Appends the tens and units digits of n, so 7 becomes "07" and 45 becomes "45".
void due(std::string& out, int n) {
    out += char('0' + (n / 10) % 10);
    out += char('0' + n % 10);
}

// Day and month are padded to two digits by due and the year to at least four by snprintf, so 5
// March 987 gives "05/03/0987".
void data(std::string& out, const fb::Date& d) {
    due(out, d.day);
    out += '/';
    due(out, d.month);
    out += '/';
    char anno[8];
    std::snprintf(anno, sizeof anno, "%04d", d.year);
    out += anno;
}

// Each part is padded to two digits, so 9:05:00 gives "09:05:00"; no fraction of a second is
// written.
void ora(std::string& out, const fb::Time& t) {
    due(out, t.hour);
    out += ':';
    due(out, t.minute);
    out += ':';
    due(out, t.second);
}

// The length of the UTF-8 sequence at p (1 to 4) and its code point; 0 when the bytes
// are not well-formed UTF-8.
int sequenza(const unsigned char* p, const unsigned char* fine, char32_t& cp) {
    const unsigned char c = *p;
    int n;
    // An ASCII byte is its own code point and a whole sequence.
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // The whole sequence must lie before fine, so a lead byte cut off at the end of the text fails
    // here.
    if (fine - p < n) return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC builds 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The smallest code point each length may encode. An overlong form such as C0 80 decodes to 0,
    // below 0x80, and is refused; surrogates and values past U+10FFFF are refused too.
    static constexpr char32_t kMinimo[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimo[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

std::optional<int64_t> intero(const QString& testo) {
    // Latin-1 holds every digit and sign, so from_chars sees the trimmed text as typed. A leading
    // "+" is skipped because from_chars accepts only "-".
    const QByteArray b = testo.trimmed().toLatin1();
    int64_t v = 0;
    const char* inizio = b.constData() + (b.startsWith('+') ? 1 : 0);
    const auto r = std::from_chars(inizio, b.constData() + b.size(), v);
    // The whole trimmed text must be the number, so "12a", an empty text or a value beyond int64_t
    // all give nothing.
    if (b.isEmpty() || r.ec != std::errc() || r.ptr != b.constData() + b.size()) return std::nullopt;
    return v;
}

}  // namespace

bool scriviTesto(std::string& out, std::string_view utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* fine = p + utf8.size();
    const auto* blocco = p;  // start of the bytes not yet copied
    // Copies the pending run, from blocco up to fino, in one append.
    auto copia = [&](const unsigned char* fino) {
        out.append(reinterpret_cast<const char*>(blocco), size_t(fino - blocco));
    };
    while (p < fine) {
        const unsigned char c = *p;
        // Bytes of a multi-byte sequence are only checked, not copied: they stay in the pending
        // run and reach out with it.
        if (c >= 0x80) {
            char32_t cp;
            const int n = sequenza(p, fine, cp);
            // U+FFFE and U+FFFF are well-formed UTF-8 but are not XML characters.
            if (n == 0 || cp == 0xFFFE || cp == 0xFFFF) return false;
            p += n;
            continue;
        }
        const char* sostituto = nullptr;
        switch (c) {
            case '&': sostituto = "&amp;"; break;
            case '<': sostituto = "&lt;"; break;
            case '>': sostituto = "&gt;"; break;
            case '\r': sostituto = "&#13;"; break;
            case '\t':
            case '\n': break;
            default:
                // Other C0 controls cannot appear in XML 1.0 even as references, so the whole text
                // is refused; DEL (0x7F) passes through.
                if (c < 0x20) return false;
        }
        if (sostituto) {
            // Flushes the run before the character and restarts the run after it: "a<b" gives "a",
            // then "&lt;", then "b" at the end.
            copia(p);
            out += sostituto;
            blocco = p + 1;
        }
        ++p;
    }
    // Copies the run left after the last escape, or the whole text when nothing needed escaping.
    copia(fine);
    return true;
}

bool scrivi(std::string& out, const fb::Value& v) {
    using K = fb::Value::Kind;
    switch (v.kind()) {
        case K::Null:
            return true;
        case K::Int: {
            // 24 bytes hold any int64_t, whose longest form, -9223372036854775808, has 20
            // characters.
            char b[24];
            const auto r = std::to_chars(b, b + sizeof b, v.asInt64());
            out.append(b, r.ptr);
            return true;
        }
        case K::Decimal:
            out += Formats::formatDecimal(*v.decimalIf()).toStdString();
            return true;
        case K::Double:
            out += Formats::formatNumber(v.asDouble(), -1).toStdString();
            return true;
        case K::Date:
            data(out, v.asDate());
            return true;
        case K::Time:
            ora(out, v.asTime());
            return true;
        case K::Timestamp: {
            const fb::Timestamp t = v.asTimestamp();
            data(out, t.date);
            out += ' ';
            ora(out, t.time);
            return true;
        }
        case K::Bool:
            out += v.asBool() ? "True" : "False";
            return true;
        case K::Text:
            return scriviTesto(out, *v.textIf());
        case K::Blob:
            // Blob bytes go through the same checks, so a binary blob that is not valid UTF-8
            // makes the write fail.
            return scriviTesto(out, v.blobIf()->bytes);
    }
    // Reached only for a kind outside the cases above.
    return false;
}

std::optional<fb::Value> leggi(const QString& testo, const fb::ColumnType& tipo) {
    // An empty text is checked before the type, so it never reaches the parsers below.
    if (testo.isEmpty()) {
        // Only a Char, Varchar or text blob column that cannot be NULL gets an empty value; a
        // non-nullable column of any other type still gets NULL. In Blob{{}, true} the flag marks
        // the blob as text, as below.
        if (!tipo.nullable && (tipo.isText() || tipo.kind == fb::Kind::TextBlob))
            return tipo.isText() ? fb::Value(std::string()) : fb::Value(fb::Blob{{}, true});
        return fb::Value();
    }
    switch (tipo.kind) {
        case fb::Kind::SmallInt:
        case fb::Kind::Integer:
        case fb::Kind::BigInt:
            // A positive scale marks an exact decimal kept in an integer column, so the text is
            // parsed with that many decimals instead of as a whole number.
            if (tipo.scale > 0) {
                const auto d = Formats::parseDecimal(testo, tipo.scale);
                if (!d) return std::nullopt;
                return fb::Value(*d);
            } else if (const auto n = intero(testo)) {
                return fb::Value(*n);
            }
            return std::nullopt;
        case fb::Kind::Float:
        case fb::Kind::Double:
            if (const auto x = Formats::parseNumber(testo)) return fb::Value(*x);
            return std::nullopt;
        case fb::Kind::Date: {
            const QDate d = Formats::parseDate(testo);
            if (!d.isValid()) return std::nullopt;
            return fb::Value(fb::Date{d.year(), d.month(), d.day()});
        }
        case fb::Kind::Time: {
            const QTime t = Formats::parseTime(testo);
            if (!t.isValid()) return std::nullopt;
            // The milliseconds are multiplied by ten into the fourth field, so 250 ms is stored as
            // 2500.
            return fb::Value(fb::Time{t.hour(), t.minute(), t.second(), t.msec() * 10});
        }
        case fb::Kind::Timestamp: {
            const QDateTime t = Formats::parseTimestamp(testo);
            if (!t.isValid()) return std::nullopt;
            return fb::Value(fb::Timestamp{
                {t.date().year(), t.date().month(), t.date().day()},
                {t.time().hour(), t.time().minute(), t.time().second(), t.time().msec() * 10}});
        }
        case fb::Kind::Boolean:
            // Only "True" or "False" in any case, or "1" or "0", are accepted; "yes" or " 1" give
            // nothing.
            if (testo.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || testo == u'1')
                return fb::Value(true);
            if (testo.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || testo == u'0')
                return fb::Value(false);
            return std::nullopt;
        case fb::Kind::Char:
        case fb::Kind::Varchar:
            // Text columns keep the element's text as UTF-8, without trimming or checking its
            // length.
            return fb::Value(testo.toStdString());
        case fb::Kind::TextBlob:
        case fb::Kind::BinaryBlob:
            // Both blob kinds take the text's UTF-8 bytes, and the flag records whether the blob
            // is text.
            return fb::Value(fb::Blob{testo.toStdString(), tipo.kind == fb::Kind::TextBlob});
        case fb::Kind::Null:
        case fb::Kind::Array:
            // Null and array columns have no text form, so they fall through to nothing.
            break;
    }
    return std::nullopt;
}

bool nomeElemento(const QString& nome) {
    if (nome.isEmpty()) return false;
    // QChar::isLetter accepts letters of any script, not only ASCII.
    if (!nome[0].isLetter() && nome[0] != u'_') return false;
    for (QChar c : nome)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u'.') return false;
    return true;
}

}  // namespace qg::TestoXml
