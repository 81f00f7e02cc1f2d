/*
 * Presents a query result to a Qt view by wrapping the engine's result in a grid source that
 * imposta chooses: a memory-table source when the engine holds a local result, a dataset source
 * when its dataset is active. righe_ counts the rows the view has been told about, while the
 * source may already hold more; canFetchMore and fetchMore widen righe_ one block at a time, and
 * contaRecord reads and shows everything. The first read error is kept in errore_, stops any
 * further reading and is reported through letturaFallita. Digit-grouping types are stored in the
 * engine's grouping codes rather than in the model.
 */
#include "ui/query/RisultatoModel.h"

#include <algorithm>

#include "core/common/Formats.h"
#include "core/session/CampoSQL.h"
#include "core/session/DbUtils.h"
#include "core/grid/GridSorgenteDataset.h"
#include "core/grid/GridSorgenteMemTable.h"
#include "core/query/CodiciRaggruppamento.h"
#include "core/query/MotoreQuery.h"
#include "fb/Dataset.h"
#include "fb/Error.h"

namespace qg {

namespace {
// Rows per step: the first screen read by imposta and each later fetchMore both aim at this many
// more rows.
constexpr int kBlocco = 100;
}

RisultatoModel::RisultatoModel(QObject* parent) : QAbstractTableModel(parent) {}
RisultatoModel::~RisultatoModel() = default;

void RisultatoModel::imposta(MotoreQuery* motore) {
    // The reset spans the whole change because the source, the column count and the rows are all
    // replaced.
    beginResetModel();
    motore_ = motore;
    sorgente_.reset();
    righe_ = 0;
    if (motore_) {
        // A local result wins over the dataset; with neither, sorgente_ stays null and the model
        // has no rows and no columns. sorgente_ is set only while motore_ is set, which lets the
        // field queries below dereference motore_ once sorgente_ is checked.
        if (motore_->risultatoLocale())
            sorgente_ = std::make_unique<GridSorgenteMemTable>(
                const_cast<MemTable&>(motore_->tabellaLocale()));
        else if (motore_->risultato().active())
            sorgente_ = std::make_unique<GridSorgenteDataset>(motore_->risultato());
    }
    // Cleared before the first read, because leggi refuses to read while an earlier result's error
    // is still kept.
    errore_.clear();
    if (sorgente_) {
        // The first screen is read at once.
        if (sorgente_->righe() < kBlocco && sorgente_->altreRighe())
            leggi(kBlocco - sorgente_->righe());
        // Example: the source holds 30 rows and has more, so leggi(70) brings it to 100 and righe_
        // becomes 100; a source already holding 250 still shows only 100, the rest waiting for
        // fetchMore.
        righe_ = std::min(sorgente_->righe(), kBlocco);
    }
    endResetModel();
    // Emitted after endResetModel so receivers see the new result already in place.
    if (!errore_.isEmpty()) emit letturaFallita(errore_);
}

int RisultatoModel::campi() const { return sorgente_ ? sorgente_->campi() : 0; }

QString RisultatoModel::nomeCampo(int campo) const {
    return sorgente_ ? sorgente_->nomeCampo(campo) : QString();
}

bool RisultatoModel::eDecimale(int campo) const {
    if (!sorgente_ || campo < 0 || campo >= campi()) return false;
    // The type comes from the engine's own field description, not from the source, so the local
    // table and the dataset are each checked in their own terms.
    if (motore_->risultatoLocale()) {
        const int id = motore_->tabellaLocale().field(campo).type.id();
        return id == QMetaType::Double || id == QMetaType::Float;
    }
    const fb::FieldDef& f = motore_->risultato().fieldDefs()[size_t(campo)];
    const uint8_t t = TipoCampoDaColonna(f.type);
    return t == TipoCampo::Float || t == TipoCampo::DoublePrecision || t == TipoCampo::Decimal;
}

bool RisultatoModel::eMemo(int campo) const {
    return sorgente_ && campo >= 0 && campo < campi() &&
           sorgente_->genere(campo) == GridSorgente::Genere::Blob;
}

bool RisultatoModel::eNumero(int campo) const {
    return sorgente_ && campo >= 0 && campo < campi() &&
           (sorgente_->genere(campo) == GridSorgente::Genere::Numero || eDecimale(campo));
}

int RisultatoModel::larghezzaCampo(int campo) const {
    if (!sorgente_ || campo < 0 || campo >= campi()) return 0;
    if (motore_->risultatoLocale()) {
        // The local table's text fields have their size; its numbers and dates
        // the width of a formatted value.
        const auto& f = motore_->tabellaLocale().field(campo);
        // A local field without a size is given 12 characters.
        return f.size > 0 ? f.size : 12;
    }
    const fb::FieldDef& f = motore_->risultato().fieldDefs()[size_t(campo)];
    // A dataset column without a display width gives 0.
    return f.displayWidth > 0 ? f.displayWidth : 0;
}

int RisultatoModel::tipoRaggruppamento(int campo) const {
    if (!motore_ || campo < 0 || campo >= campi()) return 0;
    return CodiciRaggruppamento::tipoCifre(motore_->raggruppa().codice(campo));
}

void RisultatoModel::setTipoRaggruppamento(int campo, int tipo) {
    if (!motore_ || campo < 0 || campo >= campi()) return;
    const int codice = motore_->raggruppa().codice(campo);
    // Replaces only the units digit of the stored code and keeps the rest: code 47 with tipo 2
    // becomes 40 + 2 = 42. The shown rows of the column are then redrawn.
    motore_->raggruppa().imposta(campo, codice - codice % 10 + tipo);
    if (righe_ > 0) emit dataChanged(index(0, campo), index(righe_ - 1, campo));
}

bool RisultatoModel::leggi(int quante) {
    // Once an error is kept no read is attempted again; the caller finds the text in errore_.
    if (!errore_.isEmpty()) return false;
    try {
        sorgente_->leggiAltre(quante);
        return true;
    } catch (const fb::Error& e) {
        errore_ = QString::fromStdString(e.what());
        return false;
    }
}

void RisultatoModel::cicla(int campo) {
    // Example: type 2 gives (2 + 1) % 3 = 0.
    setTipoRaggruppamento(campo, (tipoRaggruppamento(campo) + 1) % 3);
}

int RisultatoModel::contaRecord() {
    if (!sorgente_) return 0;
    // After a failure the rows read before it are still announced, and the count returned covers
    // only those rows.
    if (errore_.isEmpty()) {
        try {
            sorgente_->leggiTutte();
        } catch (const fb::Error& e) {
            errore_ = QString::fromStdString(e.what());
            emit letturaFallita(errore_);
        }
    }
    const int tutte = sorgente_->righe();
    if (tutte > righe_) {
        beginInsertRows({}, righe_, tutte - 1);
        righe_ = tutte;
        endInsertRows();
    }
    return tutte;
}

QString RisultatoModel::formatta(double valore, int tipo) {
    if (valore == 0) return {};
    // Type 1 keeps two decimals and any other type none.
    return Formats::formatNumber(valore, tipo == 1 ? 2 : 0, true);
}

double RisultatoModel::numero(int riga, int campo) const {
    // The raw number is read from the engine so grouped formatting works on the value itself, not
    // on the source's text.
    if (motore_->risultatoLocale()) return motore_->tabellaLocale().value(riga, campo).toDouble();
    return motore_->risultato().rowValue(riga, campo).asDouble();
}

QString RisultatoModel::testo(int riga, int campo) const {
    if (!sorgente_) return {};
    const QVariant v = sorgente_->valore(riga, campo);
    const int tipo = tipoRaggruppamento(campo);
    // Grouped formatting needs a non-zero type, a decimal field and a non-null value; anything
    // else is drawn as the source's value converted to text.
    if (tipo != 0 && eDecimale(campo) && !v.isNull()) return formatta(numero(riga, campo), tipo);
    return v.toString();
}

QString RisultatoModel::testoCompleto(int riga, int campo) const {
    if (!sorgente_) return {};
    // Dataset blobs are read directly as UTF-8 bytes; a local result or a value that is not a blob
    // falls back to the source's value.
    if (eMemo(campo) && !motore_->risultatoLocale()) {
        const fb::Value v = motore_->risultato().rowValue(riga, campo);
        if (v.isNull()) return {};
        if (const fb::Blob* b = v.blobIf()) return QString::fromUtf8(b->bytes);
    }
    return sorgente_->valore(riga, campo).toString();
}

int RisultatoModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : righe_; }

int RisultatoModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : campi();
}

QVariant RisultatoModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !sorgente_) return {};
    if (role == Qt::DisplayRole) {
        // The grid shows at most 255 characters of a memo; testoCompleto gives the whole text.
        if (eMemo(index.column())) return testoCompleto(index.row(), index.column()).left(255);
        return testo(index.row(), index.column());
    }
    // Numbers are right-aligned, grouped or not.
    if (role == Qt::TextAlignmentRole && eNumero(index.column()))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant RisultatoModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || !sorgente_)
        return QAbstractTableModel::headerData(section, o, role);
    QString titolo = sorgente_->nomeCampo(section);
    if (!motore_->risultatoLocale()) {
        const fb::FieldDef& f = motore_->risultato().fieldDefs()[size_t(section)];
        // A non-empty display label of the dataset replaces the field name.
        if (!f.displayLabel.empty()) titolo = QString::fromStdString(f.displayLabel);
    }
    // The column is made as wide as its title (TIBLQueryForm), so the title is
    // cut only where the grid caps a column's width.
    return titolo.left(kLarghezzaMassima);
}

bool RisultatoModel::canFetchMore(const QModelIndex& parent) const {
    if (parent.isValid() || !sorgente_) return false;
    // Rows already read but not shown can still be fetched after an error; new rows from the
    // server are asked for only while no error is kept.
    return righe_ < sorgente_->righe() || (errore_.isEmpty() && sorgente_->altreRighe());
}

void RisultatoModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !sorgente_) return;
    bool fallita = false;
    // Reads only what the next block lacks: with righe_ 100 and 130 rows in the source, leggi(70)
    // aims at 200. Rows read before a failure are still inserted, and the signal follows
    // endInsertRows.
    if (sorgente_->righe() < righe_ + kBlocco && errore_.isEmpty() && sorgente_->altreRighe())
        fallita = !leggi(righe_ + kBlocco - sorgente_->righe());
    const int nuove = std::min(sorgente_->righe(), righe_ + kBlocco);
    if (nuove > righe_) {
        beginInsertRows({}, righe_, nuove - 1);
        righe_ = nuove;
        endInsertRows();
    }
    if (fallita) emit letturaFallita(errore_);
}

}  // namespace qg
