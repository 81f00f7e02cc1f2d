#include "core/export/SorgenteEsportazioneDataset.h"

#include "core/session/DbUtils.h"

#include <ibase.h>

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

SorgenteEsportazioneDataset::SorgenteEsportazioneDataset(fb::Dataset& risultato,
                                                         const CodiciRaggruppamento* codici)
    : risultato_(risultato), codici_(codici) {
    ordine_ = risultato_.displayOrder();
    if (int(ordine_.size()) != risultato_.fieldCount()) {
        ordine_.clear();
        for (int i = 0; i < risultato_.fieldCount(); ++i) ordine_.push_back(i);
    }
}

SorgenteEsportazioneDataset::~SorgenteEsportazioneDataset() = default;

TipoCampoEsportazione SorgenteEsportazioneDataset::tipoDi(const fb::FieldDef& def) {
    using T = TipoCampoEsportazione;
    if (def.isDecimal()) return T::Bcd;
    switch (def.sqltype) {
        case SQL_TEXT:
        case SQL_VARYING:
            return T::Testo;
        case SQL_SHORT:
            return T::SmallInt;
        case SQL_LONG:
            return T::Integer;
        case SQL_INT64:
            return T::LargeInt;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return T::Float;
        case SQL_TYPE_DATE:
            return T::Data;
        case SQL_TYPE_TIME:
            return T::Ora;
        case SQL_TIMESTAMP:
            return T::DataOra;
        case SQL_BLOB:
            return def.subtype == 1 ? T::Memo : T::Blob;
        case SQL_BOOLEAN:
            return T::Booleano;
        default:
            return T::Altro;
    }
}

QList<CampoEsportazione> SorgenteEsportazioneDataset::campi() const {
    QList<CampoEsportazione> out;
    for (int col : ordine_) {
        const fb::FieldDef& d = risultato_.fieldDefs()[size_t(col)];
        CampoEsportazione c;
        c.nome = QString::fromStdString(d.name);
        c.etichetta = QString::fromStdString(d.displayLabel);
        c.tipo = tipoDi(d);
        c.dimensione = d.isText() ? (d.size > 0 ? d.size : d.charLength()) : d.size;
        c.scala = -d.scale;
        c.larghezza = d.displayWidth > 0 ? d.displayWidth : d.charLength();
        c.obbligatorio = d.required || !d.nullable;
        c.visibile = d.visible;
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
    if (conteggio_ >= 0) return conteggio_;
    // A result already read to its end knows its rows.
    const bool letto =
        risultato_.active() && risultato_.allFetched() && !risultato_.unidirectional();
    conteggio_ = letto ? risultato_.recordCount() : contaDalServer();
    return conteggio_;
}

qint64 SorgenteEsportazioneDataset::contaDalServer() {
    try {
        fb::Statement st(risultato_.database(), risultato_.transaction());
        st.setParamCheck(false);
        st.setSql("SELECT COUNT(*) AS TOT FROM (" + risultato_.sqlText() + ")");
        st.execute();
        const qint64 n = st.eof() ? 0 : st.field(0).asInt64();
        st.close();
        return n;
    } catch (const fb::Error&) {
        // An order or a construct the derived table refuses: read and count.
        fb::Dataset ds(risultato_.database(), risultato_.transaction());
        ds.setUnidirectional(true);
        ds.setParamCheck(false);
        ds.setSql(risultato_.sqlText());
        ds.open();
        qint64 n = 0;
        for (bool c = !ds.isEmpty(); c; c = ds.next()) ++n;
        return n;
    }
}

bool SorgenteEsportazioneDataset::primo() {
    righe_.reset();
    righe_ = std::make_unique<fb::Statement>(risultato_.database(), risultato_.transaction());
    righe_->setParamCheck(false);
    righe_->setSql(risultato_.sqlText());
    righe_->execute();
    return !righe_->eof();
}

bool SorgenteEsportazioneDataset::prossimo() { return righe_ && righe_->next(); }

QVariant SorgenteEsportazioneDataset::valore(int campo) const {
    if (!righe_ || righe_->eof() || campo < 0 || size_t(campo) >= ordine_.size()) return {};
    const fb::Value v = righe_->field(ordine_[size_t(campo)]).value();
    using K = fb::Value::Kind;
    switch (v.kind()) {
        case K::Null:
            return {};
        case K::Int:
            return qint64(v.asInt64());
        case K::Decimal:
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
            if (b->text) return QString::fromStdString(b->bytes);
            return QByteArray::fromStdString(b->bytes);
        }
        default:
            return QString::fromStdString(v.asString());
    }
}

void SorgenteEsportazioneDataset::leggi(int campo, ValoreGrezzo& v) const {
    using T = ValoreGrezzo::Tipo;
    v.tipo = T::Nullo;
    if (!righe_ || righe_->eof() || campo < 0 || size_t(campo) >= ordine_.size()) return;
    const XSQLVAR& x = righe_->field(ordine_[size_t(campo)]).raw();
    if (x.sqlind && *x.sqlind < 0) return;
    const char* d = x.sqldata;
    const short tipo = short(x.sqltype & ~1);
    const bool ottetti = (x.sqlsubtype & 0xFF) == 1;
    switch (tipo) {
        case SQL_TEXT:
        case SQL_VARYING: {
            uint16_t n = uint16_t(x.sqllen);
            if (tipo == SQL_VARYING) {
                std::memcpy(&n, d, 2);
                d += 2;
            }
            v.tipo = T::Testo;
            v.testo.clear();
            if (ottetti)
                v.testo.assign(d, n);
            else
                risultato_.database().codec().appendUtf8(v.testo, std::string_view(d, n));
            return;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            int64_t i = 0;
            if (tipo == SQL_SHORT) {
                int16_t t;
                std::memcpy(&t, d, 2);
                i = t;
            } else if (tipo == SQL_LONG) {
                int32_t t;
                std::memcpy(&t, d, 4);
                i = t;
            } else {
                std::memcpy(&i, d, 8);
            }
            if (x.sqlscale < 0) {
                v.tipo = T::Decimale;
                v.intero = i;
                v.scala = -x.sqlscale;
                return;
            }
            for (int k = 0; k < x.sqlscale && k < 18; ++k) i *= 10;
            v.tipo = T::Intero;
            v.intero = i;
            return;
        }
        case SQL_FLOAT: {
            float f;
            std::memcpy(&f, d, 4);
            v.tipo = T::Reale;
            v.reale = double(f);
            return;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            v.tipo = T::Reale;
            std::memcpy(&v.reale, d, 8);
            return;
        case SQL_TYPE_DATE: {
            ISC_DATE g;
            std::memcpy(&g, d, sizeof g);
            v.tipo = T::Data;
            v.data = fb::Date::fromFirebirdDays(g);
            return;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t;
            std::memcpy(&t, d, sizeof t);
            v.tipo = T::Ora;
            v.ora = fb::Time::fromFirebirdTime(t);
            return;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP t;
            std::memcpy(&t, d, sizeof t);
            v.tipo = T::DataOra;
            v.data = fb::Date::fromFirebirdDays(t.timestamp_date);
            v.ora = fb::Time::fromFirebirdTime(t.timestamp_time);
            return;
        }
        case SQL_BOOLEAN:
            v.tipo = T::Booleano;
            v.booleano = *reinterpret_cast<const unsigned char*>(d) != 0;
            return;
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, d, sizeof id);
            const bool testo = x.sqlsubtype == isc_blob_text;
            v.tipo = testo ? T::Testo : T::Binario;
            v.testo = righe_->readBlob(id, testo);
            return;
        }
        default: {
            // What the client layer makes of a kind it knows no better way to read.
            v.tipo = T::Testo;
            v.testo = righe_->field(ordine_[size_t(campo)]).asString();
            return;
        }
    }
}

void SorgenteEsportazioneDataset::chiudi() { righe_.reset(); }

}  // namespace qg
