/*
 * Serves an in-memory table to the exporters. The constructor types every field from its declared
 * QMetaType, and setAspetto() can then overlay the look of another source's fields by name.
 * primo() and prossimo() move a row index over the table, and valore() reads the cell at that row,
 * widening integers and floats.
 */
#include "core/export/SorgenteEsportazioneMemTable.h"

#include "core/common/MemTable.h"

namespace qg {

namespace {

// Maps a field's declared type to an export kind, an SQL type name and a default width. Any type
// without a case is text. With a positive size it becomes Testo as VARCHAR(size) with width size,
// so size 40 gives VARCHAR(40) and width 40. Otherwise it becomes Memo as BLOB SUB_TYPE 1 with
// width 10.
CampoEsportazione campoDi(const MemTable::Field& f) {
    using T = TipoCampoEsportazione;
    CampoEsportazione c;
    c.nome = f.name;
    c.dimensione = f.size;
    switch (f.type.id()) {
        case QMetaType::Short:
            c.tipo = T::SmallInt;
            c.tipoSql = QStringLiteral("SMALLINT");
            c.larghezza = 6;
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
            c.tipo = T::Integer;
            c.tipoSql = QStringLiteral("INTEGER");
            c.larghezza = 11;
            break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            c.tipo = T::LargeInt;
            c.tipoSql = QStringLiteral("BIGINT");
            c.larghezza = 18;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            c.tipo = T::Float;
            c.tipoSql = QStringLiteral("DOUBLE PRECISION");
            c.larghezza = 18;
            break;
        case QMetaType::QDate:
            c.tipo = T::Data;
            c.tipoSql = QStringLiteral("DATE");
            c.larghezza = 10;
            break;
        case QMetaType::QTime:
            c.tipo = T::Ora;
            c.tipoSql = QStringLiteral("TIME");
            c.larghezza = 8;
            break;
        case QMetaType::QDateTime:
            c.tipo = T::DataOra;
            c.tipoSql = QStringLiteral("TIMESTAMP");
            c.larghezza = 19;
            break;
        case QMetaType::Bool:
            c.tipo = T::Booleano;
            c.tipoSql = QStringLiteral("BOOLEAN");
            c.larghezza = 5;
            break;
        case QMetaType::QByteArray:
            c.tipo = T::Blob;
            c.tipoSql = QStringLiteral("BLOB SUB_TYPE 0");
            c.larghezza = 10;
            break;
        default:
            c.tipo = f.size > 0 ? T::Testo : T::Memo;
            c.tipoSql = f.size > 0 ? QStringLiteral("VARCHAR(%1)").arg(f.size)
                                   : QStringLiteral("BLOB SUB_TYPE 1");
            c.larghezza = f.size > 0 ? f.size : 10;
            break;
    }
    return c;
}

}  // namespace

SorgenteEsportazioneMemTable::SorgenteEsportazioneMemTable(const MemTable& tabella)
    : tabella_(tabella) {
    for (int i = 0; i < tabella_.fieldCount(); ++i) campi_ << campoDi(tabella_.field(i));
}

// Names are compared without regard to case. Every matching entry is applied in turn, so when
// aspetto names a field twice, the later entry wins.
void SorgenteEsportazioneMemTable::setAspetto(const QList<CampoEsportazione>& aspetto) {
    for (CampoEsportazione& c : campi_) {
        for (const CampoEsportazione& a : aspetto) {
            if (a.nome.compare(c.nome, Qt::CaseInsensitive) != 0) continue;
            c.etichetta = a.etichetta;
            // A width that is not positive keeps the one campoDi chose from the type.
            if (a.larghezza > 0) c.larghezza = a.larghezza;
            c.visibile = a.visibile;
            c.cifre = a.cifre;
            c.obbligatorio = a.obbligatorio;
        }
    }
}

qint64 SorgenteEsportazioneMemTable::conta() { return tabella_.rowCount(); }

bool SorgenteEsportazioneMemTable::primo() {
    // Rewinds to the first row. It returns false on an empty table, and valore() then gives null.
    riga_ = 0;
    return tabella_.rowCount() > 0;
}

// Moving past the last row leaves riga_ out of range, so valore() returns null from then on.
bool SorgenteEsportazioneMemTable::prossimo() { return ++riga_ < tabella_.rowCount(); }

QVariant SorgenteEsportazioneMemTable::valore(int campo) const {
    if (riga_ < 0 || riga_ >= tabella_.rowCount()) return {};
    const QVariant v = tabella_.value(riga_, campo);
    if (v.isNull()) return {};
    // Every integer type comes back as qint64 and Float as double, so callers see one integer kind
    // and one floating kind.
    switch (v.typeId()) {
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return v.toLongLong();
        case QMetaType::Float:
            return v.toDouble();
        default:
            return v;
    }
}

}  // namespace qg
