/*
 * Turns typed or read text into an fb::Value for one column, and a value back into the text the
 * system shows. converti picks its path from the column type. Scaled columns go through
 * Formats::parseDecimal plus a bound check on their storage. Integer kinds go through intero,
 * which takes plain digits or a whole number written with the system's separators. Dates, times
 * and timestamps go through the Formats parsers after trimming. testo is the reverse path: exact
 * decimals go through formatDecimal, everything else through its Qt value and formatValue.
 */
#include "core/editor/ValoreDigitato.h"

#include <cmath>
#include <limits>

#include "core/common/Formats.h"
#include "core/common/ValoreQt.h"

namespace qg::ValoreDigitato {

namespace {

fb::Date dataFb(const QDate& d) { return fb::Date{d.year(), d.month(), d.day()}; }
// The fractional field gets the milliseconds times 10: 250 ms becomes 2500.
fb::Time oraFb(const QTime& t) { return fb::Time{t.hour(), t.minute(), t.second(), t.msec() * 10}; }

// Gives nothing unless the text is a whole number within [minimo, massimo], both bounds included.
// Example: "12,0" fails toLongLong, parseNumber gives 12.0 and the answer is 12; "12,5" fails the
// floor check.
std::optional<int64_t> intero(const QString& testo, int64_t minimo, int64_t massimo) {
    bool ok = false;
    const qlonglong v = testo.trimmed().toLongLong(&ok);
    if (ok) {
        if (v < minimo || v > massimo) return std::nullopt;
        return int64_t(v);
    }
    // "1.234" or "12,0": a whole number written with the system's separators.
    const auto d = Formats::parseNumber(testo);
    if (!d || std::floor(*d) != *d || *d < double(minimo) || *d > double(massimo))
        return std::nullopt;
    return int64_t(*d);
}

}  // namespace

std::optional<fb::Value> converti(const QString& testo, const fb::ColumnType& tipo) {
    // An empty text becomes a null Value before any parsing, so a column of any kind accepts an
    // empty cell as NULL.
    if (testo.isEmpty()) return fb::Value();
    using fb::Kind;
    if (tipo.isScaled()) {
        // The text is parsed at the column's own scale. The bound checks below apply to d->value
        // for SmallInt and Integer storage only; other storages get no bound here.
        const auto d = Formats::parseDecimal(testo, tipo.scale);
        if (!d) return std::nullopt;
        // The storage bounds the digits: DECIMAL(9,2) is held in 32 bits.
        if (tipo.kind == Kind::SmallInt &&
            (d->value < std::numeric_limits<int16_t>::min() || d->value > std::numeric_limits<int16_t>::max()))
            return std::nullopt;
        if (tipo.kind == Kind::Integer &&
            (d->value < std::numeric_limits<int32_t>::min() || d->value > std::numeric_limits<int32_t>::max()))
            return std::nullopt;
        return fb::Value(*d);
    }
    switch (tipo.kind) {
    case Kind::SmallInt: {
        const auto v = intero(testo, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
        if (!v) return std::nullopt;
        return fb::Value(*v);
    }
    case Kind::Integer: {
        const auto v = intero(testo, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        if (!v) return std::nullopt;
        return fb::Value(*v);
    }
    case Kind::BigInt: {
        const auto v = intero(testo, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
        if (!v) return std::nullopt;
        return fb::Value(*v);
    }
    // Float and Double share one parse, with no range check against single precision.
    case Kind::Float:
    case Kind::Double: {
        const auto v = Formats::parseNumber(testo);
        if (!v) return std::nullopt;
        return fb::Value(*v);
    }
    case Kind::Date: {
        const QDate d = Formats::parseDate(testo.trimmed());
        if (!d.isValid()) return std::nullopt;
        return fb::Value(dataFb(d));
    }
    case Kind::Time: {
        const QTime t = Formats::parseTime(testo.trimmed());
        if (!t.isValid()) return std::nullopt;
        return fb::Value(oraFb(t));
    }
    case Kind::Timestamp: {
        const QDateTime ts = Formats::parseTimestamp(testo.trimmed());
        if (!ts.isValid()) return std::nullopt;
        return fb::Value(fb::Timestamp{dataFb(ts.date()), oraFb(ts.time())});
    }
    case Kind::Boolean: {
        // Matched case-insensitively after trimming; any other word, "yes" included, gives
        // nothing.
        const QString t = testo.trimmed().toLower();
        if (t == u"true" || t == u"1" || t == u"si" || t == u"s") return fb::Value(true);
        if (t == u"false" || t == u"0" || t == u"no" || t == u"n") return fb::Value(false);
        return std::nullopt;
    }
    // Text kinds keep the text untrimmed, converted by toStdString to UTF-8.
    case Kind::Char:
    case Kind::Varchar:
    case Kind::TextBlob:
        return fb::Value(testo.toStdString());
    case Kind::BinaryBlob:
        return fb::Value(fb::Blob{testo.toStdString(), false});
    // A kind not listed gives nothing, so such a column accepts only an empty text.
    default:
        return std::nullopt;
    }
}

QString testo(const fb::Value& valore) {
    if (valore.isNull()) return {};
    // A decimal is formatted from its exact value; every other kind goes through valoreQt and
    // formatValue.
    if (const fb::Decimal* d = valore.decimalIf()) return Formats::formatDecimal(*d);
    return Formats::formatValue(valoreQt(valore));
}

}  // namespace qg::ValoreDigitato
