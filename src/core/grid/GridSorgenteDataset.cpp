/*
 * Adapts a Firebird dataset to the grid's source interface. Field metadata comes from the
 * dataset's field definitions, and row counts and on-demand reading come from its fetch state.
 * Each value is turned into display text through Formats. Nothing is cached: every call goes to
 * the dataset, and field indexes are used directly on fieldDefs.
 */
#include "core/grid/GridSorgenteDataset.h"

#include <algorithm>

#include "core/common/Formats.h"
#include "core/session/CampoSQL.h"
#include "core/session/DbUtils.h"
#include "fb/Dataset.h"
#include "fb/Table.h"

namespace qg {

GridSorgenteDataset::GridSorgenteDataset(fb::Dataset& ds)
    : ds_(&ds), table_(dynamic_cast<fb::Table*>(&ds)) {}

bool GridSorgenteDataset::aperta() const { return ds_->active(); }
void GridSorgenteDataset::apri() { ds_->open(); }
void GridSorgenteDataset::chiudi() { ds_->close(); }
// A closed dataset reports no fields, so the grid shows no columns instead of stale ones.
int GridSorgenteDataset::campi() const { return ds_->active() ? ds_->fieldCount() : 0; }

QString GridSorgenteDataset::nomeCampo(int campo) const {
    return QString::fromStdString(ds_->fieldDefs()[size_t(campo)].name);
}

QString GridSorgenteDataset::origineCampo(int campo) const {
    const fb::FieldDef& f = ds_->fieldDefs()[size_t(campo)];
    // A field with no relation or no base field has no origin; espressione in the grid logic then
    // falls back to the field name.
    if (f.relation.empty() || f.field.empty()) return {};
    return QString::fromStdString(f.relation + "." + f.field);
}

GridSorgente::Genere GridSorgenteDataset::genere(int campo) const {
    // Every numeric type, exact or floating, counts as Numero; types not listed here fall to
    // Altro.
    switch (TipoCampoDaColonna(ds_->fieldDefs()[size_t(campo)].type)) {
        case TipoCampo::SmallInt:
        case TipoCampo::Integer:
        case TipoCampo::BigInt:
        case TipoCampo::Decimal:
        case TipoCampo::Float:
        case TipoCampo::DoublePrecision:
            return Genere::Numero;
        case TipoCampo::Date:
            return Genere::Data;
        case TipoCampo::Timestamp:
            return Genere::DataOra;
        case TipoCampo::Blob:
            return Genere::Blob;
        case TipoCampo::Char:
        case TipoCampo::Varchar:
            return Genere::Testo;
        default:
            return Genere::Altro;
    }
}

int GridSorgenteDataset::larghezzaPredefinita(int campo) const {
    const fb::FieldDef& f = ds_->fieldDefs()[size_t(campo)];
    // The longer of declared size and name length is kept within 4..40 characters, at 7 pixels
    // each plus 8: size 100 named CODE gives 40*7+8 = 288, and size 2 named ID gives 4*7+8 = 36.
    const int car = std::clamp(std::max<int>(f.size, int(f.name.size())), 4, 40);
    return car * 7 + 8;
}

int GridSorgenteDataset::righe() const { return ds_->active() ? ds_->recordCount() : 0; }
bool GridSorgenteDataset::altreRighe() const { return ds_->active() && !ds_->allFetched(); }
// Reads forward from the current record count, so each call in leggiTutte asks for quante more
// rows until allFetched.
void GridSorgenteDataset::leggiAltre(int quante) { ds_->fetchTo(ds_->recordCount() + quante); }

QVariant GridSorgenteDataset::valore(int riga, int campo) const {
    const fb::Value v = ds_->rowValue(riga, campo);
    using K = fb::Value::Kind;
    // NULL gives an invalid QVariant, so the grid can tell it from an empty string; every other
    // kind gets the system's display format.
    switch (v.kind()) {
        case K::Null:
            return {};
        case K::Int:
            return QString::number(v.asInt64());
        case K::Decimal:
            return Formats::formatDecimal(*v.decimalIf());
        case K::Double:
            return Formats::formatNumber(v.asDouble(), -1);
        case K::Date: {
            const fb::Date d = v.asDate();
            return Formats::formatDate(QDate(d.year, d.month, d.day));
        }
        case K::Timestamp: {
            const fb::Timestamp t = v.asTimestamp();
            return Formats::formatTimestamp(
                QDateTime(QDate(t.date.year, t.date.month, t.date.day),
                          QTime(t.time.hour, t.time.minute, t.time.second)));
        }
        case K::Time: {
            const fb::Time t = v.asTime();
            return Formats::formatTime(QTime(t.hour, t.minute, t.second));
        }
        case K::Blob:
            // Only text blobs show their content; binary blobs show a placeholder.
            return v.blobIf()->text ? QString::fromStdString(v.blobIf()->bytes)
                                    : QStringLiteral("(BLOB)");
        default:
            // Remaining kinds are shown in their string form.
            return QString::fromStdString(v.asString());
    }
}

}  // namespace qg
