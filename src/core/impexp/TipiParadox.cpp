/*
 * Maps Paradox fields onto Firebird columns and values for the Paradox import. colonna picks the
 * column type when a table is created from a Paradox table. valore converts the current record's
 * field into an fb::Value bound for a given column type. predefinito supplies the value an empty
 * key field gets. incompatibilita checks an existing column against a field and returns the user
 * message. BCD fields share one scale rule, scalaBcd, across colonna, valore and predefinito, so
 * the created column, the bound decimal and the default agree. Temporal texts are parsed here and
 * bad text throws fb::Error.
 */
#include "core/impexp/TipiParadox.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "fb/Error.h"
#include "fb/Types.h"
#include "paradox/FieldText.h"
#include "paradox/ParadoxTable.h"

namespace qg::TipiParadox {

namespace {

using F = px::FieldType;
using K = fb::Kind;

// The precision of the NUMERIC(18,s) column a BCD field becomes. It is also the upper limit for
// its scale.
constexpr int kCifreBcd = 18;

// The field size is the BCD scale, clamped to 0..18. A size of 20 gives 18, and a negative size
// gives 0.
int scalaBcd(const px::FieldDef& c) { return std::min(std::max(c.size, 0), kCifreBcd); }

fb::Date data(const std::string& testo) {
    fb::Date d;
    // Expects year-month-day as three integers separated by '-'. Any other shape throws with the
    // text in the message.
    if (std::sscanf(testo.c_str(), "%d-%d-%d", &d.year, &d.month, &d.day) != 3)
        throw fb::Error("data non valida: " + testo);
    return d;
}

fb::Time ora(std::string_view testo) {
    const auto ms = px::parseTime(testo);
    if (!ms) throw fb::Error("ora non valida: " + std::string(testo));
    fb::Time t;
    // Milliseconds since midnight are split into fields. The fraction is in ten-thousandths of a
    // second, which is why the milliseconds are multiplied by 10. For example 45296789 ms gives
    // 12:34:56 with a fraction of 7890.
    t.hour = int(*ms / 3600000);
    t.minute = int(*ms / 60000 % 60);
    t.second = int(*ms / 1000 % 60);
    t.fraction = int(*ms % 1000) * 10;
    return t;
}

fb::Timestamp istante(const std::string& testo) {
    // The date is the text before the first space and the time the text after it. Without a space,
    // the time stays default-constructed.
    const auto spazio = testo.find(' ');
    fb::Timestamp t;
    t.date = data(testo.substr(0, spazio));
    if (spazio != std::string::npos) t.time = ora(std::string_view(testo).substr(spazio + 1));
    return t;
}

// A BCD text ("-12.50") as NUMERIC(18,scale); its integer digits must fit.
fb::Decimal bcd(const std::string& testo, const px::FieldDef& campo) {
    const int scala = scalaBcd(campo);
    std::string_view cifre = testo;
    // Only the digits before the decimal mark are checked, so the sign is dropped first. Either
    // '.' or ',' counts as the mark.
    if (!cifre.empty() && (cifre.front() == '-' || cifre.front() == '+')) cifre.remove_prefix(1);
    const auto punto = cifre.find_first_of(".,");
    std::string_view intere = cifre.substr(0, punto);
    while (!intere.empty() && intere.front() == '0') intere.remove_prefix(1);
    // With scale s at most 18-s integer digits fit. With scale 4, "123456789012345.6" has 15
    // integer digits against 14 allowed, so it throws before parsing.
    if (int(intere.size()) > kCifreBcd - scala)
        throw fb::Error("il valore " + testo + " del campo " + campo.name +
                        " non entra in NUMERIC(18," + std::to_string(scala) + ")");
    return fb::Decimal::parse(testo, scala);
}

}  // namespace

fb::ColumnType colonna(const px::FieldDef& campo) {
    fb::ColumnType t;
    switch (campo.type) {
        case F::Alpha:
            t.kind = K::Varchar;
            // Alpha sizes below 1 still give VARCHAR(1), since a zero-length VARCHAR cannot be
            // declared.
            t.charLength = t.length = std::max(1, campo.size);
            break;
        case F::Short:
        // Logical shares SMALLINT with Short; valore and predefinito then store 0 or 1 in it.
        case F::Logical: t.kind = K::SmallInt; break;
        case F::Long:
        case F::AutoInc: t.kind = K::Integer; break;
        case F::Number:
        case F::Currency: t.kind = K::Double; break;
        case F::Bcd:
            // A BigInt kind with precision 18 and a scale is how this column type carries the
            // NUMERIC(18,s) of a BCD field.
            t.kind = K::BigInt;
            t.precision = kCifreBcd;
            t.scale = scalaBcd(campo);
            break;
        case F::Date: t.kind = K::Date; break;
        case F::Time: t.kind = K::Time; break;
        case F::Timestamp: t.kind = K::Timestamp; break;
        case F::Memo:
        case F::FmtMemo:
            t.kind = K::TextBlob;
            // Sub-type 1 is Firebird's text blob and sub-type 0 its binary blob.
            t.blobSubType = 1;
            break;
        case F::Blob:
        case F::Graphic:
        case F::Ole:
        case F::Bytes:
            t.kind = K::BinaryBlob;
            t.blobSubType = 0;
            break;
    }
    return t;
}

fb::Value valore(const px::ParadoxTable& tabella, int i, const px::FieldDef& campo,
                 const fb::ColumnType& destinazione) {
    // The NULL test comes first, so the fieldAs* results below are dereferenced only for non-empty
    // fields.
    if (tabella.isNull(i)) return {};
    switch (campo.type) {
        case F::Alpha: return fb::Value(tabella.fieldAsString(i));
        case F::Short:
        case F::Long:
        // All three integer kinds are widened to int64_t, whatever the column's own width.
        case F::AutoInc: return fb::Value(int64_t(*tabella.fieldAsInteger(i)));
        case F::Number:
        case F::Currency: return fb::Value(*tabella.fieldAsDouble(i));
        case F::Bcd: return fb::Value(bcd(tabella.fieldAsString(i), campo));
        case F::Logical: {
            // Text that parseLogical cannot read counts as false. The result is a boolean only for
            // a BOOLEAN column and 0 or 1 elsewhere, matching what incompatibilita accepts.
            const bool vero = px::parseLogical(tabella.fieldAsString(i)).value_or(false);
            if (destinazione.kind == K::Boolean) return fb::Value(vero);
            return fb::Value(int64_t(vero ? 1 : 0));
        }
        case F::Date: return fb::Value(data(tabella.fieldAsString(i)));
        case F::Time: return fb::Value(ora(tabella.fieldAsString(i)));
        case F::Timestamp: return fb::Value(istante(tabella.fieldAsString(i)));
        case F::Memo:
        // Memo text and binary bytes both arrive as the field's string. The second Blob member
        // marks the text kinds.
        case F::FmtMemo: return fb::Value(fb::Blob{tabella.fieldAsString(i), true});
        case F::Blob:
        case F::Graphic:
        case F::Ole:
        case F::Bytes: return fb::Value(fb::Blob{tabella.fieldAsString(i), false});
    }
    // Reached only for a field type outside the enumerators listed, and gives NULL.
    return {};
}

fb::Value predefinito(const px::FieldDef& campo, const fb::ColumnType& destinazione) {
    // 1899-01-01 is the date used for empty Date keys and as the date part of empty Timestamp
    // keys.
    const fb::Date inizio{1899, 1, 1};
    switch (campo.type) {
        // A single blank, not an empty string, is used for an empty Alpha key.
        case F::Alpha: return fb::Value(std::string(" "));
        case F::Short:
        case F::Long:
        case F::AutoInc: return fb::Value(int64_t(0));
        case F::Number:
        case F::Currency: return fb::Value(0.0);
        // A zero decimal with the same clamped scale as the column colonna creates.
        case F::Bcd: return fb::Value(fb::Decimal{0, scalaBcd(campo)});
        case F::Logical:
            if (destinazione.kind == K::Boolean) return fb::Value(false);
            return fb::Value(int64_t(0));
        case F::Date: return fb::Value(inizio);
        case F::Time: return fb::Value(fb::Time{});
        case F::Timestamp: return fb::Value(fb::Timestamp{inizio, {}});
        // The blob kinds fall here and get NULL.
        default: return {};
    }
}

std::optional<QString> incompatibilita(const px::FieldDef& campo,
                                       const fb::ColumnType& d) {
    const QString nome = u'"' + QString::fromStdString(campo.name) + u'"';
    const QString campoNome = QStringLiteral("Il campo ") + nome;
    // Each flag names a class of target column. Integer kinds count only unscaled. BigInt also
    // counts only unscaled. Floating means FLOAT or DOUBLE PRECISION. Decimal means any scaled
    // numeric, whatever its kind.
    const bool intero = d.scale == 0 && (d.kind == K::SmallInt || d.kind == K::Integer);
    const bool grande = d.scale == 0 && d.kind == K::BigInt;
    const bool virgola = d.kind == K::Float || d.kind == K::Double;
    const bool decimale = d.isScaled();
    auto numerico = [&](const QString& tipo) -> std::optional<QString> {
        return campoNome + QStringLiteral(" che è di tipo ") + tipo +
               QStringLiteral(" ha un corrispondente in Firebird che non è numerico o è di un "
                              "tipo numerico che non può contenere un valore ") +
               tipo;
    };
    auto temporale = [&](const QString& tipo) -> std::optional<QString> {
        return campoNome + QStringLiteral(" che è di tipo ") + tipo +
               QStringLiteral(" ha un corrispondente in Firebird che non è di tipo ") + tipo +
               QStringLiteral(" o è di un tipo che non può contenere un valore ") + tipo;
    };
    switch (campo.type) {
        case F::Alpha:
            if (!d.isText())
                return campoNome + QStringLiteral(" è di tipo alfanumerico, il corrispondente in "
                                                  "Firebird non è di tipo alfanumerico");
            // The column must be at least as long as the field. Alpha(40) into VARCHAR(30) is
            // refused, and VARCHAR(40) or more is accepted.
            if (d.charLength < campo.size)
                return campoNome + QStringLiteral(" che è di tipo alfanumerico ha il "
                                                  "corrispondente in Firebird con dimensione "
                                                  "minore rispetto all'origine Paradox");
            return std::nullopt;
        case F::Short:
            // Short accepts any SMALLINT, INTEGER or BIGINT kind, whatever its scale, or a
            // floating column.
            if (d.kind == K::SmallInt || d.kind == K::Integer || d.kind == K::BigInt || virgola)
                return std::nullopt;
            return campoNome + QStringLiteral(" che è di tipo Smallint ha un corrispondente in "
                                              "Firebird che non è numerico");
        case F::Long:
        case F::AutoInc:
            // Long and AutoInc are refused by SMALLINT. They are accepted by unscaled INTEGER and
            // BIGINT, floating columns, and scaled numerics.
            if ((intero && d.kind == K::Integer) || grande || virgola || decimale)
                return std::nullopt;
            return numerico(QStringLiteral("Integer"));
        case F::Number:
        case F::Currency:
            // Number, Currency and BCD need a floating or scaled column; an unscaled integer
            // column is refused.
            if (virgola || decimale) return std::nullopt;
            return numerico(QStringLiteral("Float"));
        case F::Bcd:
            if (virgola || decimale) return std::nullopt;
            return numerico(QStringLiteral("BCD"));
        case F::Date:
            if (d.kind == K::Date || d.kind == K::Timestamp) return std::nullopt;
            return temporale(QStringLiteral("Date"));
        case F::Time:
            if (d.kind == K::Time || d.kind == K::Timestamp) return std::nullopt;
            return temporale(QStringLiteral("Time"));
        case F::Timestamp:
            if (d.kind == K::Timestamp) return std::nullopt;
            return temporale(QStringLiteral("TimeStamp"));
        case F::Memo:
            if (d.isBlob()) return std::nullopt;
            // Memo and Blob reuse the same "non è di tipo ... o ... non può contenere" wording as
            // the temporal kinds, naming Memo or Blob.
            return temporale(QStringLiteral("Memo"));
        case F::Blob:
        case F::Graphic:
        case F::Ole:
            if (d.isBlob()) return std::nullopt;
            return temporale(QStringLiteral("Blob"));
        case F::FmtMemo:
            if (d.kind == K::TextBlob) return std::nullopt;
            return campoNome + QStringLiteral(" che è di tipo Memo (Rich Text) ha un "
                                              "corrispondente in Firebird che non è di tipo Memo "
                                              "(Rich Text) o è di un tipo che non può contenere "
                                              "un valore Memo");
        case F::Logical:
            if ((intero || d.kind == K::Boolean)) return std::nullopt;
            // Logical and Bytes fall through to the general message when their test fails.
            break;
        case F::Bytes:
            if (d.kind == K::BinaryBlob || d.isOctets()) return std::nullopt;
            break;
    }
    return campoNome + QStringLiteral(" ha il corrispondente Firebird che non è compatibile con "
                                      "il sorgente");
}

}  // namespace qg::TipiParadox
