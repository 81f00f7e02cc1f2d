/*
 * Tests an in-memory table whose fields have a name, a type and an optional size. Each value
 * written is converted to its field's type, and field names match regardless of case. Rows are
 * searched with locate on one or more fields and ordered by a stable sort on several fields. Each
 * test builds its own table, through people() or by hand, so no state is shared between tests.
 */
#include "core/common/MemTable.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDate>

using namespace qg;

namespace {

// Four rows whose codes are out of order (3, 1, 2, 4). Row 2 has a null birth date, rows 0 and 3
// share Saldo 10.5, and "Rossi" and "rossi" differ only by case, so locate and sort have to deal
// with ties, a null and case.
MemTable people() {
    MemTable t;
    t.addField("Codice", QMetaType::fromType<int>());
    t.addField("Nome", QMetaType::fromType<QString>(), 30);
    t.addField("Nascita", QMetaType::fromType<QDate>());
    t.addField("Saldo", QMetaType::fromType<double>());
    t.appendRow({3, "bianchi", QDate(1980, 5, 1), 10.5});
    t.appendRow({1, "Rossi", QDate(1975, 1, 2), -3.0});
    t.appendRow({2, "rossi", QVariant(), 7.0});
    t.appendRow({4, "Verdi", QDate(1990, 12, 31), 10.5});
    return t;
}

TEST(MemTable, ValuesTakeTheFieldType) {
    MemTable t = people();
    // "NOME" is refused because it differs from "Nome" only by case; fieldIndex("saldo") finds
    // index 3 the same way.
    EXPECT_FALSE(t.addField("NOME", QMetaType::fromType<QString>()));
    EXPECT_EQ(t.fieldIndex("saldo"), 3);
    EXPECT_TRUE(t.setValue(0, "codice", QString("42")));
    EXPECT_EQ(t.value(0, "Codice").metaType(), QMetaType::fromType<int>());
    EXPECT_EQ(t.value(0, "Codice").toInt(), 42);
    // A string that can't become an int is refused and leaves the earlier 42 in place.
    EXPECT_FALSE(t.setValue(0, "Codice", QString("abc")));
    EXPECT_EQ(t.value(0, "Codice").toInt(), 42);
    EXPECT_TRUE(t.value(2, "Nascita").isNull());
    EXPECT_EQ(t.value(2, "Nascita").metaType(), QMetaType::fromType<QDate>());
    EXPECT_TRUE(t.setValue(1, "Saldo", QVariant()));
    EXPECT_TRUE(t.value(1, "Saldo").isNull());
    // A row past the end or an unknown field fails; neither one grows the table.
    EXPECT_FALSE(t.setValue(9, "Saldo", 1.0));
    EXPECT_FALSE(t.setValue(0, "Manca", 1.0));

    // A field added later is null in the existing rows.
    t.addField("Note", QMetaType::fromType<QString>());
    EXPECT_TRUE(t.value(3, "Note").isNull());
    EXPECT_EQ(t.row(3).size(), 5);
}

TEST(MemTable, LocateOnSeveralFields) {
    const MemTable t = people();
    // locate returns the first matching row. An exact match finds "rossi" at row 2, while
    // case-insensitive matching finds "Rossi" at row 1 first; with from=2 the scan starts at row
    // 2.
    EXPECT_EQ(t.locate({"Nome"}, {"rossi"}), 2);
    EXPECT_EQ(t.locate({"Nome"}, {"ROSSI"}, /*caseInsensitive=*/true), 1);
    EXPECT_EQ(t.locate({"Nome"}, {"ROSSI"}, true, false, /*from=*/2), 2);
    // Both fields must match after conversion: "4" equals Codice 4, so row 3 (10.5, 4) qualifies
    // and row 0 (10.5, 3) does not.
    EXPECT_EQ(t.locate({"Saldo", "Codice"}, {10.5, "4"}), 3);
    // With partialKey the key only has to be a prefix, so "ver" finds "Verdi".
    EXPECT_EQ(t.locate({"Nome"}, {"ver"}, true, /*partialKey=*/true), 3);
    // A null key matches the null date of row 2. An unknown field gives -1, the same as no match.
    EXPECT_EQ(t.locate({"Nascita"}, {QVariant()}), 2);
    EXPECT_EQ(t.locate({"Nome"}, {"Neri"}), -1);
    EXPECT_EQ(t.locate({"Manca"}, {"x"}), -1);
}

TEST(MemTable, SortsBySeveralFieldsStably) {
    MemTable t = people();
    // Saldo sorts descending (true) and Codice ascending breaks ties: 10.5 gives codes 3 then 4,
    // then 7.0 gives 2, then -3.0 gives 1.
    t.sort({{"Saldo", true}, {"Codice", false}});
    QList<int> codes;
    for (int r = 0; r < t.rowCount(); ++r) codes << t.value(r, "Codice").toInt();
    EXPECT_EQ(codes, (QList<int>{3, 4, 2, 1}));

    // In an ascending date sort the null date of code 2 comes before every real date, and 1990
    // (code 4) comes last.
    t.sort({{"Nascita", false}});  // null first
    EXPECT_EQ(t.value(0, "Codice").toInt(), 2);
    EXPECT_EQ(t.value(3, "Codice").toInt(), 4);

    // Equal names ignoring case keep their order.
    t.sort({{"Codice", false}});
    // The sort by code has just put Rossi (1) before rossi (2); because the sort is stable, the
    // case-insensitive sort by name keeps that order.
    t.sort({{"Nome", false}}, /*caseInsensitive=*/true);
    QStringList names;
    for (int r = 0; r < t.rowCount(); ++r) names << t.value(r, "Nome").toString();
    EXPECT_EQ(names, (QStringList{"bianchi", "Rossi", "rossi", "Verdi"}));
}

TEST(MemTable, ManyRows) {
    MemTable t;
    t.addField("K", QMetaType::fromType<qlonglong>());
    t.addField("T", QMetaType::fromType<QString>());
    const int n = 100000;
    // 7919 shares no factor with 100000, so the K values are each number from 0 to 99999 exactly
    // once, and T cycles through "0" to "9".
    for (int i = 0; i < n; ++i) t.appendRow({qlonglong((i * 7919) % n), QString::number(i % 10)});
    // T ascending, then K descending; the loop checks every adjacent pair against that order,
    // reading the columns by index (1 is T, 0 is K).
    t.sort({{"T", false}, {"K", true}});
    for (int r = 1; r < n; ++r) {
        const QString ta = t.value(r - 1, 1).toString(), tb = t.value(r, 1).toString();
        ASSERT_TRUE(ta < tb ||
                    (ta == tb && t.value(r - 1, 0).toLongLong() > t.value(r, 0).toLongLong()))
            << r;
    }
    // Every K value is present once, so locate finds 12345 and reading K back gives the same
    // value.
    EXPECT_EQ(t.value(t.locate({"K"}, {qlonglong(12345)}), "K").toLongLong(), 12345);
}

}  // namespace
