/*
 * Turns the texts of an import file into values for a destination column. tipoValore picks how a
 * column's kind reads a text, converti parses the text by that choice in the fixed formats of
 * Formats, and aumenta parses a number and raises it by the column's percentage. Scaled columns go
 * through exact integer arithmetic on the scaled value, and other numbers go through double.
 */
#include "core/impexp/TCampo.h"

#include <limits>

#include "core/common/Formats.h"

namespace qg {

namespace {

// Reads an integer text in base 10, after trimming blanks, and keeps it within the column's own
// width. For SmallInt the range is -32768..32767, so "40000" gives nothing. Any kind other than
// SmallInt and Integer gets the 64-bit range.
std::optional<int64_t> intero(const QString& testo, fb::Kind kind) {
    bool ok = false;
    const qlonglong v = testo.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    const qlonglong limite = kind == fb::Kind::SmallInt  ? std::numeric_limits<int16_t>::max()
                             : kind == fb::Kind::Integer ? std::numeric_limits<int32_t>::max()
                                                         : std::numeric_limits<int64_t>::max();
    if (v > limite || v < -limite - 1) return std::nullopt;
    return v;
}

fb::Date data(const QDate& d) { return fb::Date{d.year(), d.month(), d.day()}; }
// The fourth field of fb::Time gets ten units per millisecond, so 250 ms becomes 2500.
fb::Time ora(const QTime& t) { return fb::Time{t.hour(), t.minute(), t.second(), t.msec() * 10}; }

// value * (100 + p) / 100, p exact, rounded half away from zero.
std::optional<fb::Decimal> aumentoEsatto(const fb::Decimal& v, double percentuale) {
    // The percentage's shortest text fixes its exact digits. 12.5 gives "12,5", which has one
    // digit, so p is 125 at scale 10 and the factor is (1000 + 125) / 1000. More than 15 digits
    // give nothing.
    const QString testo = Formats::formatNumber(percentuale, -1);
    const qsizetype virgola = testo.indexOf(Formats::kDecimalSeparator);
    const int cifre = virgola < 0 ? 0 : int(testo.size() - virgola - 1);
    if (cifre > 15) return std::nullopt;
    const auto p = Formats::parseDecimal(testo, cifre);
    if (!p) return std::nullopt;
    __int128 scala = 1;
    for (int i = 0; i < cifre; ++i) scala *= 10;
    // Take 0.04 at scale 2 (value 4) and 12.5%: num = 4500, den = 1000, q = 4 and the remainder is
    // 500. Twice the remainder equals den, so q becomes 5, that is 0.05. -0.04 gives -5 the same
    // way, because the sign of num decides the step.
    const __int128 num = __int128(v.value) * (__int128(100) * scala + p->value);
    const __int128 den = __int128(100) * scala;
    __int128 q = num / den;
    const __int128 resto = num % den;
    const __int128 doppio = (resto < 0 ? -resto : resto) * 2;
    if (doppio >= den) q += num < 0 ? -1 : 1;
    // A result beyond 64 bits gives nothing rather than a wrapped value.
    if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return fb::Decimal{int64_t(q), v.scale};
}

}  // namespace

TipoValoreCampo tipoValore(const fb::ColumnType& t) {
    switch (t.kind) {
        case fb::Kind::Char:
        case fb::Kind::Varchar:
        case fb::Kind::TextBlob:
        case fb::Kind::BinaryBlob:
            return TipoValoreCampo::Testo;
        case fb::Kind::SmallInt:
        case fb::Kind::Integer:
        case fb::Kind::BigInt:
            // An integer kind with a positive scale reads as a decimal number.
            return t.scale > 0 ? TipoValoreCampo::Decimale : TipoValoreCampo::Intero;
        case fb::Kind::Date:
            return TipoValoreCampo::Data;
        case fb::Kind::Time:
            return TipoValoreCampo::Ora;
        case fb::Kind::Timestamp:
            return TipoValoreCampo::DataOra;
        default:
            return TipoValoreCampo::Decimale;
    }
}

QString nomeTipoValore(TipoValoreCampo t) {
    switch (t) {
        case TipoValoreCampo::Decimale: return QStringLiteral("Decimale");
        case TipoValoreCampo::Data: return QStringLiteral("Data");
        case TipoValoreCampo::Ora: return QStringLiteral("Ora");
        case TipoValoreCampo::DataOra: return QStringLiteral("DataOra");
        case TipoValoreCampo::Testo: return QStringLiteral("Testo");
        case TipoValoreCampo::Intero: return QStringLiteral("Intero");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

std::optional<fb::Value> TCampo::converti(const QString& testo) const {
    // Only a text with no characters is NULL. A text of blanks goes on to the conversion, and
    // Testo stores it unchanged.
    if (testo.isEmpty()) return fb::Value();
    switch (TipoValore) {
        case TipoValoreCampo::Testo:
            return fb::Value(testo.toStdString());
        case TipoValoreCampo::Intero:
            if (const auto v = intero(testo, tipo.kind)) return fb::Value(*v);
            return std::nullopt;
        case TipoValoreCampo::Decimale:
            // A scaled column parses straight to its own scale with no pass through double. An
            // unscaled one gets a double.
            if (tipo.isScaled()) {
                if (const auto d = Formats::parseDecimal(testo, tipo.scale)) return fb::Value(*d);
                return std::nullopt;
            }
            if (const auto d = Formats::parseNumber(testo)) return fb::Value(*d);
            return std::nullopt;
        case TipoValoreCampo::Data: {
            const QDate d = Formats::parseDate(testo.trimmed());
            if (!d.isValid()) return std::nullopt;
            return fb::Value(data(d));
        }
        case TipoValoreCampo::Ora: {
            const QTime t = Formats::parseTime(testo.trimmed());
            if (!t.isValid()) return std::nullopt;
            return fb::Value(ora(t));
        }
        case TipoValoreCampo::DataOra: {
            const QDateTime dt = Formats::parseTimestamp(testo.trimmed());
            if (!dt.isValid()) return std::nullopt;
            return fb::Value(fb::Timestamp{data(dt.date()), ora(dt.time())});
        }
    }
    return std::nullopt;
}

std::optional<fb::Value> TCampo::aumenta(const QString& testo) const {
    if (testo.isEmpty()) return fb::Value();
    // A scaled column is raised exactly and rounded half away from zero at its scale. An unscaled
    // one is multiplied in double, so 200 with 10% gives 220.
    if (tipo.isScaled()) {
        const auto d = Formats::parseDecimal(testo, tipo.scale);
        if (!d) return std::nullopt;
        if (const auto r = aumentoEsatto(*d, Percentuale)) return fb::Value(*r);
        return std::nullopt;
    }
    const auto d = Formats::parseNumber(testo);
    if (!d) return std::nullopt;
    return fb::Value(*d * (1 + Percentuale / 100));
}

}  // namespace qg
