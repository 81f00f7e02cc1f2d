// The query print end to end: pages laid out by the list projects, written as PDF
// and read back with pdftotext; the messages of missing and unusable projects.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ReportTestSupport.h"
#include "report/ImpaginatoreLista.h"
#include "report/StampaQuery.h"
#include "report/UscitaPdf.h"
#include "support/ScriptedPrompter.h"
#include "support/TestProgress.h"

using namespace qg;
using qgtest::campo;

namespace {

class StampaQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        o_.cartellaBin = dir_.filePath("bin") + "/";
        o_.cartellaLavoro = dir_.filePath("lavoro") + "/";
        o_.titolo = "Ditta: PROVA Tabella: ARTICOLI";
        o_.note = "note di prova";
        QDir().mkpath(dir_.filePath("bin/Report"));
    }
    QString pdf() const { return dir_.filePath("stampa.pdf"); }

    QTemporaryDir dir_;
    OpzioniStampaQuery o_;
    test::ScriptedPrompter prompter_;
};

// Builds n rows: a code padded to three digits (7 gives ART007), quantity i and amount i * 1.5.
// QTA and IMPORTO are marked for totals.
SorgenteStampaMemoria articoli(int n) {
    QList<QVariantList> righe;
    for (int i = 1; i <= n; ++i)
        righe << QVariantList{QStringLiteral("ART%1").arg(i, 3, 10, QChar(u'0')), i, i * 1.5};
    return SorgenteStampaMemoria(
        {campo("CODICE", 8), campo("QTA", 6, TipoCampoStampa::Integer, 0, true),
         campo("IMPORTO", 12, TipoCampoStampa::Float, 1, true)},
        righe);
}

}  // namespace

TEST_F(StampaQueryTest, TextPagesInThePdf) {
    auto s = articoli(100);
    o_.tipoReport = OpzioniStampaQuery::Semplice;
    o_.font.nome = "Courier New";
    UscitaPdf uscita(pdf());
    StampaQuery stampa(prompter_, uscita);
    ASSERT_TRUE(stampa.stampa(s, o_));
    EXPECT_EQ(prompter_.messages(), QStringList());
    // The print writes its project to a file under the work folder, and it stays there after the
    // print.
    EXPECT_TRUE(QFile::exists(StampaQuery::progettoTemporaneo(o_)));
    EXPECT_TRUE(StampaQuery::progettoTemporaneo(o_).startsWith(dir_.filePath("lavoro")));

    const QStringList pagine = qgtest::testoPdf(pdf());
    ASSERT_EQ(pagine.size(), 3);
    // 100 rows split into 43, 43 and 14 per page.
    const int attese[] = {43, 43, 14};
    for (int p = 0; p < 3; ++p) {
        // Skipping empty parts makes first() the title and last() the page-number line.
        const QStringList righe = pagine[p].split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(righe.filter(QRegularExpression("\\|ART\\d{3}")).size(), attese[p])
            << "pagina " << p + 1;
        EXPECT_TRUE(righe.first().contains("Ditta: PROVA"));
        // The page ends with the rule and its number.
        EXPECT_TRUE(righe[righe.size() - 2].trimmed().startsWith("-------"))
            << righe[righe.size() - 2].toStdString();
        EXPECT_EQ(righe.last().trimmed(), QStringLiteral("Pagina N° %1").arg(p + 1));
    }
    // Totals: 5050 pieces, 7575,00 in all, on the last page after a rule.
    EXPECT_TRUE(pagine[2].contains(QRegularExpression("\\|5\\.050\\s+\\|\\s+7\\.575,00\\|")));
}

TEST_F(StampaQueryTest, ListWithTotalsLine) {
    auto s = articoli(120);
    UscitaPdf uscita(pdf());
    StampaQuery stampa(prompter_, uscita);
    ASSERT_TRUE(stampa.stampa(s, o_));
    EXPECT_EQ(prompter_.messages(), QStringList());
    const DocumentoStampa& doc = uscita.ultimoDocumento();
    ASSERT_GE(doc.pagine.size(), 2);
    int dati = 0;
    for (const PaginaStampa& p : doc.pagine)
        dati += int(p.righe.filter(QRegularExpression("^ART")).size());
    // Every one of the 120 rows lands on exactly one page.
    EXPECT_EQ(dati, 120);
    // Each record entered the totals once, the first one too.
    const QStringList ultima = doc.pagine.last().righe;
    // The last line of the last page is the totals row; mid(1) drops the empty code cell. For 120
    // rows that is 7260 pieces and 7260 * 1.5 = 10890.
    EXPECT_EQ(ultima.last().split('\t').mid(1).join('|').simplified(),
              QStringLiteral("7260|10.890,00"));

    const QStringList pagine = qgtest::testoPdf(pdf());
    ASSERT_EQ(pagine.size(), doc.pagine.size());
    EXPECT_TRUE(pagine[0].contains("Ditta: PROVA Tabella: ARTICOLI"));
    EXPECT_TRUE(pagine[0].contains("note di prova"));
    EXPECT_TRUE(pagine[0].contains(QRegularExpression("CODICE\\s+QTA\\s+IMPORTO")));
    EXPECT_TRUE(pagine[1].contains(QRegularExpression("Pagina n°\\s+2")));
    EXPECT_TRUE(pagine.last().contains(QRegularExpression("7260\\s+10\\.890,00")));
    EXPECT_FALSE(stampa.layoutAggiornato());
}

// The record view writes a project without a [Columns1] section. Its last page has just the three
// records, with no totals line after ART003.
TEST_F(StampaQueryTest, RecordViewPrintsNoTotals) {
    auto s = articoli(3);
    o_.vistaRecord = true;
    UscitaPdf uscita(pdf());
    StampaQuery stampa(prompter_, uscita);
    ASSERT_TRUE(stampa.stampa(s, o_));
    EXPECT_FALSE(qgtest::leggiFile(StampaQuery::progettoTemporaneo(o_)).contains("[Columns1]"));
    const QStringList righe = uscita.ultimoDocumento().pagine.last().righe;
    ASSERT_EQ(righe.size(), 3);
    EXPECT_TRUE(righe.last().startsWith("ART003"));
}

TEST_F(StampaQueryTest, MissingNamedProject) {
    auto s = articoli(3);
    o_.nomeReport = "ListinoMancante";
    UscitaPdf uscita(pdf());
    StampaQuery stampa(prompter_, uscita);

    prompter_.answer(Prompter::Answer::No);
    EXPECT_FALSE(stampa.stampa(s, o_));
    EXPECT_EQ(
        prompter_.messages(),
        QStringList{"question: Report di tipo LST non trovato. Stampo con tracciati standard?"});
    EXPECT_EQ(uscita.consegne(), 0);
    EXPECT_FALSE(QFile::exists(pdf()));

    prompter_.clearTranscript();
    prompter_.answer(Prompter::Answer::Yes);
    EXPECT_TRUE(stampa.stampa(s, o_));
    EXPECT_EQ(uscita.consegne(), 1);
    EXPECT_TRUE(QFile::exists(StampaQuery::progettoTemporaneo(o_)));
}

TEST_F(StampaQueryTest, NamedProjectsMissingOrUnusableOnTheEngine) {
    auto s = articoli(3);
    UscitaPdf uscita(pdf());
    StampaQuery stampa(prompter_, uscita);
    // The simple way with a name: the engine does not find it.
    o_.tipoReport = OpzioniStampaQuery::Semplice;
    o_.nomeReport = "Nessuno";
    EXPECT_FALSE(stampa.stampa(s, o_));
    const QString atteso = dir_.filePath("bin/Report/Nessuno.lst");
    EXPECT_EQ(prompter_.messages(), QStringList{"error: Attenzione: file " + atteso +
                                                " non trovato, impossibile continuare"});

    // A named project that reads fields this result does not have.
    prompter_.clearTranscript();
    o_.tipoReport = OpzioniStampaQuery::Avanzato;
    o_.nomeReport = "Altro";
    QList<CampoStampa> altri = {campo("CLIENTE", 10),
                                campo("SALDO", 10, TipoCampoStampa::Float, 1, true)};
    QString errore;
    ASSERT_TRUE(creaFileLSTAvanzato(dir_.filePath("bin/Report/ALTRO.LST"), altri, {}, errore));
    EXPECT_FALSE(stampa.stampa(s, o_));
    EXPECT_EQ(prompter_.messages(),
              QStringList{"error: Attenzione: il file " + dir_.filePath("bin/Report/ALTRO.LST") +
                          " non è un report valido per questa query\r\nSugg.: controllare i campi "
                          "con totali alla fine."});
    EXPECT_EQ(uscita.consegne(), 0);
}

TEST_F(StampaQueryTest, HandMadeProjectPrintsWithAWarning) {
    auto s = articoli(2);
    QString errore;
    ProgettoLista p = progettoLSTAvanzato(s.campi(), {});
    QString testo = p.comeTesto();
    // Inserts an unknown [Barcode] section before [UserVariables]. The file is written as Latin-1,
    // and the print still succeeds with a single warning that names the section.
    testo.replace("[UserVariables]", "[Barcode]\r\n Kind=99\r\n[UserVariables]");
    QFile f(dir_.filePath("bin/Report/mio.lst"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo.toLatin1());
    f.close();
    o_.nomeReport = "Mio";
    UscitaPdf uscita(pdf());
    StampaQuery stampa(prompter_, uscita);
    EXPECT_TRUE(stampa.stampa(s, o_));
    ASSERT_EQ(prompter_.messages().size(), 1);
    EXPECT_TRUE(prompter_.messages()[0].startsWith("warning: Attenzione: nel report "));
    EXPECT_TRUE(prompter_.messages()[0].contains("sezione [Barcode] non riconosciuta"));
}

// A 64-character text in a field of width 5 is cut and ends with an ellipsis, while the next cell
// keeps its own text.
TEST(ImpaginatoreLista, OverflowingCellIsCutVisibly) {
    ProgettoLista p = progettoLSTAvanzato({campo("NOME", 5), campo("ALTRO", 5)}, {});
    ImpaginatoreLista pagine(p);
    pagine.stampa();
    pagine.definisciCampo("NOME", QString(60, u'x') + "FINE", ImpaginatoreLista::TipoDato::Testo);
    pagine.definisciCampo("ALTRO", "dopo", ImpaginatoreLista::TipoDato::Testo);
    pagine.definisciCampo("TipoRiga", "DETTAGLI", ImpaginatoreLista::TipoDato::Testo);
    ASSERT_EQ(pagine.stampaCampi(), 0);
    const QStringList celle = pagine.fine().pagine[0].righe[0].split('\t');
    ASSERT_EQ(celle.size(), 2);
    EXPECT_TRUE(celle[0].startsWith("xxx"));
    EXPECT_TRUE(celle[0].endsWith(QChar(0x2026)));  // "…"
    EXPECT_EQ(celle[1], "dopo");
}

namespace {

// The options step cancelled, or the box's stop pressed after some rows.
class UscitaScriptata : public UscitaPdf {
public:
    // titoli collects, in call order, the box title, the options title and "chiuso" when the box
    // closes. fermaDopo configures the StopAfterProgress the box returns.
    UscitaScriptata(const QString& percorso, bool opzioni, int fermaDopo)
        : UscitaPdf(percorso), opzioni_(opzioni), fermo_(fermaDopo) {}
    Progress& apriBox(const QString& titolo) override {
        titoli << titolo;
        return fermo_;
    }
    void chiudiBox() override { titoli << "chiuso"; }
    bool opzioniStampa(const QString& titolo) override {
        titoli << titolo;
        return opzioni_;
    }
    QStringList titoli;
    test::StopAfterProgress& box() { return fermo_; }

private:
    bool opzioni_;
    test::StopAfterProgress fermo_;
};

}  // namespace

TEST_F(StampaQueryTest, CancelledOptionsOrStoppedBoxPrintNothing) {
    for (int tipo : {OpzioniStampaQuery::Avanzato, OpzioniStampaQuery::Semplice}) {
        auto s = articoli(30);
        o_.tipoReport = tipo;
        // For the cancelled case, the box opens first, then the options step is asked, and the box
        // is closed after the refusal.
        UscitaScriptata annullata(pdf(), false, -1);
        StampaQuery a(prompter_, annullata);
        EXPECT_FALSE(a.stampa(s, o_));
        EXPECT_EQ(annullata.titoli, (QStringList{"Stampa in corso...",
                                                 "Configurazione parametri di stampa", "chiuso"}));
        EXPECT_EQ(annullata.consegne(), 0);

        UscitaScriptata fermata(pdf(), true, 10);
        StampaQuery f(prompter_, fermata);
        EXPECT_FALSE(f.stampa(s, o_));
        EXPECT_EQ(fermata.consegne(), 0);
        EXPECT_EQ(fermata.titoli.last(), "chiuso");
        // When told to stop after 10, the box is asked whether to stop eleven times before the
        // print gives up. The status it last showed depends on the report way.
        EXPECT_EQ(fermata.box().stopChecks(), 11);
        EXPECT_TRUE(fermata.box().statuses().contains(tipo == OpzioniStampaQuery::Avanzato
                                                          ? "Preparazione alla stampa in corso..."
                                                          : "Stampa in corso..."));
    }
    // Neither the cancelled nor the stopped print, of either way, left a PDF file.
    EXPECT_FALSE(QFile::exists(pdf()));
}

// Record fields named NOTE and TITOLO must still leave the page header's own title and notes on
// the page.
TEST_F(StampaQueryTest, FieldsNamedNoteOrTitoloDoNotHideThePageHeader) {
    SorgenteStampaMemoria s({campo("CODICE", 8), campo("NOTE", 20), campo("TITOLO", 20)},
                            {{"A1", "nota del record", "titolo del record"}});
    UscitaPdf uscita(pdf());
    StampaQuery stampa(prompter_, uscita);
    ASSERT_TRUE(stampa.stampa(s, o_));
    const QStringList pagine = qgtest::testoPdf(pdf());
    ASSERT_EQ(pagine.size(), 1);
    EXPECT_TRUE(pagine[0].contains("Ditta: PROVA Tabella: ARTICOLI")) << pagine[0].toStdString();
    EXPECT_TRUE(pagine[0].contains("note di prova"));
    EXPECT_TRUE(pagine[0].contains("nota del record"));
}
