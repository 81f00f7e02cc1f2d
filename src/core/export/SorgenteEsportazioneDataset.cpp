/*
 * Serves a query result to the exporters: the constructor fixes the display order of the fields,
 * campi() describes them in that order, and the rows come from a fresh statement that primo()
 * opens on the result's database and transaction with the result's SQL. prossimo(), valore() and
 * leggi() read that statement's current row, mapping each position through ordine_ to a field
 * number. chiudi() frees the statement, and prossimo() returns false until primo() opens it again.
 * conta() counts once and caches the count, without touching the row statement.
 */
#include "core/export/SorgenteEsportazioneDataset.h"

#include "core/session/DbUtils.h"
#include "core/session/CampoSQL.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>

#include "core/query/CodiciRaggruppamento.h"
#include "fb/Codec.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

QDate data(const fb::Date& d) { return QDate(d.year, d.month, d.day); }
QTime ora(const fb::Time& t) { return QTime(t.hour, t.minute, t.second, t.fraction / 10); }

}  // namespace

// The result itself is only borrowed, so the grid's cursor and buffered rows stay as they are.
SorgenteEsportazioneDataset::SorgenteEsportazioneDataset(fb::Dataset& risultato,
                                                         const CodiciRaggruppamento* codici)
    : risultato_(risultato), codici_(codici) {
    ordine_ = risultato_.displayOrder();
    // A display order that does not cover every field is replaced by the natural one, so every
    // field gets exactly one position. For example, with 3 fields and an empty displayOrder(),
    // ordine_ becomes [0, 1, 2].
    if (int(ordine_.size()) != risultato_.fieldCount()) {
        ordine_.clear();
        for (int i = 0; i < risultato_.fieldCount(); ++i) ordine_.push_back(i);
    }
}

SorgenteEsportazioneDataset::~SorgenteEsportazioneDataset() = default;

// The column type is reduced through TipoCampoDaColonna. Only blobs look at the raw kind: a
// TextBlob becomes Memo, any other blob becomes Blob, and kinds with no case fall to Altro.
TipoCampoEsportazione SorgenteEsportazioneDataset::tipoDi(const fb::FieldDef& def) {
    using T = TipoCampoEsportazione;
    switch (TipoCampoDaColonna(def.type)) {
        case TipoCampo::Decimal: return T::Bcd;
        case TipoCampo::Char:
        case TipoCampo::Varchar: return T::Testo;
        case TipoCampo::SmallInt: return T::SmallInt;
        case TipoCampo::Integer: return T::Integer;
        case TipoCampo::BigInt: return T::LargeInt;
        case TipoCampo::Float:
        case TipoCampo::DoublePrecision: return T::Float;
        case TipoCampo::Date: return T::Data;
        case TipoCampo::Time: return T::Ora;
        case TipoCampo::Timestamp: return T::DataOra;
        case TipoCampo::Blob: return def.type.kind == fb::Kind::TextBlob ? T::Memo : T::Blob;
        case TipoCampo::Boolean: return T::Booleano;
        default: return T::Altro;
    }
}

QList<CampoEsportazione> SorgenteEsportazioneDataset::campi() const {
    QList<CampoEsportazione> out;
    for (int col : ordine_) {
        // col is a field number, not a position, so the definition and the grouping code below
        // both follow the field wherever it is displayed.
        const fb::FieldDef& d = risultato_.fieldDefs()[size_t(col)];
        CampoEsportazione c;
        c.nome = QString::fromStdString(d.name);
        c.etichetta = QString::fromStdString(d.displayLabel);
        c.tipo = tipoDi(d);
        // Text takes its declared size, or its length in characters when the size is not positive.
        // Other kinds take the size as it is.
        c.dimensione = d.isText() ? (d.size > 0 ? d.size : d.charLength()) : d.size;
        c.scala = d.type.scale;
        c.larghezza = d.displayWidth > 0 ? d.displayWidth : d.charLength();
        c.obbligatorio = d.required || !d.nullable;
        c.visibile = d.visible;
        // Without codici_ the digit grouping keeps CampoEsportazione's default.
        if (codici_) c.cifre = CodiciRaggruppamento::tipoCifre(codici_->codice(col));
        c.tipoSql = TipoColonnaSql(d);
        out << c;
    }
    return out;
}

QString SorgenteEsportazioneDataset::sql() const {
    return QString::fromStdString(risultato_.sqlText()).trimmed();
}

fb::Database* SorgenteEsportazioneDataset::database() const { return &risultato_.database(); }

qint64 SorgenteEsportazioneDataset::conta() {
    // A negative conteggio_ means not yet counted. Once a count is stored it is returned without
    // querying the server again.
    if (conteggio_ >= 0) return conteggio_;
    // A result already read to its end knows its rows.
    const bool letto =
        risultato_.active() && risultato_.allFetched() && !risultato_.unidirectional();
    conteggio_ = letto ? risultato_.recordCount() : contaDalServer();
    return conteggio_;
}

qint64 SorgenteEsportazioneDataset::contaDalServer() {
    try {
        // The count runs on the result's own transaction, so it sees the same data the rows will.
        fb::Statement st(risultato_.database(), risultato_.transaction());
        st.setParamCheck(false);
        st.setSql("SELECT COUNT(*) AS TOT FROM (" + risultato_.sqlText() + ")");
        st.execute();
        // No row at all is taken as zero.
        const qint64 n = st.eof() ? 0 : st.field(0).asInt64();
        st.close();
        return n;
    } catch (const fb::Error&) {
        // An order or a construct the derived table refuses: read and count.
        fb::Dataset ds(risultato_.database(), risultato_.transaction());
        // One-way reading is enough for counting. If this query fails too, its fb::Error leaves
        // the catch block and reaches the caller of conta().
        ds.setUnidirectional(true);
        ds.setParamCheck(false);
        ds.setSql(risultato_.sqlText());
        ds.open();
        qint64 n = 0;
        // c starts as "has a first row", and next() reports whether another row follows. An empty
        // result therefore counts 0, and three rows count 3.
        for (bool c = !ds.isEmpty(); c; c = ds.next()) ++n;
        return n;
    }
}

bool SorgenteEsportazioneDataset::primo() {
    // The previous statement is destroyed before the new one is built, so the two never exist at
    // once.
    righe_.reset();
    righe_ = std::make_unique<fb::Statement>(risultato_.database(), risultato_.transaction());
    righe_->setParamCheck(false);
    righe_->setSql(risultato_.sqlText());
    righe_->execute();
    // true only when the query returned at least one row.
    return !righe_->eof();
}

// false before primo() and after chiudi(), when there is no statement.
bool SorgenteEsportazioneDataset::prossimo() { return righe_ && righe_->next(); }

QVariant SorgenteEsportazioneDataset::valore(int campo) const {
    // A position outside ordine_, or a cursor past its last row, gives a null QVariant, the same
    // as a NULL.
    if (!righe_ || righe_->eof() || campo < 0 || size_t(campo) >= ordine_.size()) return {};
    const fb::Value v = righe_->field(ordine_[size_t(campo)]).value();
    using K = fb::Value::Kind;
    switch (v.kind()) {
        case K::Null:
            return {};
        case K::Int:
            return qint64(v.asInt64());
        case K::Decimal:
            // An exact number is handed over as its decimal text, not converted to a double.
            return QString::fromStdString(v.decimalIf()->toString());
        case K::Double:
            return v.asDouble();
        case K::Date:
            return data(v.asDate());
        case K::Time:
            return ora(v.asTime());
        case K::Timestamp: {
            const fb::Timestamp t = v.asTimestamp();
            // Without a time zone: a local one costs a look-up per value.
            return QDateTime(data(t.date), ora(t.time), Qt::UTC);
        }
        case K::Bool:
            return v.asBool();
        case K::Blob: {
            const fb::Blob* b = v.blobIf();
            // A blob's text flag decides between a QString and raw bytes in a QByteArray.
            if (b->text) return QString::fromStdString(b->bytes);
            return QByteArray::fromStdString(b->bytes);
        }
        default:
            return QString::fromStdString(v.asString());
    }
}

void SorgenteEsportazioneDataset::leggi(int campo, ValoreGrezzo& v) const {
    using T = ValoreGrezzo::Tipo;
    // Set before any check, so every early return leaves v null. Fields of v that the chosen type
    // does not use keep their values from earlier calls.
    v.tipo = T::Nullo;
    if (!righe_ || righe_->eof() || campo < 0 || size_t(campo) >= ordine_.size()) return;
    const fb::Field f = righe_->field(ordine_[size_t(campo)]);
    if (f.isNull()) return;
    const fb::ColumnType& tipo = f.type();
    switch (tipo.kind) {
        case fb::Kind::Char:
        case fb::Kind::Varchar:
            v.tipo = T::Testo;
            v.testo.clear();
            // Clearing and appending reuses the capacity of the string already in v.
            f.appendText(v.testo);
            return;
        case fb::Kind::SmallInt:
        case fb::Kind::Integer:
        case fb::Kind::BigInt: {
            int64_t i = f.integer();
            // A positive scale counts decimals: integer 12345 with scale 2 is stored as Decimale
            // 12345 with scala 2.
            if (tipo.scale > 0) {
                v.tipo = T::Decimale;
                v.intero = i;
                v.scala = tipo.scale;
                return;
            }
            // A negative scale is a power of ten to multiply by: 5 with scale -2 becomes 500. No
            // more than 18 multiplications are applied.
            for (int k = 0; k < -tipo.scale && k < 18; ++k) i *= 10;
            v.tipo = T::Intero;
            v.intero = i;
            return;
        }
        case fb::Kind::Float:
        case fb::Kind::Double:
            v.tipo = T::Reale;
            v.reale = f.real();
            return;
        case fb::Kind::Date:
            v.tipo = T::Data;
            v.data = f.date();
            return;
        case fb::Kind::Time:
            v.tipo = T::Ora;
            v.ora = f.time();
            return;
        case fb::Kind::Timestamp: {
            const fb::Timestamp t = f.timestamp();
            v.tipo = T::DataOra;
            v.data = t.date;
            v.ora = t.time;
            return;
        }
        case fb::Kind::Boolean:
            v.tipo = T::Booleano;
            v.booleano = f.boolean();
            return;
        case fb::Kind::TextBlob:
        case fb::Kind::BinaryBlob:
            // Both blob kinds carry their bytes in testo; only tipo tells text from binary.
            v.tipo = tipo.kind == fb::Kind::TextBlob ? T::Testo : T::Binario;
            v.testo = f.blob();
            return;
        default:
            // What the client layer makes of a kind it knows no better way to read.
            v.tipo = T::Testo;
            v.testo = f.asString();
            return;
    }
}

// After this, prossimo() returns false and valore() and leggi() give null until primo() runs
// again.
void SorgenteEsportazioneDataset::chiudi() { righe_.reset(); }

}  // namespace qg
