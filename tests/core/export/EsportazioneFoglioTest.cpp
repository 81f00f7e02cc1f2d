// The spreadsheet routes: an XLSX read back from its sheet XML (numbers as number
// cells, text as string cells), the row limits with their question, the checks that
// come before a route, and, where the office suite is installed, an XLS that
// converts back to the same rows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "core/common/MemTable.h"
#include "core/export/ConvertitoreLibreOffice.h"
#include "core/export/EsportazioneLibreOffice.h"
#include "core/export/EsportazioneRisultato.h"
#include "core/export/SorgenteEsportazioneDataset.h"
#include "core/export/SorgenteEsportazioneMemTable.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

QString sheetXml(const QString& xlsx) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {"-p", xlsx, "xl/worksheets/sheet1.xml"});
    unzip.waitForFinished(60000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

QString soffice() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

MemTable righe(int n) {
    MemTable m;
    m.addField("CODICE", QMetaType(QMetaType::Int));
    m.addField("NOME", QMetaType(QMetaType::QString), 20);
    m.addField("PREZZO", QMetaType(QMetaType::Double));
    for (int i = 0; i < n; ++i)
        m.appendRow({i + 1, QStringLiteral("Nome \"%1\" è").arg(i + 1), (i + 1) * 0.5});
    return m;
}

class EsportazioneFoglioTest : public ::testing::Test {
protected:
    void SetUp() override { o.cartella = QString::fromStdString(dir.path().string()) + u'/'; }
    qgtest::TempDir dir;
    test::ScriptedPrompter p;
    test::TestProgress progress;
    OpzioniEsportazione o;
};

TEST_F(EsportazioneFoglioTest, XlsxHoldsTypedCells) {
    qgtest::TempDatabase t;
    t.exec(
        "CREATE TABLE R (N INTEGER, T VARCHAR(20), D NUMERIC(9,2), G DATE);\n"
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN"
        " INSERT INTO R VALUES (:I, 'testo ' || :I, :I / 4.0, DATEADD(:I DAY TO DATE "
        "'2024-01-01'));"
        " I = I + 1; END END;\n");
    fb::Dataset ds(t.db());
    ds.setSql("SELECT N, T, D, G FROM R ORDER BY N");
    ds.open();
    SorgenteEsportazioneDataset s(ds);
    o.formato = FormatoEsportazione::ExcelX;
    o.nomeFile = QStringLiteral("R.xlsx");
    EsportazioneRisultato e(p, progress);
    ASSERT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito);
    EXPECT_EQ(p.messages(), QStringList{"info: EXPORT SU FILE EXCEL TERMINATO !!!"});

    const QString xml = sheetXml(o.percorso());
    // Row 1 is the header, rows 2..1001 the records; numbers carry no type (or "n").
    static const QRegularExpression numero(
        QStringLiteral("<c r=\"A(\\d+)\"(?: s=\"\\d+\")?><v>([^<]*)</v></c>"));
    int numeri = 0;
    for (auto it = numero.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        EXPECT_EQ(m.captured(1).toInt() - 1, m.captured(2).toInt());
        ++numeri;
    }
    EXPECT_EQ(numeri, 1000);
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<c r=\"B501\" t=\"inlineStr\"><is><t>testo 500</t></is></c>")))
        << xml.mid(xml.indexOf("r=\"B501\"") - 20, 120).toStdString();
    EXPECT_TRUE(
        xml.contains(QRegularExpression(QStringLiteral("<c r=\"C5\" s=\"\\d+\"><v>1</v></c>"))));
    // A date is a number in a date format, not text.
    EXPECT_TRUE(xml.contains(
        QRegularExpression(QStringLiteral("<c r=\"D2\" s=\"\\d+\"><v>45293</v></c>"))));
    EXPECT_TRUE(QDir(o.cartella).entryList(QDir::Files | QDir::Hidden).filter(".part").isEmpty());
}

TEST_F(EsportazioneFoglioTest, LongTextIsCutAndCounted) {
    MemTable m;
    m.addField("NOTE", QMetaType(QMetaType::QString));
    m.appendRow({QString(40000, u'x')});
    m.appendRow({QStringLiteral("breve")});
    SorgenteEsportazioneMemTable s(m);
    o.formato = FormatoEsportazione::ExcelX;
    o.nomeFile = QStringLiteral("L.xlsx");
    EsportazioneRisultato e(p, progress);
    ASSERT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito);
    EXPECT_EQ(e.celleTroncate(), 1);
    ASSERT_EQ(p.transcript().size(), 2);
    EXPECT_EQ(p.transcript()[0].kind, QStringLiteral("warning"));
    EXPECT_TRUE(sheetXml(o.percorso()).contains(QString(32767, u'x') + QStringLiteral("</t>")));
}

TEST_F(EsportazioneFoglioTest, SeventyThousandRowsToXlsAskTheQuestion) {
    MemTable m = righe(70000);
    SorgenteEsportazioneMemTable s(m);
    o.formato = FormatoEsportazione::LibreOfficeXls;
    o.nomeFile = QStringLiteral("R.xls");
    o.programmaExcel = QStringLiteral("/bin/sh");  // any existing program: the route only checks it
    p.answer(Prompter::Answer::No);
    EsportazioneRisultato e(p, progress);
    EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Annullato);
    EXPECT_EQ(
        p.messages(),
        QStringList{"question: Ci sono 70.000 record da esportare. Il formato XLS può gestire "
                    "fino a 65.536 righe: continuare lo stesso?"});
    EXPECT_FALSE(QFile::exists(o.percorso()));
}

TEST_F(EsportazioneFoglioTest, ChecksBeforeTheRoute) {
    MemTable m = righe(1);
    SorgenteEsportazioneMemTable s(m);
    EsportazioneRisultato e(p, progress);
    o.nomeFile = QStringLiteral("R.xlsx");

    o.formato = FormatoEsportazione::LibreOfficeXlsx;
    o.programmaExcel = QStringLiteral("/no/calc");
    o.programmaPredefinito = QStringLiteral("/no/default");
    EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Fallito);

    o.formato = FormatoEsportazione::ExcelX;
    o.azione = AzioneEsportazione::Apri;
    o.programmaExcel.clear();
    EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Fallito);

    o.azione = AzioneEsportazione::ApriConUnione;
    o.programmaExcel = QStringLiteral("/bin/sh");
    o.excelPreimpostato = o.cartella + QStringLiteral("modello.xlsx");
    EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Fallito);

    EXPECT_EQ(
        p.messages(),
        (QStringList{"error: Eseguibile Excel \"/no/calc\" non trovato\rSi prega di impostare "
                     "un programma valido eseguibile Excel da aprire (Libre Office Calc) "
                     "nell'apposita sezione",
                     "warning: Impostare prima l'eseguibile Excel",
                     "warning: Excel preimpostato \"" + o.excelPreimpostato + "\" non trovato"}));

    // With the program set the exported file is handed to it.
    p.clearTranscript();
    o.azione = AzioneEsportazione::Apri;
    QStringList avviati;
    e.setAvvio([&](const QString& prog, const QString& file) {
        avviati << prog << file;
        return true;
    });
    EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito);
    EXPECT_EQ(avviati, (QStringList{"/bin/sh", o.percorso()}));
    EXPECT_TRUE(p.messages().isEmpty());
}

TEST(EsportazioneColonne, LettersAreBijectiveBase26) {
    const std::pair<int, const char*> casi[] = {{1, "A"},   {26, "Z"},  {27, "AA"},  {28, "AB"},
                                                {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [n, lettere] : casi)
        EXPECT_EQ(EsportazioneLibreOffice::lettereColonna(n), QString::fromLatin1(lettere)) << n;
}

TEST_F(EsportazioneFoglioTest, XlsThroughTheOfficeSuiteConvertsBackToTheSameRows) {
    if (soffice().isEmpty()) GTEST_SKIP() << "LibreOffice non installato";
    MemTable m = righe(3);
    m.addField("GIORNO", QMetaType(QMetaType::QDate));
    m.setValue(0, "GIORNO", QDate(2024, 2, 29));
    SorgenteEsportazioneMemTable s(m);
    o.formato = FormatoEsportazione::LibreOfficeXls;
    o.nomeFile = QStringLiteral("R.xls");
    o.programmaExcel = soffice();
    EsportazioneRisultato e(p, progress);
    ASSERT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito)
        << p.messages().join("\n").toStdString();
    EXPECT_EQ(p.messages(), QStringList{"info: Operazione completata"});
    // Only the target is left: the intermediate file is gone.
    EXPECT_EQ(QDir(o.cartella).entryList(QDir::Files | QDir::Hidden), QStringList{"R.xls"});

    ConvertitoreLibreOffice conv(progress);
    qgtest::TempDir indietro;
    const QString csv =
        conv.converti(soffice(), o.percorso(), QString::fromStdString(indietro.path().string()),
                      ConvertitoreLibreOffice::Uscita::Csv, {});
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The numbers and the date came back as numbers and a date; the suite writes every
    // text cell quoted, the header's too.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).remove(u'\r'),
              QStringLiteral("\"CODICE\";\"NOME\";\"PREZZO\";\"GIORNO\"\n"
                             "1;\"Nome \"\"1\"\" è\";0.5;2024-02-29\n"
                             "2;\"Nome \"\"2\"\" è\";1;\n"
                             "3;\"Nome \"\"3\"\" è\";1.5;\n"));
}

TEST_F(EsportazioneFoglioTest, XlsLimitCountsTheHeaderWhenAccepted) {
    if (soffice().isEmpty()) GTEST_SKIP() << "LibreOffice non installato";
    MemTable m = righe(70000);
    SorgenteEsportazioneMemTable s(m);
    o.formato = FormatoEsportazione::LibreOfficeXls;
    o.nomeFile = QStringLiteral("R.xls");
    o.programmaExcel = soffice();
    p.answer(Prompter::Answer::Yes);
    EsportazioneRisultato e(p, progress);
    ASSERT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito)
        << p.messages().join("\n").toStdString();

    ConvertitoreLibreOffice conv(progress);
    qgtest::TempDir indietro;
    const QString csv =
        conv.converti(soffice(), o.percorso(), QString::fromStdString(indietro.path().string()),
                      ConvertitoreLibreOffice::Uscita::Csv, {});
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linee = f.readAll().trimmed().split('\n');
    EXPECT_EQ(linee.size(), 65536);
    EXPECT_TRUE(linee.last().startsWith("65535;")) << linee.last().toStdString();
}

}  // namespace

namespace {

TEST_F(EsportazioneFoglioTest, ExcelLReadsNumericColumnsAsNumbersAndTheRestAsText) {
    if (soffice().isEmpty()) GTEST_SKIP() << "LibreOffice non installato";
    MemTable m = righe(2);
    m.addField("CAP", QMetaType(QMetaType::QString), 5);
    m.setValue(0, "CAP", QStringLiteral("00123"));
    SorgenteEsportazioneMemTable s(m);
    o.formato = FormatoEsportazione::ExcelL;
    o.nomeFile = OpzioniEsportazione::nomePerFormato(o.formato, QStringLiteral("R.CSV"));
    o.programmaExcel = soffice();
    EsportazioneRisultato e(p, progress);
    ASSERT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito)
        << p.messages().join("\n").toStdString();
    EXPECT_EQ(QDir(o.cartella).entryList(QDir::Files | QDir::Hidden), QStringList{"R.xls"});

    ConvertitoreLibreOffice conv(progress);
    qgtest::TempDir indietro;
    const QString csv =
        conv.converti(soffice(), o.percorso(), QString::fromStdString(indietro.path().string()),
                      ConvertitoreLibreOffice::Uscita::Csv, {});
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // "0,5" of the text file is the number 0.5; the code "00123" stays text.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).remove(u'\r'),
              QStringLiteral("\"CODICE\";\"NOME\";\"PREZZO\";\"CAP\"\n"
                             "1;\"Nome \"\"1\"\" è\";0.5;\"00123\"\n"
                             "2;\"Nome \"\"2\"\" è\";1;\n"));
}

}  // namespace
