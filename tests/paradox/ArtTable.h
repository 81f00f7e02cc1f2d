#pragma once
// ART, the articles table of the layer's tests: CODICE A10 key, a description
// with quotes and brackets, money, logical, BCD, date, time, timestamp and a
// memo, with an index on DESCR and one on DATAINS, DESCR.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "paradox/ParadoxTable.h"

namespace pxtest {

inline const std::vector<px::FieldDef>& artFields() {
    static const std::vector<px::FieldDef> fields = {
        {"CODICE", px::FieldType::Alpha, 10},    {"DESCR", px::FieldType::Alpha, 30},
        {"PREZZO", px::FieldType::Currency, 0},  {"ATTIVO", px::FieldType::Logical, 0},
        {"QTA", px::FieldType::Bcd, 2},          {"DATAINS", px::FieldType::Date, 0},
        {"ORAINS", px::FieldType::Time, 0},      {"AGGIORNATO", px::FieldType::Timestamp, 0},
        {"NOTE", px::FieldType::Memo, 10},
    };
    return fields;
}

inline const std::vector<px::IndexInfo>& artIndexes() {
    static const std::vector<px::IndexInfo> indexes = {
        {"DESCR", {"DESCR"}, {}, {}},
        {"PerData", {"DATAINS", "DESCR"}, {}, {}},
    };
    return indexes;
}

using Row = std::vector<std::string>;  // texts in field order, as the layer gives them back

// The rows in the order they are appended: three with awkward texts and
// memos, then `generated` more in reverse key order.
inline std::vector<Row> artRows(int generated) {
    std::vector<Row> rows = {
        {"B002", "Vite 'testa' [M4]", "12.5", "True", "3.25", "2024-02-29", "08:30:00",
         "2024-03-01 09:15:30", "nota lunga: " + std::string(300, 'n') + " fine"},
        {"A001", "Dado \"autobloccante\"", "0.35", "False", "-1.50", "1999-12-31", "23:59:59",
         "1999-12-31 23:59:59", "breve"},
        {"C010", "Rondella ]piana[ è", "1000", "True", "0.00", "1899-01-01", "00:00:00",
         "2000-01-01 00:00:00", std::string(5000, 'x') + " però"},
    };
    for (int i = generated - 1; i >= 0; --i) {
        char code[16], descr[40], date[16], qta[16];
        std::snprintf(code, sizeof code, "G%05d", i);
        std::snprintf(descr, sizeof descr, "articolo %05d", (i * 7919) % generated);
        std::snprintf(date, sizeof date, "2023-%02d-%02d", 1 + i % 12, 1 + i % 28);
        std::snprintf(qta, sizeof qta, "%d.%02d", i / 100, i % 100);
        rows.push_back({code, descr, std::to_string(i), i % 2 ? "True" : "False", qta, date,
                        "12:00:00", std::string(date) + " 12:00:00",
                        i % 700 == 0 ? std::string(3000, 'm') : ""});
    }
    return rows;
}

// The same rows in key order.
inline std::vector<Row> inKeyOrder(std::vector<Row> rows) {
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a[0] < b[0]; });
    return rows;
}

inline void makeArt(const std::string& folder, const std::vector<Row>& rows,
                    const std::string& name = "ART.DB") {
    px::ParadoxTable t;
    t.create(folder, name, artFields(), 1, artIndexes());
    for (const auto& row : rows) t.append(row);
    t.close();
}

// Every row of a table in physical order, as texts.
inline std::vector<Row> tableRows(px::ParadoxTable& t) {
    std::vector<Row> rows;
    for (t.first(); !t.eof(); t.next()) {
        Row row;
        for (int i = 0; i < t.fieldCount(); ++i) row.push_back(t.fieldAsString(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace pxtest
