/*
 * Keeps rows as QVariant lists parallel to the field list, with every cell either a value of its
 * field's type or a null of that type. Each write goes through converted, so a cell never holds a
 * different type. compareCells orders two cells by a type family, with nulls first, and is shared
 * by locate for equality and by sort for ordering. Field lookups by name ignore case and give the
 * index used to address cells.
 */
#include "core/common/MemTable.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <numeric>

namespace qg {

namespace {

// Groups field types that compare the same way, so each pair of cells takes one comparison path.
enum class Family { Integer, Unsigned, Real, Text, Date, Time, DateTime, Bool, Other };

// Signed types are compared as long long and unsigned ones as unsigned long long, so Short and
// LongLong fields order alike.
Family familyOf(QMetaType type) {
    switch (type.id()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::SChar:
            return Family::Integer;
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UChar:
            return Family::Unsigned;
        case QMetaType::Double:
        case QMetaType::Float:
            return Family::Real;
        case QMetaType::QString:
            return Family::Text;
        case QMetaType::QDate:
            return Family::Date;
        case QMetaType::QTime:
            return Family::Time;
        case QMetaType::QDateTime:
            return Family::DateTime;
        case QMetaType::Bool:
            return Family::Bool;
        default:
            return Family::Other;
    }
}

template <typename T>
int order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Both values hold the field's type (or are null).
int compareCells(Family family, const QVariant& a, const QVariant& b, Qt::CaseSensitivity cs) {
    // A null orders before any value and two nulls are equal, which puts nulls first in an
    // ascending sort.
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    switch (family) {
        case Family::Integer:
            return order(a.toLongLong(), b.toLongLong());
        case Family::Unsigned:
            return order(a.toULongLong(), b.toULongLong());
        case Family::Real:
            return order(a.toDouble(), b.toDouble());
        case Family::Text: {
            const int c = QString::compare(*static_cast<const QString*>(a.constData()),
                                           *static_cast<const QString*>(b.constData()), cs);
            // Normalised to -1, 0 or 1, since QString::compare may return any magnitude.
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case Family::Date:
            return order(a.toDate(), b.toDate());
        case Family::Time:
            return order(a.toTime(), b.toTime());
        case Family::DateTime:
            return order(a.toDateTime(), b.toDateTime());
        case Family::Bool:
            return order(a.toBool(), b.toBool());
        case Family::Other: {
            // Types QVariant cannot order are treated as equal.
            const QPartialOrdering o = QVariant::compare(a, b);
            if (o == QPartialOrdering::Less) return -1;
            if (o == QPartialOrdering::Greater) return 1;
            return 0;
        }
    }
    return 0;
}

}  // namespace

bool MemTable::addField(const QString& name, QMetaType type, int size) {
    if (fieldIndex(name) >= 0) return false;
    fields_.push_back({name, type, size});
    // Existing rows get a typed null in the new column, so every row keeps one cell per field.
    for (QVariantList& r : rows_) r.append(QVariant(type));
    return true;
}

int MemTable::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QStringList MemTable::fieldNames() const {
    QStringList out;
    for (const Field& f : fields_) out << f.name;
    return out;
}

int MemTable::appendRow() {
    insertRow(rowCount());
    return rowCount() - 1;
}

int MemTable::appendRow(const QVariantList& values) {
    const int r = appendRow();
    // Values past the last field are ignored, and a value that fails conversion leaves its cell
    // null, since setValue's result is not checked.
    for (int f = 0; f < std::min(fieldCount(), int(values.size())); ++f) setValue(r, f, values[f]);
    return r;
}

void MemTable::insertRow(int at) {
    QVariantList r;
    r.reserve(fieldCount());
    for (const Field& f : fields_) r.append(QVariant(f.type));
    // The position is clamped: -5 inserts first and any index past the end appends.
    rows_.insert(rows_.begin() + std::clamp(at, 0, rowCount()), std::move(r));
}

void MemTable::removeRow(int row) {
    if (row >= 0 && row < rowCount()) rows_.erase(rows_.begin() + row);
}

void MemTable::clearRows() { rows_.clear(); }

void MemTable::clear() {
    rows_.clear();
    fields_.clear();
}

QVariant MemTable::value(int row, int field) const {
    // Out of range gives an invalid QVariant, not a typed null.
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount()) return {};
    return rows_[size_t(row)][field];
}

QVariant MemTable::value(int row, const QString& field) const {
    // An unknown name gives index -1 and so an invalid QVariant.
    return value(row, fieldIndex(field));
}

// Callers must pass a valid field index, since it is not checked here. A null becomes the field's
// typed null; "42" for an Int field becomes 42, while "abc" fails and sets ok false.
QVariant MemTable::converted(int field, const QVariant& value, bool* ok) const {
    const QMetaType type = fields_[size_t(field)].type;
    *ok = true;
    if (value.isNull()) return QVariant(type);
    if (value.metaType() == type) return value;
    QVariant v = value;
    if (!v.convert(type)) *ok = false;
    return v;
}

bool MemTable::setValue(int row, int field, const QVariant& value) {
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount()) return false;
    bool ok = false;
    QVariant v = converted(field, value, &ok);
    if (!ok) return false;
    // The cell changes only after a successful conversion.
    rows_[size_t(row)][field] = std::move(v);
    return true;
}

bool MemTable::setValue(int row, const QString& field, const QVariant& value) {
    return setValue(row, fieldIndex(field), value);
}

QVariantList MemTable::row(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return rows_[size_t(row)];
}

int MemTable::locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive,
                     bool partialKey, int from) const {
    struct Key {
        int field;
        Family family;
        QVariant value;
    };
    std::vector<Key> keys;
    // Keys are checked before any row is scanned: an unknown field or a value that cannot take the
    // field's type gives -1. A field with no matching value is searched for as null.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const int f = fieldIndex(fields[i]);
        if (f < 0) return -1;
        bool ok = false;
        QVariant v = converted(f, i < values.size() ? values[i] : QVariant(), &ok);
        if (!ok) return -1;
        keys.push_back({f, familyOf(fields_[size_t(f)].type), std::move(v)});
    }
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // A negative start is treated as 0.
    for (int r = std::max(from, 0); r < rowCount(); ++r) {
        const QVariantList& cells = rows_[size_t(r)];
        bool all = true;
        for (const Key& k : keys) {
            const QVariant& cell = cells[k.field];
            if (k.value.isNull() || cell.isNull()) {
                all = k.value.isNull() && cell.isNull();
            } else if (k.family == Family::Text && partialKey) {
                all = static_cast<const QString*>(cell.constData())
                          ->startsWith(*static_cast<const QString*>(k.value.constData()), cs);
            } else {
                all = compareCells(k.family, cell, k.value, cs) == 0;
            }
            if (!all) break;
        }
        if (all) return r;
    }
    return -1;
}

// Unknown fields are skipped, and with no usable key the rows stay as they are. Row indexes are
// sorted and the rows moved once, and stable_sort keeps equal rows in their order.
void MemTable::sort(const QList<SortKey>& keys, bool caseInsensitive) {
    struct Key {
        int field;
        Family family;
        int sign;
    };
    std::vector<Key> order;
    for (const SortKey& k : keys) {
        const int f = fieldIndex(k.field);
        if (f >= 0) order.push_back({f, familyOf(fields_[size_t(f)].type), k.descending ? -1 : 1});
    }
    if (order.empty()) return;
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    std::vector<int> index(rows_.size());
    std::iota(index.begin(), index.end(), 0);
    std::stable_sort(index.begin(), index.end(), [&](int a, int b) {
        const QVariantList& ra = rows_[size_t(a)];
        const QVariantList& rb = rows_[size_t(b)];
        for (const Key& k : order) {
            const int c = compareCells(k.family, ra[k.field], rb[k.field], cs);
            // A descending key flips the sign, so its nulls come last.
            if (c != 0) return c * k.sign < 0;
        }
        return false;
    });
    std::vector<QVariantList> sorted;
    sorted.reserve(rows_.size());
    // Each index appears once, so every row is moved exactly once.
    for (int i : index) sorted.push_back(std::move(rows_[size_t(i)]));
    rows_ = std::move(sorted);
}

}  // namespace qg
