// The chart's work table filled from a result, and the chart data read from it:
// the passes, the position prefix of "Originale", the value order of "Ordina" with
// equal labels summed, NULLs.
#include <gtest/gtest.h>

#include <QDate>

#include "core/common/MemTable.h"
#include "core/grafici/DatiGrafico.h"
#include "core/grafici/SorgenteGraficoMemTable.h"
#include "core/grafici/TabellaGrafico.h"

using namespace qg;

namespace {

// Reads one column of the work table as strings, in row order, so whole columns can be compared at
// once.
QStringList colonna(const MemTable& t, const QString& campo) {
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r) out << t.value(r, campo).toString();
    return out;
}

// The position is zero-padded to the digit count of the record count, with two digits at least.
// For example, 9 of 99 gives "09.", 1 of 100 gives "001.", and 1 of 1 still gives "01.".
TEST(TabellaGrafico, PositionPrefixTakesTheWidthOfTheCount) {
    struct Caso {
        int posizione, record;
        const char* atteso;
    };
    const Caso casi[] = {{1, 1, "01."},           {9, 99, "09."},     {1, 100, "001."},
                         {150, 150, "150."},      {7, 9999, "0007."}, {1, 10000, "00001."},
                         {12345, 12345, "12345."}};
    for (const Caso& c : casi)
        EXPECT_EQ(TabellaGrafico::prefisso(c.posizione, c.record), c.atteso) << c.record;
}

TEST(TabellaGrafico, OriginalOrderPrefixesEveryPassAndKeepsLongLabels) {
    MemTable r;
    r.addField("CLIENTE", QMetaType::fromType<QString>(), 40);
    r.addField("QTA", QMetaType::fromType<int>());
    r.addField("IMPORTO", QMetaType::fromType<double>());
    r.addField("RIGHE", QMetaType::fromType<qlonglong>());
    // Long labels check that the prefixed description is not cut to the source field's width of
    // 40.
    const QString lungo = QStringLiteral("Cliente dal nome molto lungo numero ");
    for (int i = 1; i <= 150; ++i)
        r.appendRow({lungo + QString::number(i), i, i * 1.5, qlonglong(i) * 10000000000LL});
    SorgenteGraficoMemTable s(r);
    MemTable g;
    // The call takes x from column 0, y from column 1, and extra values from columns 2 and 3. That
    // makes three passes, and each pass writes one row per record.
    TabellaGrafico::riempi(g, s, 0, 1, {2, 3}, OrdinamentoGrafico::Originale);

    // 3 passes × 150 records gives 450 rows.
    ASSERT_EQ(g.rowCount(), 3 * 150);
    const QStringList d1 = colonna(g, TabellaGrafico::kDescrizione1);
    const QStringList d2 = colonna(g, TabellaGrafico::kDescrizione2);
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass repeats the same prefixed labels ("001." to "150." for 150 records), and
        // kDescrizione2 holds the field name of that pass.
        EXPECT_EQ(d1[pass * 150], "001." + lungo + "1");
        EXPECT_EQ(d1[pass * 150 + 149], "150." + lungo + "150");
        EXPECT_EQ(d2[pass * 150], QStringList({"QTA", "IMPORTO", "RIGHE"})[pass]);
    }
    // Row 159 is the 10th record of the IMPORTO pass: 10 × 1.5 = 15. Row 449 is record 150 of the
    // RIGHE pass: 150 × 10^10 = 1.5e12.
    EXPECT_EQ(g.value(150 + 9, TabellaGrafico::kValore).toDouble(), 15.0);
    EXPECT_EQ(g.value(300 + 149, TabellaGrafico::kValore).toDouble(), 1.5e12);

    // Every label is a category of its own, in the result's order.
    const DatiGrafico d = DatiGrafico::daTabella(g);
    EXPECT_EQ(d.serie, QStringList({"QTA", "IMPORTO", "RIGHE"}));
    ASSERT_EQ(d.categorie.size(), 150);
    // Index 41 is the 42nd record, so its prefix is "042." and its QTA value is 42.
    EXPECT_EQ(d.categorie[41], "042." + lungo + "42");
    EXPECT_EQ(d.valori[0][41], 42.0);
    // QTA runs from 1 to 150, so the series total is 150 × 151 / 2 = 11325.
    EXPECT_EQ(d.totale(0), 150 * 151 / 2);
}

TEST(TabellaGrafico, SortedOrderGoesByValueAndSumsEqualLabels) {
    struct Caso {
        const char* nome;
        QMetaType tipo;
        QVariantList x;
        QStringList categorie;
        std::vector<double> valori;
    };
    const QMetaType data = QMetaType::fromType<QDate>();
    const QMetaType intero = QMetaType::fromType<int>();
    const QMetaType testo = QMetaType::fromType<QString>();
    // Dates sort by date, and the two 31/12/2023 rows (values 2 and 4) merge into one category of
    // 6. Numbers sort as numbers, so 9 comes before 10 and 100. For texts the NULL label comes
    // first, and "Alfa" and "alfa" stay two categories.
    const Caso casi[] = {
        {"dates as dates",
         data,
         {QDate(2024, 2, 1), QDate(2023, 12, 31), QDate(2024, 1, 15), QDate(2023, 12, 31)},
         {"31/12/2023", "15/01/2024", "01/02/2024"},
         {2 + 4, 3, 1}},
        {"numbers as numbers", intero, {10, 9, 100, 9}, {"9", "10", "100"}, {2 + 4, 1, 3}},
        {"texts ignoring case, NULL first",
         testo,
         {QStringLiteral("beta"), QVariant(), QStringLiteral("Alfa"), QStringLiteral("alfa")},
         {"", "Alfa", "alfa", "beta"},
         {2, 3, 4, 1}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        MemTable r;
        r.addField("X", c.tipo, 20);
        r.addField("Y", QMetaType::fromType<double>());
        // The y value of each row is its 1-based position, so each expected value shows which rows
        // fed that category.
        for (int i = 0; i < c.x.size(); ++i) r.appendRow({c.x[i], double(i + 1)});
        SorgenteGraficoMemTable s(r);
        MemTable g;
        TabellaGrafico::riempi(g, s, 0, 1, {}, OrdinamentoGrafico::Ordina);
        const DatiGrafico d = DatiGrafico::daTabella(g);
        EXPECT_EQ(d.categorie, c.categorie);
        EXPECT_EQ(d.valori.at(0), c.valori);
    }
}

TEST(TabellaGrafico, NullValuesCountAsZeroAndHiddenFieldsAreLeftOut) {
    MemTable r;
    r.addField("X", QMetaType::fromType<QString>(), 10);
    r.addField("NASCOSTO", QMetaType::fromType<double>());
    r.addField("Y", QMetaType::fromType<double>());
    r.appendRow({QVariant(), 1.0, QVariant()});
    r.appendRow({QStringLiteral("b"), 2.0, 5.0});
    CampoEsportazione nascosto;
    nascosto.nome = "NASCOSTO";
    nascosto.visibile = false;
    // Marking NASCOSTO not visible removes it from the source's fields, leaving X and Y, so column
    // 1 is Y.
    SorgenteGraficoMemTable s(r, {nascosto});
    ASSERT_EQ(s.campi().size(), 2);
    EXPECT_EQ(s.campi()[1].nome, "Y");
    MemTable g;
    TabellaGrafico::riempi(g, s, 0, 1, {}, OrdinamentoGrafico::Originale);
    // A NULL label leaves only the prefix "01.", and a NULL y value is written as 0.
    EXPECT_EQ(colonna(g, TabellaGrafico::kDescrizione1), QStringList({"01.", "02.b"}));
    EXPECT_EQ(colonna(g, TabellaGrafico::kValore), QStringList({"0", "5"}));
    // An empty result draws nothing.
    MemTable vuota;
    vuota.addField("X", QMetaType::fromType<QString>(), 10);
    vuota.addField("Y", QMetaType::fromType<double>());
    SorgenteGraficoMemTable sv(vuota);
    // g still holds the previous fill here, so an empty result must also leave nothing from that
    // earlier fill.
    TabellaGrafico::riempi(g, sv, 0, 1, {}, OrdinamentoGrafico::Ordina);
    EXPECT_TRUE(DatiGrafico::daTabella(g).vuoto());
}

}  // namespace
