/*
 * Builds a dataset over one table. open() settles the sort order, either from an explicit field
 * list or from an index's segments, and runs SELECT * with that ORDER BY. It then reads the
 * primary key and builds the UPDATE, INSERT and DELETE texts used to write rows back. Names go
 * through catalogueName so unquoted identifiers match the upper-case catalogue, and quoted() emits
 * them as quoted identifiers. Each setter closes the dataset, so the next open() rebuilds the
 * order, key and texts.
 */
#include "fb/Table.h"

#include "fb/ClientApi.h"

#include <cctype>

#include "fb/Error.h"
#include "fb/Statement.h"

namespace fb {

namespace {

// True for a letter followed by letters, digits, _ or $. Only such names are folded to upper case,
// so "codice" becomes CODICE while "my col" stays as written.
bool isPlainName(const std::string& s) {
    if (s.empty() || !std::isalpha((unsigned char)s[0])) return false;
    for (char c : s)
        if (!std::isalnum((unsigned char)c) && c != '_' && c != '$') return false;
    return true;
}

// A name as the catalogue holds it: an unquoted identifier is upper case.
std::string catalogueName(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    // A name in double quotes keeps its case: "\"Codice\"" gives Codice.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    if (isPlainName(s))
        for (auto& c : s) c = char(std::toupper((unsigned char)c));
    return s;
}

// Each embedded quote is doubled: a"b becomes "a""b".
std::string quoted(const std::string& name) {
    std::string q = "\"";
    for (char c : name) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

// A parameter can stand for a column only when the column's name is made of
// identifier characters: the dataset matches parameters to fields by name.
bool paramable(const std::string& name) {
    for (char c : name)
        if (!std::isalnum((unsigned char)c) && c != '_' && c != '$') return false;
    // An empty name cannot be a parameter.
    return !name.empty();
}

}  // namespace

Table::Table(Database& db, Transaction& tr) : Dataset(db, tr) {}

Table::Table(Database& db) : Dataset(db) {}

void Table::setTableName(std::string name) {
    close();
    table_ = std::move(name);
}

void Table::setIndexName(std::string name) {
    close();
    indexName_ = std::move(name);
}

void Table::setIndexFieldNames(std::string names) {
    close();
    indexFields_ = std::move(names);
}

// An explicit field list takes precedence over an index name. "codice; nome;" gives CODICE, NOME,
// and empty pieces between or after semicolons are skipped.
void Table::readOrder() {
    order_.clear();
    descending_ = false;
    if (!indexFields_.empty()) {
        size_t start = 0;
        while (start <= indexFields_.size()) {
            size_t semi = indexFields_.find(';', start);
            std::string f = catalogueName(indexFields_.substr(
                start, semi == std::string::npos ? std::string::npos : semi - start));
            if (!f.empty()) order_.push_back(f);
            if (semi == std::string::npos) break;
            start = semi + 1;
        }
        return;
    }
    if (indexName_.empty()) return;
    Statement st(database(), transaction());
    st.setSql(
        "SELECT TRIM(S.RDB$FIELD_NAME), COALESCE(I.RDB$INDEX_TYPE, 0)\n"
        "FROM RDB$INDICES I\n"
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME\n"
        "WHERE I.RDB$INDEX_NAME = :I\n"
        "ORDER BY S.RDB$FIELD_POSITION");
    st.param("I").setString(catalogueName(indexName_));
    for (st.execute(); !st.eof(); st.next()) {
        order_.push_back(st.field(0).asString());
        // Every row sets the flag from the same index. A type of 1 marks the whole index
        // descending, so open() adds DESC to each ORDER BY column.
        descending_ = st.field(1).asInt64() == 1;
    }
    // No segments means no index has that name.
    if (order_.empty()) throw Error("Indice inesistente: " + indexName_);
}

void Table::readKey() {
    key_.clear();
    Statement st(database(), transaction());
    st.setSql(
        "SELECT TRIM(S.RDB$FIELD_NAME)\n"
        "FROM RDB$RELATION_CONSTRAINTS C\n"
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME\n"
        "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'\n"
        "ORDER BY S.RDB$FIELD_POSITION");
    st.param("T").setString(catalogueName(table_));
    // With no primary key, key_ stays empty and buildUpdateSql matches rows by their columns
    // instead.
    for (st.execute(); !st.eof(); st.next()) key_.push_back(st.field(0).asString());
}

void Table::open() {
    if (table_.empty()) throw Error("Nome della tabella mancante");
    readOrder();
    std::string sql = "SELECT * FROM " + quoted(catalogueName(table_));
    if (!order_.empty()) {
        sql += "\nORDER BY ";
        for (size_t i = 0; i < order_.size(); ++i) {
            if (i) sql += ", ";
            sql += quoted(order_[i]);
            if (descending_) sql += " DESC";
        }
    }
    setSql(sql);
    Dataset::open();
    // The key and the write texts come after Dataset::open() because they need the field
    // definitions and fieldIndex() of the opened result.
    readKey();
    buildUpdateSql();
}

void Table::buildUpdateSql() {
    const std::string table = quoted(catalogueName(table_));
    std::vector<const FieldDef*> writable;
    for (const FieldDef& f : fieldDefs())
        if (!f.computed && paramable(f.name)) writable.push_back(&f);

    // The row is found by its key, or by all its columns (blobs left out).
    std::vector<std::string> where;
    bool byKey = !key_.empty();
    if (byKey) {
        for (const auto& k : key_) {
            // If any key column is missing from the result or cannot be a parameter, the whole key
            // is dropped.
            if (!paramable(k) || fieldIndex(k) < 0) {
                byKey = false;
                break;
            }
            where.push_back(quoted(k) + "=:OLD_" + k);
        }
    }
    if (!byKey) {
        where.clear();
        // This fallback uses IS NOT DISTINCT FROM so that a NULL in the old row matches a stored
        // NULL. Blobs are left out, and the origin column name is used when one is known.
        for (const FieldDef* f : writable)
            if (!f->isBlob())
                where.push_back(quoted(f->field.empty() ? f->name : f->field) +
                                " IS NOT DISTINCT FROM :OLD_" + f->name);
    }
    std::string cond = "WHERE (";
    for (size_t i = 0; i < where.size(); ++i) cond += (i ? " AND " : "") + where[i];
    cond += ")";

    UpdateSql& u = updateSql();
    u = UpdateSql{};
    // The texts are reset before this check, so a table that cannot be written keeps empty texts.
    if (writable.empty() || where.empty()) return;  // nothing can be written: read-only

    // For columns A and B this builds UPDATE "T", SET, "A"=:A,, "B"=:B, then the WHERE line.
    u.modify = {"UPDATE " + table, "SET"};
    for (size_t i = 0; i < writable.size(); ++i)
        u.modify.push_back(quoted(writable[i]->field.empty() ? writable[i]->name : writable[i]->field) +
                           "=:" + writable[i]->name + (i + 1 < writable.size() ? "," : ""));
    u.modify.push_back(cond);

    u.insert = {"INSERT INTO " + table, "("};
    for (size_t i = 0; i < writable.size(); ++i)
        u.insert.push_back(quoted(writable[i]->field.empty() ? writable[i]->name : writable[i]->field) +
                           (i + 1 < writable.size() ? "," : ""));
    u.insert.insert(u.insert.end(), {")", "VALUES", "("});
    for (size_t i = 0; i < writable.size(); ++i)
        u.insert.push_back(":" + writable[i]->name + (i + 1 < writable.size() ? "," : ""));
    u.insert.push_back(")");

    u.remove = {"DELETE FROM " + table, cond};
    // Without a key, duplicate rows can match the same values, so ROWS 1 limits the change to one
    // of them.
    if (!byKey) {
        u.modify.push_back("ROWS 1");
        u.remove.push_back("ROWS 1");
    }
}

}  // namespace fb
