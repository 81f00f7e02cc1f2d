/*
 * Reads an in-memory table for the grid: field names and Qt meta types give the columns and their
 * genres, and each value goes through Formats. The open flag lives in the source rather than the
 * table, so a closed source reports zero fields and rows while the table keeps its data.
 */
#include "core/grid/GridSorgenteMemTable.h"

#include <algorithm>

#include "core/common/Formats.h"
#include "core/common/MemTable.h"

namespace qg {

int GridSorgenteMemTable::campi() const { return aperta_ ? t_->fieldCount() : 0; }
QString GridSorgenteMemTable::nomeCampo(int campo) const { return t_->field(campo).name; }

GridSorgente::Genere GridSorgenteMemTable::genere(int campo) const {
    switch (t_->field(campo).type.id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Double:
        case QMetaType::Float:
            return Genere::Numero;
        case QMetaType::QDate:
            return Genere::Data;
        case QMetaType::QDateTime:
            return Genere::DataOra;
        case QMetaType::QString:
            return Genere::Testo;
        case QMetaType::QByteArray:
            return Genere::Blob;
        default:
            return Genere::Altro;
    }
}

int GridSorgenteMemTable::larghezzaPredefinita(int campo) const {
    const auto& f = t_->field(campo);
    // A field with no declared size counts as 12 characters: an unsized field named QTY gives
    // max(12, 3) = 12, so 12*7+8 = 92.
    const int car = std::clamp(std::max<int>(f.size ? f.size : 12, int(f.name.size())), 4, 40);
    return car * 7 + 8;
}

int GridSorgenteMemTable::righe() const { return aperta_ ? t_->rowCount() : 0; }

QVariant GridSorgenteMemTable::valore(int riga, int campo) const {
    const QVariant v = t_->value(riga, campo);
    // NULL stays an invalid QVariant, as in the dataset source, so it is not shown as empty text.
    if (v.isNull()) return {};
    return Formats::formatValue(v);
}

}  // namespace qg
