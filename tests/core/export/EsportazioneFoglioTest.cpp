// The spreadsheet routes: an XLSX read back from its sheet XML (numbers as number
// cells, text as string cells), the row limits with their question, the checks that
// come before a route, and, where the office suite is installed, an XLS that
// converts back to the same rows.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Streams the first worksheet's XML out of an XLSX with "unzip -p", waiting up to 60 seconds, and
// returns whatever reached standard output; if unzip is missing or fails, the result is an empty
// string and every content check on it fails.
QString sheetXml(const QString& xlsx) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {"-p", xlsx, "xl/worksheets/sheet1.xml"});
    unzip.waitForFinished(60000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// Empty when no soffice is on the PATH; the tests that need the office suite skip on that.
QString soffice() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

// Builds n records with an integer code 1..n, a text holding double quotes and a non-ASCII letter,
// and a price of half the code; record 3, for example, is 3, Nome "3" è, 1.5.
MemTable righe(int n) {
    MemTable m;
    m.addField("CODICE", QMetaType(QMetaType::Int));
    m.addField("NOME", QMetaType(QMetaType::QString), 20);
    m.addField("PREZZO", QMetaType(QMetaType::Double));
    for (int i = 0; i < n; ++i)
        m.appendRow({i + 1, QStringLiteral("Nome \"%1\" è").arg(i + 1), (i + 1) * 0.5});
    return m;
}

// Each test gets a fresh temporary folder, a scripted prompter that records every message and
// replays the queued answers, and options whose output folder is that temporary folder.
class EsportazioneFoglioTest : public ::testing::Test {
protected:
    // The trailing slash lets the tests append names straight onto cartella, as in o.cartella +
    // "archivio".
    void SetUp() override { o.cartella = QString::fromStdString(dir.path().string()) + u'/'; }
    qgtest::TempDir dir;
    test::ScriptedPrompter p;
    test::TestProgress progress;
    OpzioniEsportazione o;
};

TEST_F(EsportazioneFoglioTest, XlsxHoldsTypedCells) {
    qgtest::TempDatabase t;
    // Fills R with 1000 rows where N is 1..1000, T is "testo N", D is N/4.0 and G is 2024-01-01
    // plus N days.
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
    // A successful export to a file shows exactly one message, the info shown next.
    ASSERT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito);
    EXPECT_EQ(p.messages(), QStringList{"info: EXPORT SU FILE EXCEL TERMINATO !!!"});

    const QString xml = sheetXml(o.percorso());
    // Row 1 is the header, rows 2..1001 the records; numbers carry no type (or "n").
    // The cells of a full row follow one another without their references.
    static const QRegularExpression numero(
        QStringLiteral("<row r=\"(\\d+)\"><c(?: s=\"\\d+\")?><v>([^<]*)</v></c>"));
    int numeri = 0;
    for (auto it = numero.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        // Header on row 1 puts each record one row lower than its N; row 501, for example, must
        // hold 500.
        EXPECT_EQ(m.captured(1).toInt() - 1, m.captured(2).toInt());
        ++numeri;
    }
    // All 1000 records must have matched, so none of them wrote N as text or with a reference.
    EXPECT_EQ(numeri, 1000);
    // Text goes into an inline string cell right after the untyped number cell.
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<row r=\"501\"><c><v>500</v></c><c t=\"inlineStr\"><is><t>testo 500</t></is></c>")))
        << xml.mid(xml.indexOf("r=\"501\"") - 20, 120).toStdString();
    // Row 5 holds N=4, so D is 4/4.0 = 1; the check requires it to be a styled number cell with
    // value 1 in the third column.
    EXPECT_TRUE(xml.contains(QRegularExpression(
        QStringLiteral("<row r=\"5\"><c><v>4</v></c><c [^>]*>.*?</c><c s=\"\\d+\"><v>1</v></c>"))));
    // A date is a number in a date format, not text.
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(
        "<row r=\"2\">(?:<c[^>]*>.*?</c>){3}<c s=\"\\d+\"><v>45293</v></c></row>"))));
    // The filter matches any file whose name contains ".part", hidden ones included, so no such
    // leftover may remain beside the result.
    EXPECT_TRUE(QDir(o.cartella).entryList(QDir::Files | QDir::Hidden).filter(".part").isEmpty());
}

TEST_F(EsportazioneFoglioTest, LongTextIsCutAndCounted) {
    MemTable m;
    m.addField("NOTE", QMetaType(QMetaType::QString));
    // A 40000-character value is longer than the 32767-character cell the sheet is checked for
    // below; the short second row must pass untouched.
    m.appendRow({QString(40000, u'x')});
    m.appendRow({QStringLiteral("breve")});
    SorgenteEsportazioneMemTable s(m);
    o.formato = FormatoEsportazione::ExcelX;
    o.nomeFile = QStringLiteral("L.xlsx");
    EsportazioneRisultato e(p, progress);
    ASSERT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito);
    // Only the long cell is counted; the short one is not.
    EXPECT_EQ(e.celleTroncate(), 1);
    ASSERT_EQ(p.transcript().size(), 2);
    // The first of the two prompter entries must be a warning about the cut.
    EXPECT_EQ(p.transcript()[0].kind, QStringLiteral("warning"));
    // The cut keeps exactly 32767 characters, followed directly by the end of the text element.
    EXPECT_TRUE(sheetXml(o.percorso()).contains(QString(32767, u'x') + QStringLiteral("</t>")));
}

TEST_F(EsportazioneFoglioTest, XlsxOntoALinkReplacesTheFileItNamesKeepingItsMode) {
    MemTable m = righe(3);
    SorgenteEsportazioneMemTable s(m);
    QDir().mkpath(o.cartella + "archivio");
    // The real file lives in a subfolder with mode 0600; L.xlsx in the output folder will be a
    // symlink to it.
    const QString vero = o.cartella + "archivio/listino.xlsx";
    {
        QFile f(vero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(vero).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(vero, o.cartella + "L.xlsx"));
    o.formato = FormatoEsportazione::ExcelX;
    o.nomeFile = QStringLiteral("L.xlsx");
    EsportazioneRisultato e(p, progress);
    ASSERT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito);
    // The link itself must still be a link after the export, not a regular file in its place.
    EXPECT_TRUE(QFileInfo(o.cartella + "L.xlsx").isSymLink());
    // The new content reaches the linked file; the double quotes may be written escaped or raw, so
    // both forms are accepted.
    EXPECT_TRUE(sheetXml(vero).contains(QStringLiteral("<t>Nome &quot;3&quot; è</t>")) ||
                sheetXml(vero).contains(QStringLiteral("<t>Nome \"3\" è</t>")))
        << sheetXml(vero).toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(vero).constData(), &st), 0);
    // Only the permission bits are compared: the replaced file must keep 0600.
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
    // Any leftover with ".part" in its name would sit next to the real file, so that folder is the
    // one checked.
    EXPECT_TRUE(QDir(o.cartella + "archivio")
                    .entryList(QDir::Files | QDir::Hidden)
                    .filter(".part")
                    .isEmpty());
}

TEST_F(EsportazioneFoglioTest, XlsxToAMissingFolderNamesTheFile) {
    MemTable m = righe(1);
    SorgenteEsportazioneMemTable s(m);
    // The folder "manca/" is never created, so the route has nowhere to write.
    o.cartella = o.cartella + "manca/";
    o.formato = FormatoEsportazione::ExcelX;
    o.nomeFile = QStringLiteral("L.xlsx");
    EsportazioneRisultato e(p, progress);
    EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Fallito);
    ASSERT_EQ(p.transcript().size(), 1);
    EXPECT_EQ(p.transcript()[0].kind, QStringLiteral("error"));
    // The error must end with two carriage returns and the full path with the reason, whatever
    // text comes before it.
    EXPECT_TRUE(p.transcript()[0].text.endsWith("\r\rImpossibile scrivere il file " + o.cartella +
                                                "L.xlsx: cartella inesistente"))
        << p.transcript()[0].text.toStdString();
}

TEST_F(EsportazioneFoglioTest, SeventyThousandRowsToXlsAskTheQuestion) {
    // 70000 records exceed the 65536 rows the question names for XLS.
    MemTable m = righe(70000);
    SorgenteEsportazioneMemTable s(m);
    o.formato = FormatoEsportazione::LibreOfficeXls;
    o.nomeFile = QStringLiteral("R.xls");
    o.programmaExcel = QStringLiteral("/bin/sh");  // any existing program: the route only checks it
    // Refusing the question must cancel before any file is written, as the last check confirms.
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
    // One EsportazioneRisultato runs all three failing cases, so the prompter collects one message
    // from each, in order, checked together below.
    EsportazioneRisultato e(p, progress);
    o.nomeFile = QStringLiteral("R.xlsx");

    // An office-suite route with a program path that does not exist fails with an error naming it.
    o.formato = FormatoEsportazione::LibreOfficeXlsx;
    o.programmaExcel = QStringLiteral("/no/calc");
    o.programmaPredefinito = QStringLiteral("/no/default");
    EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Fallito);

    // Opening the result with no spreadsheet program set fails with a warning.
    o.formato = FormatoEsportazione::ExcelX;
    o.azione = AzioneEsportazione::Apri;
    o.programmaExcel.clear();
    EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Fallito);

    // A merge with a template file that was never created fails with a warning naming the
    // template.
    o.formato = FormatoEsportazione::Testo;
    o.azione = AzioneEsportazione::ApriConUnione;
    o.programmaExcel = QStringLiteral("/bin/sh");
    o.excelPreimpostato = o.cartella + QStringLiteral("modello.xlsx");
    EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Fallito);
    // Restores a workbook format for the successful run further down.
    o.formato = FormatoEsportazione::ExcelX;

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
    // Replaces the real launch with a recorder that reports success, so the test sees which
    // program and file would be opened.
    e.setAvvio([&](const QString& prog, const QString& file) {
        avviati << prog << file;
        return true;
    });
    EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito);
    // The program is given the full path of the exported file.
    EXPECT_EQ(avviati, (QStringList{"/bin/sh", o.percorso()}));
    EXPECT_TRUE(p.messages().isEmpty());
}

// A file with the given permissions, made in `cartella`.
QString file(const QString& cartella, const QString& nome, QFile::Permissions permessi) {
    // Creates the folder first so callers can name one that does not exist yet; an open failure is
    // recorded but the path is still returned.
    QDir().mkpath(cartella);
    QFile f(cartella + u'/' + nome);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // A shell first line makes the executable variant a runnable script.
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(permessi);
    return f.fileName();
}

// Owner read, write and execute; kDati below is the same without execute, so it fails an
// executable check.
const QFile::Permissions kEseguibile = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions kDati = QFile::ReadOwner | QFile::WriteOwner;

// The program and the template as the settings file holds them: a mapped drive,
// any letter case.
TEST_F(EsportazioneFoglioTest, StoredWindowsProgramAndTemplateAreMapped) {
    MemTable m = righe(1);
    SorgenteEsportazioneMemTable s(m);
    const QString locale = QString::fromStdString(dir.path().string());
    // The real program and template are made under the temporary folder, in lower case, while the
    // stored paths below use other letter cases.
    const QString calc = file(locale + QStringLiteral("/bin"), QStringLiteral("calc"), kEseguibile);
    file(locale + QStringLiteral("/modelli"), QStringLiteral("m.xlsx"), kDati);
    // The drive "P:" maps onto the temporary folder, the same folder SetUp gave to cartella.
    o.mappatura.add(QStringLiteral("P:"), locale);
    o.formato = FormatoEsportazione::Testo;
    o.nomeFile = QStringLiteral("R.CSV");
    // Backslashes and upper case must still resolve to bin/calc after mapping.
    o.programmaExcel = QStringLiteral("P:\\BIN\\CALC");
    o.excelPreimpostato = QStringLiteral("p:\\Modelli\\M.XLSX");
    QStringList avviati;
    EsportazioneRisultato e(p, progress);
    e.setAvvio([&](const QString& prog, const QString& f) {
        avviati << prog << f;
        return true;
    });
    // Both the plain open and the merge must resolve the mapped program and, for the merge, the
    // mapped template.
    for (AzioneEsportazione azione :
         {AzioneEsportazione::Apri, AzioneEsportazione::ApriConUnione}) {
        avviati.clear();
        o.azione = azione;
        EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito)
            << p.messages().join("\n").toStdString();
        // The launcher receives the local program path and the exported CSV in the output folder.
        EXPECT_EQ(avviati, (QStringList{calc, locale + QStringLiteral("/R.CSV")}));
    }
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();
}

// The routes that write a workbook of their own cannot fill a template: they say so
// before writing anything.
TEST_F(EsportazioneFoglioTest, ATemplateWithTheLibraryRoutesIsRefused) {
    MemTable m = righe(1);
    SorgenteEsportazioneMemTable s(m);
    o.azione = AzioneEsportazione::ApriConUnione;
    o.programmaExcel = QStringLiteral("/bin/sh");
    o.excelPreimpostato = file(o.cartella, QStringLiteral("modello.xlsx"), kDati);
    bool avviato = false;
    // Both workbook formats are tried, each with a fresh result object and a cleared transcript.
    for (FormatoEsportazione f : {FormatoEsportazione::Excel, FormatoEsportazione::ExcelX}) {
        p.clearTranscript();
        o.formato = f;
        // Derives the output name for the format from the CSV name.
        o.nomeFile = OpzioniEsportazione::nomePerFormato(f, QStringLiteral("R.CSV"));
        EsportazioneRisultato e(p, progress);
        // Sets avviato if anything is ever launched; the refusal must come before any launch.
        e.setAvvio([&](const QString&, const QString&) { return avviato = true; });
        EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Fallito);
        EXPECT_EQ(p.messages(),
                  QStringList{"warning: Attenzione: l'unione con un Excel preimpostato è possibile "
                              "solo con i tipi \"LibreOffice Convert XLS\" e \"LibreOffice "
                              "Convert XLSX\""});
        EXPECT_FALSE(QFile::exists(o.percorso()));
    }
    EXPECT_FALSE(avviato);
}

// A spreadsheet program that cannot run stops "Apri foglio calcolo" before the export;
// one that fails to start is reported after it.
TEST_F(EsportazioneFoglioTest, AProgramThatCannotStartIsReported) {
    MemTable m = righe(1);
    SorgenteEsportazioneMemTable s(m);
    o.formato = FormatoEsportazione::ExcelX;
    o.azione = AzioneEsportazione::Apri;
    o.nomeFile = QStringLiteral("R.xlsx");
    // The file exists but lacks the execute bit.
    const QString nonEseguibile = file(o.cartella, QStringLiteral("calc.txt"), kDati);
    o.programmaExcel = nonEseguibile;
    EsportazioneRisultato e(p, progress);
    e.setAvvio([](const QString&, const QString&) { return false; });
    // A non-executable program is caught before the export, so no file exists yet.
    EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Fallito);
    EXPECT_FALSE(QFile::exists(o.percorso()));

    // /bin/sh passes the check, but the stubbed launcher above still returns false.
    o.programmaExcel = QStringLiteral("/bin/sh");
    // The export itself succeeds and leaves its file even though the launch fails; the error is
    // reported afterwards.
    EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito);
    EXPECT_TRUE(QFile::exists(o.percorso()));
    EXPECT_EQ(
        p.messages(),
        (QStringList{
            "warning: Eseguibile Excel \"" + nonEseguibile + "\" non trovato o non eseguibile",
            "error: Impossibile avviare l'eseguibile Excel \"/bin/sh\" con il file \"" +
                o.percorso() + "\""}));
}

// Column numbers start at 1 and have no zero digit: 27 is 26×1+1, so "AA"; 702 is 26×26+26, so
// "ZZ"; 703 starts the three-letter names.
TEST(EsportazioneColonne, LettersAreBijectiveBase26) {
    const std::pair<int, const char*> casi[] = {{1, "A"},   {26, "Z"},  {27, "AA"},  {28, "AB"},
                                                {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [n, lettere] : casi)
        EXPECT_EQ(EsportazioneLibreOffice::lettereColonna(n), QString::fromLatin1(lettere)) << n;
}

TEST_F(EsportazioneFoglioTest, XlsThroughTheOfficeSuiteConvertsBackToTheSameRows) {
    if (soffice().isEmpty()) GTEST_SKIP() << "LibreOffice non installato";
    MemTable m = righe(3);
    // The date column is set only on the first record; the other two stay empty.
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
    // The suite converts the XLS back to CSV in a separate temporary folder; converti returns the
    // path of that CSV.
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
    // Accepting the question must write as many rows as the format holds.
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
    // 65536 lines are the header plus 65535 records, so the header counts against the limit.
    EXPECT_EQ(linee.size(), 65536);
    // Codes start at 1, so the last record kept is number 65535.
    EXPECT_TRUE(linee.last().startsWith("65535;")) << linee.last().toStdString();
}

}  // namespace

namespace {

TEST_F(EsportazioneFoglioTest, ExcelLReadsNumericColumnsAsNumbersAndTheRestAsText) {
    if (soffice().isEmpty()) GTEST_SKIP() << "LibreOffice non installato";
    MemTable m = righe(2);
    // A five-character text column whose first value starts with zeros, which a number cell would
    // lose.
    m.addField("CAP", QMetaType(QMetaType::QString), 5);
    m.setValue(0, "CAP", QStringLiteral("00123"));
    SorgenteEsportazioneMemTable s(m);
    o.formato = FormatoEsportazione::ExcelL;
    o.nomeFile = OpzioniEsportazione::nomePerFormato(o.formato, QStringLiteral("R.CSV"));
    o.programmaExcel = soffice();
    EsportazioneRisultato e(p, progress);
    ASSERT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito)
        << p.messages().join("\n").toStdString();
    // The ExcelL route leaves only the XLS in the output folder, hidden files included.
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

namespace {

// With a template the range line, the header and the records share the sheet: a
// result one row under the XLS limit no longer fits whole, and the question says so;
// Yes writes the rows that fit, the last of them still in the sheet.
TEST_F(EsportazioneFoglioTest, TheRangeLineOfATemplateCountsAgainstTheLimit) {
    // The question text gives kRigheXls as 65536, so there are 65535 records; with the range line
    // and the header that makes 65537 rows.
    MemTable m = righe(int(EsportazioneRisultato::kRigheXls) - 1);
    SorgenteEsportazioneMemTable s(m);
    const QString radice = QString::fromStdString(dir.path().string());
    // The program folder is set and created under the temporary folder before the export runs.
    o.cartellaProgramma = radice + QStringLiteral("/bin");
    QDir().mkpath(o.cartellaProgramma);
    o.formato = FormatoEsportazione::LibreOfficeXls;
    o.azione = AzioneEsportazione::ApriConUnione;
    o.nomeFile = QStringLiteral("R.xls");
    // The template sits under dati/macro_libre_office inside the temporary folder.
    o.excelPreimpostato = file(radice + QStringLiteral("/dati/macro_libre_office"),
                               QStringLiteral("modello.xlsx"), kDati);
    const QString domanda =
        "question: Ci sono 65.535 record da esportare. Il formato XLS può gestire fino a 65.536 "
        "righe: continuare lo stesso?";
    QStringList avviati;
    // Each call works on a copy of the options with its own program and a fresh result object, and
    // returns the outcome with the path the copy computed.
    auto esporta = [&](const QString& programma) {
        OpzioniEsportazione copia = o;
        copia.programmaExcel = programma;
        EsportazioneRisultato e(p, progress);
        e.setAvvio([&](const QString& prog, const QString& f) {
            avviati << prog << f;
            return true;
        });
        const auto esito = e.esegui(s, copia);
        return std::pair{esito, copia.percorso()};
    };

    p.answer(Prompter::Answer::No);
    // With No the export is cancelled; the question is the second of the two messages.
    EXPECT_EQ(esporta(QStringLiteral("/bin/sh")).first, EsportazioneRisultato::Esito::Annullato);
    ASSERT_EQ(p.messages().size(), 2);
    EXPECT_EQ(p.messages()[1], domanda);

    // Only the run that writes and converts back needs the office suite; the question check above
    // runs without it.
    if (soffice().isEmpty()) GTEST_SKIP() << "LibreOffice non installato";
    p.clearTranscript();
    p.answer(Prompter::Answer::Yes);
    const auto [esito, destinazione] = esporta(soffice());
    ASSERT_EQ(esito, EsportazioneRisultato::Esito::Riuscito)
        << p.messages().join("\n").toStdString();
    ConvertitoreLibreOffice conv(progress);
    qgtest::TempDir indietro;
    const QString csv =
        conv.converti(soffice(), destinazione, QString::fromStdString(indietro.path().string()),
                      ConvertitoreLibreOffice::Uscita::Csv, {});
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linee = f.readAll().trimmed().split('\n');
    // The sheet is full: range line, header and 65534 records make 65536 lines.
    EXPECT_EQ(linee.size(), 65536);
    // The first line carries the range from A2 to C65536: the header and all records, three
    // columns wide.
    EXPECT_TRUE(linee.first().contains("A2:C65536")) << linee.first().toStdString();
    EXPECT_TRUE(linee.last().startsWith("65534;")) << linee.last().toStdString();
}

// The text file of "Excel L" and "Excel L testo" quotes nothing: a double quote in a
// value is a character, not the start of a quoted field running over the separators.
TEST_F(EsportazioneFoglioTest, ExcelLKeepsDoubleQuotesInsideTheirCells) {
    if (soffice().isEmpty()) GTEST_SKIP() << "LibreOffice non installato";
    MemTable m;
    m.addField("NOME", QMetaType(QMetaType::QString), 20);
    m.addField("CODICE", QMetaType(QMetaType::Int));
    m.appendRow({QStringLiteral("\"Rossi"), 1});
    m.appendRow({QStringLiteral("Verdi\""), 2});
    m.appendRow({QStringLiteral("Neri"), 3});
    for (FormatoEsportazione formato :
         {FormatoEsportazione::ExcelL, FormatoEsportazione::ExcelLTesto}) {
        // Each failure is labelled with the format's name.
        SCOPED_TRACE(OpzioniEsportazione::nomeFormato(formato).toStdString());
        SorgenteEsportazioneMemTable s(m);
        o.formato = formato;
        o.nomeFile = QStringLiteral("Q.xls");
        o.programmaExcel = soffice();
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
        // ExcelL brings the code back as a number, unquoted; ExcelLTesto brings it back as text,
        // so the suite quotes it.
        const QString codice = formato == FormatoEsportazione::ExcelL ? "%1" : "\"%1\"";
        // A leading or trailing quote stays in its own cell; the CSV writer doubles it inside the
        // quoted field, and the separator after it is never swallowed.
        EXPECT_EQ(QString::fromUtf8(f.readAll()).remove(u'\r'),
                  QStringLiteral("\"NOME\";\"CODICE\"\n\"\"\"Rossi\";") + codice.arg(1) +
                      QStringLiteral("\n\"Verdi\"\"\";") + codice.arg(2) +
                      QStringLiteral("\n\"Neri\";") + codice.arg(3) + u'\n');
    }
}

}  // namespace
