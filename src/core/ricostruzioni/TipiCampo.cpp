/*
 * Translates between catalogue column types and the upper-case type names used by the rebuild
 * procedures, and plans a type change. misure reads the old field's decimals and precision, and
 * nuovo builds the new type from them. diretta says whether one ALTER ... TYPE can make the
 * change. For the row-by-row path, conRegola names the pairs that carry values, valore converts
 * each value and nomeAppoggio names the support field.
 */
#include "core/ricostruzioni/TipiCampo.h"

#include "core/common/Formats.h"
#include "fb/Error.h"

namespace qg::TipiCampo {

namespace {

bool intero(fb::Kind k) {
    return k == fb::Kind::SmallInt || k == fb::Kind::Integer || k == fb::Kind::BigInt;
}

// The precision used when the catalogue records none: 4 for SMALLINT, 9 for INTEGER, 18 for
// anything else.
int precisionePredefinita(fb::Kind k) {
    return k == fb::Kind::SmallInt ? 4 : k == fb::Kind::Integer ? 9 : 18;
}

}  // namespace

QString nome(const TipoCatalogato& t) {
    const fb::ColumnType& c = t.colonna;
    // An integer-stored field counts as DECIMAL when it has a positive scale or sub-type 1 or 2,
    // the sub-types nuovo writes for MONEY and DECIMAL.
    if (intero(c.kind) && (c.scale > 0 || t.sottotipo == 1 || t.sottotipo == 2))
        return QStringLiteral("DECIMAL");
    switch (c.kind) {
        case fb::Kind::SmallInt:
            return QStringLiteral("SMALLINT");
        case fb::Kind::Integer:
            return QStringLiteral("INTEGER");
        case fb::Kind::BigInt:
            return QStringLiteral("BIGINT");
        case fb::Kind::Boolean:
            return QStringLiteral("BOOLEAN");
        case fb::Kind::Float:
        case fb::Kind::Double:
            return QStringLiteral("FLOAT");
        case fb::Kind::Date:
            return QStringLiteral("DATE");
        case fb::Kind::Time:
            return QStringLiteral("TIME");
        case fb::Kind::Timestamp:
            return QStringLiteral("TIMESTAMP");
        case fb::Kind::TextBlob:
            return QStringLiteral("BLOB SUB_TYPE 1");
        case fb::Kind::BinaryBlob:
            // Binary blobs of sub-type 0 are named as such; every other binary sub-type is plain
            // BLOB.
            return c.blobSubType == 0 ? QStringLiteral("BLOB SUB_TYPE 0") : QStringLiteral("BLOB");
        case fb::Kind::Array:
            return QStringLiteral("ARRAY");
        default:
            // CHAR, VARCHAR and any kind not listed above fall here.
            return QStringLiteral("VARCHAR");
    }
}

QString normalizzato(const QString& n) { return n.simplified().toUpper(); }

// An old DECIMAL stored with scale 2 and precision 10 gives decimals 2 and precision 10; an
// INTEGER-stored one with precision 0 in the catalogue gets 9.
Misure misure(const QString& vecchioTipo, const TipoCatalogato& attuale, int dimensione) {
    const QString v = normalizzato(vecchioTipo);
    if (v == QLatin1String("DECIMAL")) {
        const fb::ColumnType& c = attuale.colonna;
        return {c.scale, c.precision > 0 ? c.precision : precisionePredefinita(c.kind)};
    }
    if (v == QLatin1String("VARCHAR")) return {0, 0};
    return {dimensione, 15};
}

std::optional<TipoCatalogato> nuovo(const QString& nuovoTipo, int dimensione, const Misure& m,
                                    const TipoCatalogato& attuale) {
    const QString n = normalizzato(nuovoTipo);
    const bool testoPrima =
        attuale.colonna.isText() || attuale.colonna.kind == fb::Kind::TextBlob;
    TipoCatalogato t;
    fb::ColumnType& c = t.colonna;
    // The storage width follows the precision: up to 4 is SMALLINT, up to 9 INTEGER, above that
    // BIGINT, so precision 12 gives BIGINT.
    auto numerico = [&](int precisione, int scala, int sottotipo) {
        c.kind = precisione <= 4 ? fb::Kind::SmallInt
                 : precisione <= 9 ? fb::Kind::Integer
                                   : fb::Kind::BigInt;
        c.precision = precisione;
        c.scale = scala;
        t.sottotipo = sottotipo;
    };
    if (n == QLatin1String("SMALLINT")) {
        c.kind = fb::Kind::SmallInt;
    } else if (n == QLatin1String("INTEGER")) {
        c.kind = fb::Kind::Integer;
    } else if (n == QLatin1String("BIGINT")) {
        c.kind = fb::Kind::BigInt;
    } else if (n == QLatin1String("BOOLEAN")) {
        c.kind = fb::Kind::Boolean;
    } else if (n == QLatin1String("FLOAT")) {
        c.kind = fb::Kind::Float;
    } else if (n == QLatin1String("DOUBLE PRECISION")) {
        c.kind = fb::Kind::Double;
    } else if (n == QLatin1String("MONEY")) {
        // A currency value: a 64-bit integer of ten-thousandths.
        numerico(18, 4, 1);
    } else if (n == QLatin1String("DECIMAL")) {
        // The scale becomes the new size and the integer digits are kept. From DECIMAL(10,2) with
        // size 4, precision is 4 + 10 - 2 = 12. From a FLOAT with size 2, misure gives 2 and 15,
        // so the result is DECIMAL(15,2).
        numerico(dimensione + m.precisione - m.decimali, dimensione, 2);
    } else if (n == QLatin1String("DATE")) {
        c.kind = fb::Kind::Date;
    } else if (n == QLatin1String("TIME")) {
        c.kind = fb::Kind::Time;
    } else if (n == QLatin1String("TIMESTAMP")) {
        c.kind = fb::Kind::Timestamp;
    } else if (n == QLatin1String("VARCHAR") || n == QLatin1String("CHAR")) {
        c.kind = n == QLatin1String("CHAR") ? fb::Kind::Char : fb::Kind::Varchar;
        // The length is at least 1 and is set alike for characters and storage, so a size of 0
        // gives length 1.
        c.charLength = c.length = std::max(1, dimensione);
    } else if (n == QLatin1String("BLOB SUB_TYPE 1")) {
        c.kind = fb::Kind::TextBlob;
        c.blobSubType = 1;
    } else if (n == QLatin1String("BLOB SUB_TYPE 0") || n == QLatin1String("BLOB")) {
        c.kind = fb::Kind::BinaryBlob;
    } else {
        // An unrecognised name yields no type.
        return std::nullopt;
    }
    // Text stays in the character set (and collation) it was in.
    if (testoPrima && (c.isText() || c.kind == fb::Kind::TextBlob)) {
        t.insiemeCaratteri = attuale.insiemeCaratteri;
        if (c.isText() && attuale.colonna.isText()) t.collazione = attuale.collazione;
        c.charset = attuale.colonna.charset;
    }
    return t;
}

// Any pair not listed returns false, including same-type pairs other than DECIMAL and VARCHAR.
bool diretta(const QString& vecchioTipo, const QString& nuovoTipo, int size, const Misure& m) {
    const QString v = normalizzato(vecchioTipo);
    const QString n = normalizzato(nuovoTipo);
    auto e = [](const QString& a, const char* b) { return a == QLatin1String(b); };
    if (e(v, "DECIMAL")) {
        // The new scale must exceed the old one, and the resulting precision must stay within 18.
        // DECIMAL(10,2) to size 4 gives precision 12, so true; size 2 gives false.
        if (e(n, "DECIMAL")) return m.decimali < size && size + m.precisione - m.decimali <= 18;
        if (e(n, "VARCHAR")) return size > 21;
    } else if (e(v, "DATE")) {
        if (e(n, "VARCHAR")) return size >= 10;
        if (e(n, "TIMESTAMP")) return true;
    } else if (e(v, "TIMESTAMP")) {
        if (e(n, "VARCHAR")) return size >= 25;
        if (e(n, "TIME") || e(n, "DATE")) return true;
    } else if (e(v, "FLOAT")) {
        if (e(n, "VARCHAR")) return size > 14;
    } else if (e(v, "SMALLINT")) {
        if (e(n, "VARCHAR")) return size >= 6;
        if (e(n, "DECIMAL") || e(n, "FLOAT") || e(n, "INTEGER")) return true;
    } else if (e(v, "TIME")) {
        if (e(n, "VARCHAR")) return size > 12;
    } else if (e(v, "VARCHAR")) {
        // misure gives 0 decimals for VARCHAR, so any size of at least 1 passes.
        if (e(n, "VARCHAR")) return size >= m.decimali + 1;
    } else if (e(v, "INTEGER")) {
        if (e(n, "VARCHAR")) return size >= 11;
        if (e(n, "DECIMAL")) return true;
    }
    return false;
}

bool conRegola(const QString& vecchioTipo, const QString& nuovoTipo) {
    const QString v = normalizzato(vecchioTipo);
    const QString n = normalizzato(nuovoTipo);
    return (v == QLatin1String("VARCHAR") && n == QLatin1String("INTEGER")) ||
           (v == QLatin1String("FLOAT") && n == QLatin1String("DECIMAL"));
}

fb::Value valore(const QString& nuovoTipo, int dimensione,
                 const fb::Value& attuale, bool* azzerato) {
    // azzerato is cleared first, so it reports only this call.
    if (azzerato) *azzerato = false;
    if (attuale.isNull()) return {};
    if (normalizzato(nuovoTipo) == QLatin1String("INTEGER")) {
        const QString testo = QString::fromStdString(attuale.asString()).trimmed();
        if (testo.isEmpty()) return {};
        bool ok = false;
        // toInt fails on non-digits and on values outside int: " 42 " gives 42, while "4a" or
        // "3000000000" gives 0 with azzerato set.
        const int n = testo.toInt(&ok);
        if (ok) return fb::Value(n);
        if (azzerato) *azzerato = true;
        return fb::Value(0);
    }
    // Any other target goes through text: the double is formatted with dimensione decimals and
    // parsed back. A failed parse throws fb::Error carrying the original value.
    const std::optional<fb::Decimal> d =
        Formats::parseDecimal(Formats::formatNumber(attuale.asDouble(), dimensione), dimensione);
    if (!d) throw fb::Error("Valore non convertibile: " + attuale.asString());
    return fb::Value(*d);
}

// PREZZO, for example, becomes PREZZO_1.
QString nomeAppoggio(const QString& campo) {
    // Either way the name stays within the 31 characters of a Firebird identifier.
    return (campo.size() <= 29 ? campo : campo.left(29)) + QStringLiteral("_1");
}

}  // namespace qg::TipiCampo
