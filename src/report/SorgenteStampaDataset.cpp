/*
 * Adapts an fb::Dataset to the print source. Field numbers the print uses are positions in the
 * grid's display order, which colonna() maps to dataset columns before every lookup, and the
 * grouping codes are read by the mapped column. Values are converted from the dataset's own kinds
 * to QVariants, with decimals kept as their exact text. The bookmark taken by ricordaPosizione()
 * is the only state the source adds over the dataset.
 */
#include "report/SorgenteStampaDataset.h"


#include <QDate>
#include <QDateTime>

#include "core/common/Formats.h"
#include "core/session/CampoSQL.h"
#include "core/session/DbUtils.h"
#include "core/query/CodiciRaggruppamento.h"

namespace qg {

namespace {

// Builds a QDate from the year, month and day fields; out-of-range parts give an invalid QDate.
QDate data(const fb::Date& d) { return QDate(d.year, d.month, d.day); }

QDateTime dataOra(const fb::Timestamp& t) {
    // Only hours, minutes and seconds are carried into the QTime.
    return QDateTime(data(t.date), QTime(t.time.hour, t.time.minute, t.time.second));
}

}  // namespace

SorgenteStampaDataset::SorgenteStampaDataset(fb::Dataset& dataset,
                                             const CodiciRaggruppamento* codici)
    : ds_(dataset), codici_(codici) {}

TipoCampoStampa SorgenteStampaDataset::tipoDi(const fb::FieldDef& def) {
    switch (TipoCampoDaColonna(def.type)) {
        case TipoCampo::Decimal:
            return TipoCampoStampa::Bcd;
        case TipoCampo::SmallInt:
            return TipoCampoStampa::SmallInt;
        case TipoCampo::Integer:
        case TipoCampo::BigInt:
            return TipoCampoStampa::Integer;
        case TipoCampo::Float:
        case TipoCampo::DoublePrecision:
            return TipoCampoStampa::Float;
        case TipoCampo::Date:
            return TipoCampoStampa::Data;
        case TipoCampo::Boolean:
            return TipoCampoStampa::Boolean;
        case TipoCampo::Blob:
            // A blob holding text prints as a memo, any other blob as binary.
            return def.type.kind == fb::Kind::TextBlob ? TipoCampoStampa::Memo : TipoCampoStampa::Blob;
        default:
            return TipoCampoStampa::Testo;
    }
}

int SorgenteStampaDataset::colonna(int campo) const {
    const auto& ordine = ds_.displayOrder();
    // A field number outside the display order is passed through as a column number unchanged.
    return campo >= 0 && size_t(campo) < ordine.size() ? ordine[size_t(campo)] : campo;
}

QList<CampoStampa> SorgenteStampaDataset::campi() const {
    QList<CampoStampa> out;
    for (int i = 0; i < ds_.fieldCount(); ++i) {
        const int col = colonna(i);
        const fb::FieldDef& d = ds_.fieldDefs()[size_t(col)];
        CampoStampa c;
        c.nome = QString::fromStdString(d.name);
        c.etichetta = QString::fromStdString(d.displayLabel);
        // With no display width set, the width falls back to the column's character length.
        c.larghezza = d.displayWidth > 0 ? d.displayWidth : d.charLength();
        c.tipo = tipoDi(d);
        c.scala = d.type.scale;
        c.visibile = d.visible;
        if (codici_) {
            // Without grouping codes, cifre and totale keep CampoStampa's defaults.
            const int codice = codici_->codice(col);
            c.cifre = CodiciRaggruppamento::tipoCifre(codice);
            c.totale = CodiciRaggruppamento::totale(codice);
        }
        out << c;
    }
    return out;
}

int SorgenteStampaDataset::numeroRecord() const {
    // The count needs the whole result fetched; until then it is unknown, and the print's progress
    // shows 0 per cent.
    return ds_.allFetched() ? ds_.recordCount() : -1;
}

bool SorgenteStampaDataset::primo() {
    if (!ds_.active()) return false;
    ds_.first();
    return !ds_.isEmpty();
}

bool SorgenteStampaDataset::prossimo() { return ds_.next(); }

QVariant SorgenteStampaDataset::valore(int campo) const {
    if (!ds_.active() || ds_.isEmpty()) return {};
    const fb::Value v = ds_.value(colonna(campo));
    switch (v.kind()) {
        case fb::Value::Kind::Null:
            return {};
        case fb::Value::Kind::Int:
            return qint64(v.asInt64());
        case fb::Value::Kind::Decimal:
            // Decimals go out as their text, so none of their digits pass through a double.
            return QString::fromStdString(v.decimalIf()->toString());
        case fb::Value::Kind::Double:
            return v.asDouble();
        case fb::Value::Kind::Date:
            return data(v.asDate());
        case fb::Value::Kind::Timestamp:
            return dataOra(v.asTimestamp());
        case fb::Value::Kind::Bool:
            return v.asBool();
        case fb::Value::Kind::Blob:
            return v.blobIf()->text ? QString::fromStdString(v.blobIf()->bytes)
                                    : QStringLiteral("(BLOB)");
        default:
            return QString::fromStdString(v.asString());
    }
}

QString SorgenteStampaDataset::testo(int campo) const {
    if (!ds_.active() || ds_.isEmpty()) return {};
    const fb::Value v = ds_.value(colonna(campo));
    // A decimal would reach the base class as a QString and come back unformatted, so it is
    // formatted here.
    if (v.kind() == fb::Value::Kind::Decimal) return Formats::formatDecimal(*v.decimalIf());
    return SorgenteStampa::testo(campo);
}

void SorgenteStampaDataset::ricordaPosizione() {
    // An inactive or empty dataset stores an empty bookmark, which ripristinaPosizione() then
    // ignores.
    posizione_ = ds_.active() && !ds_.isEmpty() ? ds_.bookmark() : fb::Bookmark();
}

void SorgenteStampaDataset::ripristinaPosizione() {
    if (posizione_.valid() && ds_.bookmarkValid(posizione_)) ds_.gotoBookmark(posizione_);
}

}  // namespace qg
