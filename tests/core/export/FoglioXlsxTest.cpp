// The sheet writer of the "Excel X" route: the file is a sound zip whose parts are
// well-formed XML tied together by their content types and relationships, and its
// cells read back (from the sheet XML, and through the office suite where it is
// installed) to the values of the table: numbers, dates as serials in a date style,
// text, and NULLs as missing cells.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <map>

#include "core/export/ConvertitoreLibreOffice.h"
#include "core/export/EsportazioneXlsx.h"
#include "core/export/FoglioXlsx.h"
#include "core/export/SorgenteEsportazioneDataset.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

using namespace qg;

namespace {

// unzip -p writes one member to standard output. It reads the name as a wildcard pattern, so '['
// becomes "[[]", for example "[Content_Types].xml" as "[[]Content_Types].xml". A failure or a
// timeout gives an empty array.
QByteArray parte(const QString& xlsx, const QString& nome) {
    QProcess unzip;
    QString modello = nome;  // unzip reads a name as a pattern
    modello.replace(u'[', QStringLiteral("[[]"));
    unzip.start(QStringLiteral("unzip"), {"-p", xlsx, modello});
    unzip.waitForFinished(60000);
    return unzip.readAllStandardOutput();
}

// unzip -Z1 lists the member names, one per line, in the order they are stored in the archive.
QStringList elenco(const QString& xlsx) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {"-Z1", xlsx});
    unzip.waitForFinished(60000);
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// A part parsed by libxml2; null when it is not well-formed.
struct Xml {
    // Network access is off and parse errors are silent; doc is null for any input that is not
    // well-formed.
    explicit Xml(const QByteArray& b)
        : doc(xmlReadMemory(
              b.constData(), int(b.size()), nullptr, nullptr,
              XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {}
    ~Xml() { xmlFreeDoc(doc); }
    xmlNode* radice() const { return doc ? xmlDocGetRootElement(doc) : nullptr; }
    xmlDoc* doc;
};

// A missing attribute and an empty one both give "".
std::string attr(xmlNode* n, const char* nome) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(nome));
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

std::string nomeDi(xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

// Only direct element children, matched by local name without namespace; a null parent gives an
// empty list.
std::vector<xmlNode*> figli(xmlNode* n, const char* nome) {
    std::vector<xmlNode*> v;
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nomeDi(c) == nome) v.push_back(c);
    return v;
}

// The text of all descendants: for an inline string cell the text of its <is><t>, for a number its
// <v>.
std::string testoDi(xmlNode* n) {
    xmlChar* t = xmlNodeGetContent(n);
    std::string s = t ? reinterpret_cast<const char*>(t) : "";
    xmlFree(t);
    return s;
}

// "_xHHHH_" back to its character, as a reader of the sheet does.
std::string senzaEscape(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
            r += char(std::stoi(s.substr(i + 2, 4), nullptr, 16));
            i += 6;
        } else {
            r += s[i];
        }
    }
    return r;
}

// stile is the index into cellXfs; it is 0 when the cell has no s attribute.
struct Cella {
    std::string tipo;  // "n", "b", "inlineStr"
    std::string valore;
    int stile = 0;
};

// The sheet read back as a reader does: a cell without a reference is the one after
// the previous cell of its row.
std::map<std::string, Cella> celle(const QByteArray& foglio, qint64* righe = nullptr) {
    std::map<std::string, Cella> m;
    Xml x(foglio);
    EXPECT_NE(x.radice(), nullptr);
    // at(0) throws if the sheet has no sheetData.
    xmlNode* dati = x.radice() ? figli(x.radice(), "sheetData").at(0) : nullptr;
    qint64 n = 0;
    for (xmlNode* r : figli(dati, "row")) {
        ++n;
        EXPECT_EQ(attr(r, "r"), std::to_string(n));
        int colonna = 0;
        for (xmlNode* c : figli(r, "c")) {
            std::string ref = attr(c, "r");
            if (ref.empty()) {
                std::string lettere;
                for (int k = colonna + 1; k > 0; k = (k - 1) / 26)
                    lettere.insert(lettere.begin(), char('A' + (k - 1) % 26));
                ref = lettere + std::to_string(n);
            }
            int k = 0;
            for (char ch : ref)
                if (ch >= 'A' && ch <= 'Z') k = k * 26 + (ch - 'A' + 1);
            colonna = k;
            Cella cella;
            // A cell without a t attribute is a number.
            cella.tipo = attr(c, "t").empty() ? "n" : attr(c, "t");
            cella.stile = attr(c, "s").empty() ? 0 : std::stoi(attr(c, "s"));
            cella.valore = cella.tipo == "inlineStr" ? senzaEscape(testoDi(c)) : testoDi(c);
            m[ref] = cella;
        }
    }
    if (righe) *righe = n;
    return m;
}

// The number format code of each cell style.
std::vector<std::string> formatiStili(const QByteArray& stili) {
    Xml x(stili);
    std::map<std::string, std::string> codici = {{"0", "General"}};
    for (xmlNode* f : figli(figli(x.radice(), "numFmts").at(0), "numFmt"))
        codici[attr(f, "numFmtId")] = attr(f, "formatCode");
    std::vector<std::string> v;
    for (xmlNode* xf : figli(figli(x.radice(), "cellXfs").at(0), "xf"))
        v.push_back(codici[attr(xf, "numFmtId")]);
    return v;
}

// Row 2 is all NULL. Row 3 holds the dates either side of 29 February 1900, and text with a
// leading space, CR LF, a literal "_x0041_" and character 1. Row 4 sets an empty string where the
// other fields are NULL.
void creaTabella(qgtest::TempDatabase& t) {
    t.exec(
        "CREATE TABLE V (ID INTEGER NOT NULL, N NUMERIC(15,2), F DOUBLE PRECISION, DT DATE,"
        " TS TIMESTAMP, TM TIME, B BOOLEAN, T VARCHAR(40));\n"
        "INSERT INTO V VALUES (1, -1234.5, 0.1, '2024-02-29', '2024-02-29 12:00:00', '06:00:00',"
        " TRUE, 'Città & <figli>');\n"
        "INSERT INTO V VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL);\n"
        "INSERT INTO V VALUES (3, 0.05, 1e20, '1900-02-28', '1900-03-01 00:00:00',"
        " '23:59:59', FALSE, ' a' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'b_x0041_' ||"
        " ASCII_CHAR(1));\n"
        "INSERT INTO V VALUES (4, 7, NULL, NULL, NULL, NULL, NULL, '');\n");
}

class FoglioXlsxTest : public ::testing::Test {
protected:
    // Creates the table, so it can run only once per test. Exactly four rows must be written, not
    // counting the header.
    QString scrivi(const char* nome) {
        creaTabella(t);
        fb::Dataset ds(t.db());
        ds.setSql("SELECT * FROM V ORDER BY ID");
        ds.open();
        SorgenteEsportazioneDataset s(ds);
        const QString file = QString::fromStdString(t.dir().file(nome));
        EsportazioneXlsx x(progress);
        EXPECT_TRUE(x.scrivi(s, file));
        EXPECT_EQ(x.righeScritte(), 4);
        return file;
    }
    qgtest::TempDatabase t{"UTF8", "UTF8"};
    test::TestProgress progress;
};

TEST_F(FoglioXlsxTest, IsAZipOfWellFormedPartsBoundByTypesAndRelationships) {
    const QString file = scrivi("v.xlsx");
    QProcess prova;
    // unzip -tq checks every member against its checksum and exits with 0 only when all of them
    // pass.
    prova.start(QStringLiteral("unzip"), {"-tq", file});
    prova.waitForFinished(60000);
    EXPECT_EQ(prova.exitCode(), 0) << prova.readAllStandardOutput().toStdString();

    const QStringList parti = elenco(file);
    // [Content_Types].xml must be the first member of the archive.
    EXPECT_EQ(parti.value(0), QStringLiteral("[Content_Types].xml"));
    for (const QString& p : parti)
        EXPECT_NE(Xml(parte(file, p)).radice(), nullptr) << p.toStdString();

    // Every part but the content types and the relationships has its content type.
    std::map<std::string, std::string> tipi;
    Xml ct(parte(file, "[Content_Types].xml"));
    for (xmlNode* o : figli(ct.radice(), "Override"))
        tipi[attr(o, "PartName")] = attr(o, "ContentType");
    const std::string ns = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    EXPECT_EQ(tipi["/xl/workbook.xml"], ns + "sheet.main+xml");
    EXPECT_EQ(tipi["/xl/worksheets/sheet1.xml"], ns + "worksheet+xml");
    EXPECT_EQ(tipi["/xl/styles.xml"], ns + "styles+xml");
    bool rels = false;
    for (xmlNode* d : figli(ct.radice(), "Default"))
        rels |=
            attr(d, "Extension") == "rels" &&
            attr(d, "ContentType") == "application/vnd.openxmlformats-package.relationships+xml";
    EXPECT_TRUE(rels);

    // The relationships lead to parts that are there, by their types.
    const std::string r = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // Maps each relationship type to its target, so a part with two relationships of one type
    // would keep only the last.
    auto relazioni = [&](const QString& p) {
        std::map<std::string, std::string> m;
        Xml x(parte(file, p));
        for (xmlNode* n : figli(x.radice(), "Relationship")) m[attr(n, "Type")] = attr(n, "Target");
        return m;
    };
    auto radice = relazioni("_rels/.rels");
    EXPECT_EQ(radice[r + "officeDocument"], "xl/workbook.xml");
    auto cartella = relazioni("xl/_rels/workbook.xml.rels");
    EXPECT_EQ(cartella[r + "worksheet"], "worksheets/sheet1.xml");
    EXPECT_EQ(cartella[r + "styles"], "styles.xml");
    for (const char* p : {"xl/workbook.xml", "xl/worksheets/sheet1.xml", "xl/styles.xml"})
        EXPECT_TRUE(parti.contains(QString::fromLatin1(p))) << p;
    Xml wb(parte(file, "xl/workbook.xml"));
    // The first sheet in the workbook must refer to its worksheet through the relationship id
    // rId1, in the relationships namespace.
    xmlNode* foglio = figli(figli(wb.radice(), "sheets").at(0), "sheet").at(0);
    xmlChar* id =
        xmlGetNsProp(foglio, reinterpret_cast<const xmlChar*>("id"),
                     reinterpret_cast<const xmlChar*>(
                         "http://schemas.openxmlformats.org/officeDocument/2006/relationships"));
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(id), "rId1");
    xmlFree(id);
}

TEST_F(FoglioXlsxTest, CellsReadBackToTheTableValues) {
    const QString file = scrivi("v.xlsx");
    qint64 righe = 0;
    const auto m = celle(parte(file, "xl/worksheets/sheet1.xml"), &righe);
    const auto formati = formatiStili(parte(file, "xl/styles.xml"));
    // Five rows: the header and the four records.
    EXPECT_EQ(righe, 5);
    // "<manca>" for a missing cell, so the format check fails on its own line without an
    // exception.
    auto formato = [&](const std::string& ref) {
        const auto it = m.find(ref);
        return it == m.end() ? std::string("<manca>") : formati.at(size_t(it->second.stile));
    };
    struct Caso {
        const char* ref;
        const char* tipo;
        const char* valore;
        const char* formato;
    };
    // Row 1 is the header, so the record with ID 1 is row 2. 2024-02-29 is serial 45351, noon adds
    // .5, and 06:00 alone is 0.25. The NUMERIC(15,2) column has format "0.00", and booleans are
    // t="b" with 1 or 0. The empty text of row 5 is a cell, while NULLs are not.
    const Caso casi[] = {
        {"A1", "inlineStr", "ID", "General"},
        {"H1", "inlineStr", "T", "General"},
        {"A2", "n", "1", "General"},
        {"B2", "n", "-1234.5", "0.00"},
        {"C2", "n", "0.1", "General"},
        {"D2", "n", "45351", "dd/mm/yyyy"},
        {"E2", "n", "45351.5", "dd/mm/yyyy hh:mm:ss"},
        {"F2", "n", "0.25", "hh:mm:ss"},
        {"G2", "b", "1", "General"},
        {"H2", "inlineStr", "Città & <figli>", "General"},
        {"A3", "n", "2", "General"},
        {"B4", "n", "0.05", "0.00"},
        {"C4", "n", "1e+20", "General"},
        // The day the 1900 date system counts for 29 February lies between these two.
        {"D4", "n", "59", "dd/mm/yyyy"},
        {"E4", "n", "61", "dd/mm/yyyy hh:mm:ss"},
        {"G4", "b", "0", "General"},
        {"H4", "inlineStr", " a\r\nb_x0041_\x01", "General"},
        {"B5", "n", "7", "0.00"},
        {"H5", "inlineStr", "", "General"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.ref);
        const auto it = m.find(c.ref);
        ASSERT_NE(it, m.end());
        EXPECT_EQ(it->second.tipo, c.tipo);
        EXPECT_EQ(it->second.valore, c.valore);
        EXPECT_EQ(formato(c.ref), c.formato);
    }
    // F3 is a time of 23:59:59, read as a fraction of the day.
    EXPECT_NEAR(std::stod(m.at("F4").valore), (86400 - 1) / 86400.0, 1e-12);
    // NULLs are no cells at all.
    for (const char* ref : {"B3", "C3", "D3", "E3", "F3", "G3", "H3", "C5", "D5", "G5"})
        EXPECT_EQ(m.count(ref), 0u) << ref;
}

TEST(FoglioXlsx, ManyRowsStreamThroughTheDeflaterAndReadBack) {
    qgtest::TempDir dir;
    const QString file = QString::fromStdString(dir.file("grande.xlsx"));
    FoglioXlsx f;
    // Asking twice for the same format code gives the same style index.
    const int stile = f.stileNumero("#,##0.00");
    EXPECT_EQ(f.stileNumero("#,##0.00"), stile);
    f.apri(file);
    const int n = 60000;  // several blocks of the sheet's XML
    // Column indexes start at 0: numbers go to A on every row, text goes to C on odd rows only. So
    // C59999 exists and C60000 does not.
    for (int i = 1; i <= n; ++i) {
        f.riga();
        f.numero(0, i, stile);
        if (i % 2) f.testo(2, "riga " + std::to_string(i));
    }
    f.chiudi();
    qint64 righe = 0;
    const auto m = celle(parte(file, "xl/worksheets/sheet1.xml"), &righe);
    EXPECT_EQ(righe, n);
    EXPECT_EQ(m.at("A59999").valore, "59999");
    EXPECT_EQ(m.at("C59999").valore, "riga 59999");
    EXPECT_EQ(m.count("C60000"), 0u);
    EXPECT_EQ(formatiStili(parte(file, "xl/styles.xml")).at(size_t(stile)), "#,##0.00");
}

TEST(FoglioXlsx, AFileThatCannotBeCreatedNamesItAndTheReason) {
    FoglioXlsx f;
    try {
        // The sheet is opened under its temporary name, but the error names the final file and the
        // reason.
        f.apri(QStringLiteral("/nonesiste/x.xlsx.part"), QStringLiteral("/nonesiste/x.xlsx"));
        FAIL() << "nessun errore";
    } catch (const fb::Error& e) {
        EXPECT_EQ(
            QString::fromStdString(e.text()),
            QStringLiteral("Impossibile scrivere il file /nonesiste/x.xlsx: cartella inesistente"));
    }
}

TEST(FoglioXlsx, ACellPastTheLastColumnOrBeforeTheLastCellIsRefused) {
    qgtest::TempDir dir;
    // Each case opens a fresh sheet and starts a row, then returns the error text or "nessun
    // errore".
    const auto prova = [&](auto cella) {
        FoglioXlsx f;
        f.apri(QString::fromStdString(dir.file("c.xlsx")));
        f.riga();
        try {
            cella(f);
            return std::string("nessun errore");
        } catch (const fb::Error& e) {
            return e.text();
        }
    };
    const std::string atteso =
        "Errore nella scrittura del file xlsx: riga o colonna oltre i limiti del foglio";
    // kMassimoColonne is one past the last valid column index, and a cell left of one already
    // written in the row is refused with the same error.
    EXPECT_EQ(prova([](FoglioXlsx& f) { f.numero(FoglioXlsx::kMassimoColonne, 1); }), atteso);
    EXPECT_EQ(prova([](FoglioXlsx& f) {
                  f.numero(3, 1);
                  f.testo(1, "x");
              }),
              atteso);
    EXPECT_EQ(prova([](FoglioXlsx& f) { f.numero(FoglioXlsx::kMassimoColonne - 1, 1); }),
              "nessun errore");
}

TEST(FoglioXlsx, NumbersAndTextInTheSheetXml) {
    // Negative zero is written as "0" and 2^53-1 as all its digits; 1e300 and -0.0001 use exponent
    // form, as "1e+300" and "-1e-04".
    const std::pair<double, const char*> numeri[] = {{0, "0"},
                                                     {-0.0, "0"},
                                                     {42, "42"},
                                                     {-7, "-7"},
                                                     {1234.5, "1234.5"},
                                                     {0.1, "0.1"},
                                                     {9007199254740991.0, "9007199254740991"},
                                                     {1e300, "1e+300"},
                                                     {-0.0001, "-1e-04"}};
    for (const auto& [v, atteso] : numeri) {
        std::string s;
        EXPECT_TRUE(FoglioXlsx::testoNumero(s, v));
        EXPECT_EQ(s, atteso);
    }
    std::string s;
    // NaN and infinity have no number text, so testoNumero() returns false for them.
    EXPECT_FALSE(FoglioXlsx::testoNumero(s, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(FoglioXlsx::testoNumero(s, std::numeric_limits<double>::infinity()));

    // &, < and > become entities, CR becomes _x000D_ while LF and tab stay, and the '_' of a
    // complete "_xHHHH_" becomes _x005F_. "_x00 " and "_y0041_" do not match the pattern and stay,
    // characters 1 and 0x1F become _x0001_ and _x001F_, and UTF-8 passes through.
    const std::pair<const char*, const char*> testi[] = {
        {"a<b>&c", "a&lt;b&gt;&amp;c"},
        {"r\r\nx\ty", "r_x000D_\nx\ty"},
        {"_x0041_ e _x00 e _y0041_", "_x005F_x0041_ e _x00 e _y0041_"},
        {"\x01\x1f", "_x0001__x001F_"},
        {"Città €", "Città €"},
    };
    for (const auto& [in, atteso] : testi) {
        std::string out;
        FoglioXlsx::testoXml(out, in);
        EXPECT_EQ(out, atteso) << in;
    }
    // The 1900 date system, with its 29 February.
    EXPECT_EQ(FoglioXlsx::seriale(1900, 1, 1, 0, 0, 0), 1);
    EXPECT_EQ(FoglioXlsx::seriale(1900, 2, 28, 0, 0, 0), 59);
    EXPECT_EQ(FoglioXlsx::seriale(1900, 3, 1, 0, 0, 0), 61);
    EXPECT_EQ(FoglioXlsx::seriale(2024, 1, 2, 18, 0, 0), 45293.75);
    EXPECT_EQ(FoglioXlsx::seriale(0, 0, 0, 12, 0, 0), 0.5);
}

TEST_F(FoglioXlsxTest, TheOfficeSuiteConvertsItBackToTheSameRows) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Without soffice on the PATH the test is skipped, not failed.
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice non installato";
    const QString file = scrivi("v.xlsx");
    ConvertitoreLibreOffice conv(progress);
    qgtest::TempDir indietro;
    // The suite converts the sheet to CSV in a separate temporary folder; the returned path is
    // opened below.
    const QString csv =
        conv.converti(soffice, file, QString::fromStdString(indietro.path().string()),
                      ConvertitoreLibreOffice::Uscita::Csv, {});
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The suite shows the cells as their formats say. It counts no 29 February 1900, so
    // the serial of 28 February 1900 shows a day earlier there (as for any sheet).
    EXPECT_EQ(QString::fromUtf8(f.readAll()).remove(u'\r'),
              QStringLiteral("\"ID\";\"N\";\"F\";\"DT\";\"TS\";\"TM\";\"B\";\"T\"\n"
                             "1;-1234.50;0.1;29/02/2024;29/02/2024 12:00:00;06:00:00;TRUE;"
                             "\"Città & <figli>\"\n"
                             "2;;;;;;;\n"
                             "3;0.05;1E+020;27/02/1900;01/03/1900 00:00:00;23:59:59;FALSE;"
                             "\" a\nb_x0041_\x01\"\n"
                             "4;7.00;;;;;;\n"));
}

}  // namespace
