/*
 * Exposes EditorTabella's dataset as a Qt table model. colonne_ maps each grid column to a dataset
 * field index, and righe_ counts the rows the view has been told about. ricarica resets both and
 * fetches a first block; the view then pulls more blocks through canFetchMore and fetchMore.
 * setData hands edited text to the editor's modificaCampo.
 */
#include "ui/editor/ModelloEditor.h"

#include "core/editor/EditorTabella.h"
#include "core/editor/ValoreDigitato.h"
#include "fb/Dataset.h"
#include "fb/Error.h"

namespace qg {

namespace {
// Rows fetched per step: up to 200 at first, then up to righe_ + 200 on each fetchMore.
constexpr int kBlocco = 200;
}

ModelloEditor::ModelloEditor(EditorTabella& editor, QObject* parent)
    : QAbstractTableModel(parent), editor_(&editor) {}

void ModelloEditor::ricarica() {
    beginResetModel();
    colonne_.clear();
    righe_ = 0;
    if (editor_->haTabella()) {
        colonne_ = editor_->colonneVisibili();
        try {
            // A fetch error is swallowed, and the model shows as many rows as the dataset holds.
            editor_->dataset().fetchTo(kBlocco);
        } catch (const fb::Error&) {
        }
        righe_ = editor_->dataset().recordCount();
    }
    endResetModel();
}

int ModelloEditor::campo(int colonna) const {
    // Returns -1 for a column outside colonne_, and every caller treats that as no field.
    return colonna >= 0 && colonna < int(colonne_.size()) ? colonne_[size_t(colonna)] : -1;
}

int ModelloEditor::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : righe_; }

int ModelloEditor::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(colonne_.size());
}

QVariant ModelloEditor::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole && index.isValid() && editor_->haTabella()) {
        // Numbers to the right, as every grid of the system shows them.
        const int c = campo(index.column());
        if (c >= 0 && editor_->dataset().fieldDefs()[size_t(c)].type.isNumeric())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    if (!editor_->haTabella()) return {};
    fb::Dataset& ds = editor_->dataset();
    const int c = campo(index.column());
    if (c < 0 || index.row() >= ds.recordCount()) return {};
    const fb::FieldDef& f = ds.fieldDefs()[size_t(c)];
    try {
        if (f.type.isBlob()) {
            // Blobs show only a placeholder, in lower case when null and upper case otherwise. For
            // editing they give an empty string.
            if (ds.rowIsNull(index.row(), c)) return role == Qt::DisplayRole ? QStringLiteral("(memo)") : QString();
            return role == Qt::DisplayRole ? QStringLiteral("(MEMO)") : QString();
        }
        return ValoreDigitato::testo(ds.rowValue(index.row(), c));
    } catch (const fb::Error&) {
        return {};
    }
}

QVariant ModelloEditor::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headers number the rows from 1.
    if (orientation == Qt::Vertical) return section + 1;
    const int c = campo(section);
    if (c < 0) return {};
    return QString::fromStdString(editor_->dataset().fieldDefs()[size_t(c)].name);
}

Qt::ItemFlags ModelloEditor::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int c = campo(index.column());
    if (c < 0 || !editor_->haTabella() || !editor_->dataset().canModify()) return f;
    const fb::FieldDef& d = editor_->dataset().fieldDefs()[size_t(c)];
    // Computed and blob fields stay read-only, and nothing is editable while the dataset cannot be
    // modified.
    if (!d.computed && !d.type.isBlob()) f |= Qt::ItemIsEditable;
    return f;
}

bool ModelloEditor::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const int c = campo(index.column());
    if (c < 0) return false;
    // Text equal to what the cell already shows is not written again and counts as a success.
    if (data(index, Qt::EditRole).toString() == value.toString()) return true;
    const bool ok = editor_->modificaCampo(index.row(), c, value.toString());
    // The whole row is refreshed even when the write failed, so a rejected value goes back to what
    // the dataset holds.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return ok;
}

bool ModelloEditor::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && editor_->haTabella() && !editor_->dataset().allFetched();
}

void ModelloEditor::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !editor_->haTabella()) return;
    fb::Dataset& ds = editor_->dataset();
    try {
        // With 200 rows known, for example, this asks for up to 400. A fetch error is swallowed
        // like in ricarica.
        ds.fetchTo(righe_ + kBlocco);
    } catch (const fb::Error&) {
    }
    const int nuove = ds.recordCount();
    // When no rows were added, because the data ended or the fetch failed, the view gets no insert
    // notification.
    if (nuove <= righe_) return;
    beginInsertRows({}, righe_, nuove - 1);
    righe_ = nuove;
    endInsertRows();
}

}  // namespace qg
