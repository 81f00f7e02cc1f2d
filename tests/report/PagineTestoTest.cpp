// Text pages: lines with column rules, pages with header and footer, memo lines,
// the totals line and the line cap.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "report/PagineTesto.h"

using namespace qg;
using qgtest::campo;

namespace {

// Builds n records: CODICE is REC plus the number padded to three digits (REC007 for 7), and
// NUMERO is the number itself as an integer field.
SorgenteStampaMemoria righeNumerate(int n) {
    QList<QVariantList> righe;
    for (int i = 1; i <= n; ++i)
        righe << QVariantList{QStringLiteral("REC%1").arg(i, 3, 10, QChar(u'0')), i};
    return SorgenteStampaMemoria({campo("CODICE", 8), campo("NUMERO", 6, TipoCampoStampa::Integer)},
                                 righe);
}

}  // namespace

// Each page of 50 lines holds 5 header lines at the top, then the data, then a rule at index 48
// and the page number at index 49.
TEST(PagineTesto, HundredRecordsOnPagesOfFiftyLinesWithNumbers) {
    auto s = righeNumerate(100);
    OpzioniPagineTesto o;
    o.titolo = QStringLiteral("Titolo");
    o.note = QStringLiteral("Note");
    const PagineTesto t = componiPagineTesto(s, o);

    ASSERT_EQ(t.pagine.size(), 3);
    EXPECT_EQ(t.testata[3], QStringLiteral("|CODICE  |NUMERO|"));
    EXPECT_EQ(t.testata[4], QStringLiteral("-----------------"));
    // 50 lines minus 5 of header and 2 of footer leave 43 data lines, so 100 records fill pages of
    // 43, 43 and 14.
    const int attese[] = {43, 43, 14};
    for (int p = 0; p < 3; ++p) {
        const QStringList& righe = t.pagine[p];
        ASSERT_EQ(righe.size(), 50) << "pagina " << p + 1;
        EXPECT_EQ(righe.mid(0, 5), t.testata);
        EXPECT_EQ(righe.filter(QStringLiteral("|REC")).size(), attese[p]);
        EXPECT_EQ(righe[48], t.testata[4]);
        EXPECT_EQ(righe[49], QStringLiteral("Pagina N° %1").arg(p + 1));
    }
    // The records run on without gaps; the last page is filled with bar-only lines.
    EXPECT_EQ(t.pagine[1][5], QStringLiteral("|REC044  |44    |"));
    EXPECT_EQ(t.pagine[2][18], QStringLiteral("|REC100  |100   |"));
    EXPECT_EQ(t.pagine[2][19], QStringLiteral("|        |      |"));
    EXPECT_EQ(t.pagine[2][47], QStringLiteral("|        |      |"));
}

// With 20 lines a page, each page gives 15 data lines, which is 20 minus the 5 header lines.
// Without numbering, neither the closing rule nor the page line is added, and 50 records need 4
// pages.
TEST(PagineTesto, WithoutPageNumbersPagesHoldAllTheirLines) {
    auto s = righeNumerate(50);
    OpzioniPagineTesto o;
    o.numeraPagine = false;
    o.righePerPagina = 20;
    const PagineTesto t = componiPagineTesto(s, o);
    ASSERT_EQ(t.pagine.size(), 4);  // 15 + 15 + 15 + 5 data lines
    for (const QStringList& p : t.pagine) EXPECT_EQ(p.size(), 20);
    EXPECT_TRUE(t.tutteLeRighe().filter(QStringLiteral("Pagina")).isEmpty());
}

// Lines break at spaces where the words fit; a word longer than the width is cut into pieces of
// that width ("abcdefghij" at 4 gives abcd, efgh, ij); CRLF starts a new line.
TEST(PagineTesto, WordWrap) {
    struct Caso {
        const char* testo;
        int larghezza;
        QStringList attese;
    } casi[] = {
        {"uno due tre", 7, {"uno due", "tre"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"riga1\r\nriga2", 10, {"riga1", "riga2"}},
        {"corto", 10, {"corto"}},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(avvolgiTesto(QString::fromUtf8(c.testo), c.larghezza), c.attese) << c.testo;
}

// With extended memos, the memo is wrapped to its 10-character width and each piece gets its own
// line, with the ID cell blank after the first. Without them, the memo is cut to its first 10
// characters.
TEST(PagineTesto, ExtendedMemoGivesOneLinePerWrappedLine) {
    SorgenteStampaMemoria s(
        {campo("ID", 2, TipoCampoStampa::Integer), campo("MEMO", 10, TipoCampoStampa::Memo)},
        {{1, QStringLiteral("primo pezzo secondo pezzo terzo")}});
    OpzioniPagineTesto o;
    o.memoEstesi = true;
    QStringList righe = componiPagineTesto(s, o).pagine[0].mid(5, 3);
    EXPECT_EQ(righe, (QStringList{"|1 |primo     |", "|  |pezzo     |", "|  |secondo   |"}));

    o.memoEstesi = false;
    righe = componiPagineTesto(s, o).pagine[0].mid(5, 2);
    EXPECT_EQ(righe[0], QStringLiteral("|1 |primo pezz|"));
    EXPECT_EQ(righe[1], QStringLiteral("|  |          |"));  // the fill of the last page
}

// Every field marked for totals is summed on the line after the rule. The integers give
// 1000+2000=3000, shown as 3.000. The float gives 1234.5+0.25=1234.75, right-aligned with two
// decimals. The NUMERIC field gives 1.250+2.001=3.251, keeping its three decimals. The text column
// stays blank.
TEST(PagineTesto, TotalsLineByKind) {
    SorgenteStampaMemoria s(
        {campo("NUM", 8, TipoCampoStampa::Integer, 0, true),
         campo("IMPORTO", 12, TipoCampoStampa::Float, 1, true),
         campo("PREZZO", 10, TipoCampoStampa::Bcd, 0, true, 3), campo("DESCR", 5)},
        {{1000, 1234.5, QStringLiteral("1.250"), "a"}, {2000, 0.25, QStringLiteral("2.001"), "b"}});
    const QStringList righe = componiPagineTesto(s, {}).pagine[0];
    EXPECT_EQ(righe[5], QStringLiteral("|1000    |    1.234,50|1.250     |a    |"));
    EXPECT_EQ(righe[7], QString(righe[5].size(), u'-'));
    // Integers whole and left-aligned, floats of digit 1 with two decimals on the
    // right, NUMERIC fields with their own decimals.
    EXPECT_EQ(righe[8], QStringLiteral("|3.000   |    1.234,75|3,251     |     |"));
}

// The header row is 58 characters: a bar, a 10-wide column, a bar, a 45-wide column and a closing
// bar. This holds although VALORE was declared 20 wide. The totals flag on VALORE adds no rule in
// this view.
TEST(PagineTesto, RecordViewHasNoTotalsAndABoundedValueColumn) {
    SorgenteStampaMemoria s(
        {campo("CAMPO", 10), campo("VALORE", 20, TipoCampoStampa::Integer, 0, true)}, {{"A", 1}});
    OpzioniPagineTesto o;
    o.vistaRecord = true;
    o.larghezzaVistaRecord = 10;
    const QStringList righe = componiPagineTesto(s, o).pagine[0];
    EXPECT_EQ(righe[3].size(), 1 + 10 + 1 + 45 + 1);
    EXPECT_TRUE(righe.filter(QStringLiteral("--")).size() == 2);  // header and footer rules only
}

// Five 40-wide cells would make a line of 5*41+1=206 characters; the line is cut to
// kLunghezzaMassima and still ends with a bar.
TEST(PagineTesto, LineCapKeepsTheClosingBar) {
    QList<CampoStampa> campi;
    QVariantList riga;
    for (int i = 0; i < 5; ++i) {
        campi << campo(QStringLiteral("C%1").arg(i), 40);
        riga << QString(40, QChar(u'a' + i));
    }
    SorgenteStampaMemoria s(campi, {riga});
    const QStringList righe = componiPagineTesto(s, {}).pagine[0];
    for (const QString& r : {righe[3], righe[5]}) {
        EXPECT_EQ(r.size(), PagineTesto::kLunghezzaMassima);
        EXPECT_TRUE(r.endsWith(u'|'));
        EXPECT_EQ(r.count(u'|'), 5);  // 3 whole cells, a cut one; the fifth left out
    }
}
