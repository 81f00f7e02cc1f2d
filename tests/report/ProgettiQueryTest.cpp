// The list projects the query print writes, read back by the project reader.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ReportTestSupport.h"
#include "report/EspressioneLista.h"
#include "report/ProgettiQuery.h"

using namespace qg;
using qgtest::campo;

namespace {

// Writes a list project for the fields under a Report subfolder of a temporary folder, optionally
// hands back its text, and reads it back. Any reader warning fails the calling test, so every
// project this writer produces must be fully understood by the reader.
ProgettoLista scriviERileggi(const QList<CampoStampa>& campi, const OpzioniProgettoQuery& o,
                             QString* testo = nullptr) {
    QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("Report/VKSTemp.lst"));
    QString errore;
    EXPECT_TRUE(creaFileLSTAvanzato(percorso, campi, o, errore)) << errore.toStdString();
    if (testo) *testo = qgtest::leggiFile(percorso);
    ProgettoLista p;
    EXPECT_TRUE(ProgettoLista::leggi(percorso, p, errore)) << errore.toStdString();
    EXPECT_EQ(p.avvisi, QStringList());
    return p;
}

}  // namespace

// Each 10-character field takes 20000 units, as in the width cases below, so ten of them need
// 200000 units. The portrait list rectangle is 193600-11600=182000 wide, which holds only 9
// columns; in landscape all 10 fit.
TEST(ProgettiQuery, ColumnsThatFitTheUsableWidth) {
    QList<CampoStampa> campi;
    for (int i = 0; i < 10; ++i) campi << campo(QStringLiteral("CAMPO%1").arg(i), 10);
    OpzioniProgettoQuery o;
    ProgettoLista p = scriviERileggi(campi, o);
    EXPECT_EQ(p.dettaglio.colonne.size(), 9);
    EXPECT_EQ(p.totali.colonne.size(), 9);
    EXPECT_EQ(p.intestazione.colonne.size(), 9);
    EXPECT_EQ(p.pagina, QSize(210000, 296300));
    EXPECT_EQ(p.rettangoloElenco, QRect(11600, 27400, 193600 - 11600, 269400 - 27400));

    // Landscape swaps the page's width and height and records orientation 2.
    o.orizzontale = true;
    p = scriviERileggi(campi, o);
    EXPECT_EQ(p.dettaglio.colonne.size(), 10);
    EXPECT_EQ(p.pagina, QSize(296300, 210000));
    EXPECT_EQ(p.orientamento, 2);
    // A header cell is the field name as quoted text, enclosed in the 0xA8 character.
    EXPECT_EQ(p.intestazione.colonne[3].espressione, QString(QChar(0xA8)) + "CAMPO3" + QChar(0xA8));
}

// Column widths are 2000 units per character with a floor of 20000: 2 or 10 characters give 20000,
// and 25 give 50000. Text is aligned 0 and numbers 2. A float with digit 0 gets six decimals, with
// 1 two, and with 2 none. NUMERIC fields keep their own decimals, and integers are printed bare.
TEST(ProgettiQuery, ColumnWidthsAndExpressions) {
    struct Caso {
        CampoStampa campo;
        int larghezza;
        int allineamento;
        QString espressione;
    } casi[] = {
        {campo("A", 2), 20000, 0, "A"},
        {campo("B", 10), 20000, 0, "B"},
        {campo("C", 25), 50000, 0, "C"},
        {campo("F0", 10, TipoCampoStampa::Float, 0), 20000, 2,
         R"(Fstr$(F0,"---,---,---,--&.######",1))"},
        {campo("F1", 10, TipoCampoStampa::Float, 1), 20000, 2,
         R"(Fstr$(F1,"---,---,---,--&.##",1))"},
        {campo("F2", 10, TipoCampoStampa::Float, 2), 20000, 2, R"(Fstr$(F2,"---,---,---,---",1))"},
        {campo("N3", 10, TipoCampoStampa::Bcd, 0, false, 3), 20000, 2,
         R"(Fstr$(N3,"---,---,---,--&.###",1))"},
        {campo("N2", 10, TipoCampoStampa::Bcd, 0, false, 2), 20000, 2,
         R"(Fstr$(N2,"---,---,---,--&.##",1))"},
        {campo("I", 10, TipoCampoStampa::Integer, 0), 20000, 2, "I"},
    };
    for (const Caso& c : casi) {
        const ProgettoLista p = scriviERileggi({c.campo}, {});
        ASSERT_EQ(p.dettaglio.colonne.size(), 1);
        const ColonnaLista& col = p.dettaglio.colonne[0];
        EXPECT_EQ(col.larghezza, c.larghezza) << c.campo.nome.toStdString();
        EXPECT_EQ(col.allineamento, c.allineamento) << c.campo.nome.toStdString();
        EXPECT_EQ(col.espressione, c.espressione);
        // Every expression the writer produces must also compile in the project's expression
        // reader.
        EXPECT_TRUE(EspressioneLista::compila(col.espressione).valid());
    }
}

// The totals line shows only on rows where TipoRiga is 'TOTALI' and uses a bold font. A text
// column gets an empty quoted string, an integer gets its bare Totale, and a float gets its Totale
// through the same picture as its detail. Record view without numbering drops the totals, the
// Columns1 section and the NumeroPagina text.
TEST(ProgettiQuery, TotalsLineAndRecordView) {
    const QList<CampoStampa> campi = {campo("DESCR", 20),
                                      campo("QTA", 8, TipoCampoStampa::Integer, 0, true),
                                      campo("IMPORTO", 12, TipoCampoStampa::Float, 1, true)};
    QString testo;
    ProgettoLista p = scriviERileggi(campi, {}, &testo);
    ASSERT_TRUE(p.totali.presente);
    EXPECT_EQ(p.totali.condizione, QStringLiteral("TipoRiga='TOTALI'"));
    EXPECT_TRUE(p.totali.font.grassetto);
    EXPECT_EQ(p.totali.colonne[0].espressione, QString(2, QChar(0xA8)));
    EXPECT_EQ(p.totali.colonne[1].espressione, QStringLiteral("Totale.QTA"));
    EXPECT_EQ(p.totali.colonne[2].espressione,
              QStringLiteral(R"(Fstr$(Totale.IMPORTO,"---,---,---,--&.##",1))"));
    EXPECT_TRUE(testo.contains("\r\n Sum50=@Sum50;F;\r\n"));
    EXPECT_TRUE(testo.contains("\r\n User100=@Utente50\r\n"));
    ASSERT_NE(p.testoDiNome("NumeroPagina"), nullptr);

    OpzioniProgettoQuery o;
    o.vistaRecord = true;
    o.numeraPagine = false;
    p = scriviERileggi(campi, o, &testo);
    EXPECT_FALSE(p.totali.presente);
    EXPECT_FALSE(testo.contains("[Columns1]"));
    EXPECT_EQ(p.testoDiNome("NumeroPagina"), nullptr);
}

// The standard project has a single 269000-wide column showing Descrizione, and its page is 296900
// tall instead of the 296300 of the column projects. The bold font shows as 700 in its Font line.
TEST(ProgettiQuery, SimpleProject) {
    QTemporaryDir dir;
    const QString percorso = dir.filePath("VKSTemp.lst");
    FontLista f;
    f.nome = "Courier New";
    f.grassetto = true;
    QString errore;
    ASSERT_TRUE(creaFileLSTStandard(percorso, f, errore));
    const QString testo = qgtest::leggiFile(percorso);
    EXPECT_TRUE(testo.startsWith("[List description]\r\n[Description]\r\n Text=Stampa Query\r\n"));
    EXPECT_TRUE(testo.contains(" Font=0,0,0,8,700,0,0,0,Courier New\r\n"));
    ProgettoLista p;
    ASSERT_TRUE(ProgettoLista::leggi(percorso, p, errore));
    EXPECT_EQ(p.avvisi, QStringList());
    EXPECT_EQ(p.pagina, QSize(210000, 296900));
    ASSERT_EQ(p.dettaglio.colonne.size(), 1);
    EXPECT_EQ(p.dettaglio.colonne[0].larghezza, 269000);
    EXPECT_EQ(p.dettaglio.colonne[0].espressione, "Descrizione");
    EXPECT_FALSE(p.totali.presente);
}

// The reader keeps what it can use (three columns, Col1's alignment 2) and adds one warning for
// each thing it skips: an unknown key, section, colour value, column attribute, function, unclosed
// text and object kind, seven in all.
TEST(ProgettoLista, ReaderNamesWhatItDoesNotUnderstand) {
    const QString q(QChar(0xA8));
    const ProgettoLista p = ProgettoLista::daTesto(
        "[Description]\r\n Text=Mio\r\n Colore=blu\r\n[Layout]\r\n PageSize=210000,296300\r\n"
        "[Chart]\r\n Kind=3\r\n[Object]\r\n Kind=6\r\n Rect=(1000,1000)-(100000,200000)\r\n"
        " BkColor=300,0,0\r\n[Columns]\r\n Col1=20000,Align=2,Shade=1,Expr=CODICE\r\n"
        " Col2=20000,Expr=Lower$(NOME)\r\n Col3=30000,Expr=" +
        q +
        "non chiuso\r\n"
        "[Object]\r\n Kind=9\r\n Name=Barcode\r\n");
    EXPECT_TRUE(p.haElenco);
    EXPECT_EQ(p.dettaglio.colonne.size(), 3);
    EXPECT_EQ(p.dettaglio.colonne[0].allineamento, 2);
    const QString avvisi = p.avvisi.join('\n');
    for (const char* atteso :
         {"chiave Colore della sezione [Description]", "sezione [Chart] non riconosciuta",
          "valore \"300,0,0\" della chiave BkColor", "attributo \"Shade=1\" di Col1",
          "funzione sconosciuta Lower$", "testo non chiuso", "oggetto di tipo 9"})
        EXPECT_TRUE(avvisi.contains(QString::fromUtf8(atteso))) << atteso << "\n"
                                                                << avvisi.toStdString();
    EXPECT_EQ(p.avvisi.size(), 7);
}

TEST(EspressioneLista, Values) {
    const QString q(QChar(0xA8));
    auto nomi = [](const QString& n) -> QVariant {
        if (n == "IMPORTO") return 1234567.891;
        if (n == "TipoRiga") return QStringLiteral("DETTAGLI");
        return {};
    };
    struct Caso {
        QString espressione;
        QString atteso;
    } casi[] = {
        {R"(Fstr$(IMPORTO,"---,---,---,--&.##",1))", "      1.234.567,89"},
        {R"(Fstr$(IMPORTO,"---,---,---,---",1))", "      1.234.568"},
        {R"(Fstr$(0.5,"--&.######",1))", "  0,500000"},
        {q + "Pagina n° " + q + "+Str$(Page(),2,0)", "Pagina n°  7"},
        {"TipoRiga='DETTAGLI'", "1"},
        {"IGNOTO", ""},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(EspressioneLista::compila(c.espressione).valutaTesto(nomi, 7), c.atteso)
            << c.espressione.toStdString();
    // On page 1, Page() <> 1 is false, and an empty condition counts as true.
    EXPECT_FALSE(EspressioneLista::compila("Page() <> 1").valutaCondizione(nomi, 1));
    EXPECT_TRUE(EspressioneLista::compila("").valutaCondizione(nomi, 1));
}
