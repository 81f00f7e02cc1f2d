#pragma once
// An in-memory table with named, typed fields: rows of QVariant values, each held in
// its field's declared type (or null). Rows are addressed by index; locate and sort
// work on several fields at once and stay fast on a few hundred thousand rows.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace qg {

class MemTable {
public:
    struct Field {
        QString name;
        QMetaType type;
        int size = 0;  // the declared length of a text field; 0 when none
    };
    struct SortKey {
        QString field;
        bool descending = false;
    };

    // Field names are unique ignoring case; false when the name is taken.
    bool addField(const QString& name, QMetaType type, int size = 0);
    int fieldCount() const { return int(fields_.size()); }
    const Field& field(int index) const { return fields_[size_t(index)]; }
    // -1 when there is no such field (names compared ignoring case).
    int fieldIndex(const QString& name) const;
    QStringList fieldNames() const;

    int rowCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    // A row of nulls, or of the given values (missing ones null); its index.
    int appendRow();
    int appendRow(const QVariantList& values);
    void insertRow(int at);
    void removeRow(int row);
    void clearRows();
    // Removes fields and rows.
    void clear();

    // Null values carry the field's type.
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString& field) const;
    // Converts to the field's type; a null value clears. False when the value cannot
    // be converted (the cell is left unchanged) or the field does not exist.
    bool setValue(int row, int field, const QVariant& value);
    bool setValue(int row, const QString& field, const QVariant& value);
    QVariantList row(int row) const;

    // The first row from `from` on whose fields equal the values; -1 when none. Text
    // compares ignoring case on request; with `partialKey` a text field matches when
    // it begins with the value. A null value matches only a null cell.
    int locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive = false,
               bool partialKey = false, int from = 0) const;

    // Stable sort by the keys in order; nulls come before any value. Unknown fields
    // are ignored.
    void sort(const QList<SortKey>& keys, bool caseInsensitive = false);

private:
    QVariant converted(int field, const QVariant& value, bool* ok) const;

    std::vector<Field> fields_;
    std::vector<QVariantList> rows_;
};

}  // namespace qg
