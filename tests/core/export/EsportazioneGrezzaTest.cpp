// The text and XLSX routes read a database result's values straight from the fetch
// buffers; every cell must come out byte for byte as the general path (QVariant,
// QString) writes it, for each kind of value and each text option.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "core/export/EsportazioneTesto.h"
#include "core/export/EsportazioneXlsx.h"
#include "core/export/SorgenteEsportazioneDataset.h"
#include "core/query/CodiciRaggruppamento.h"
#include "fb/Dataset.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

using namespace qg;

namespace {

// The same source, read only through valore(): the general path.
class SoloGenerale final : public SorgenteEsportazione {
public:
    explicit SoloGenerale(SorgenteEsportazione& base) : base_(base) {}
    QList<CampoEsportazione> campi() const override { return base_.campi(); }
    qint64 conta() override { return base_.conta(); }
    bool primo() override { return base_.primo(); }
    bool prossimo() override { return base_.prossimo(); }
    QVariant valore(int campo) const override { return base_.valore(campo); }
    void chiudi() override { base_.chiudi(); }

private:
    SorgenteEsportazione& base_;
};

QByteArray leggi(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
}

QByteArray foglio(const QString& xlsx) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {"-p", xlsx, "xl/worksheets/sheet1.xml"});
    unzip.waitForFinished(60000);
    return unzip.readAllStandardOutput();
}

// Every kind of value, and text that only the general path writes: characters outside
// the basic plane, bytes that are no UTF-8, line breaks, separators.
void creaTabella(qgtest::TempDatabase& t) {
    t.exec(
        "CREATE TABLE K (ID INTEGER NOT NULL, S SMALLINT, G BIGINT, N NUMERIC(18,4),"
        " Z NUMERIC(9,0), F FLOAT, D DOUBLE PRECISION, DT DATE, TM TIME, TS TIMESTAMP,"
        " B BOOLEAN, C CHAR(6), V VARCHAR(20), O VARCHAR(4) CHARACTER SET OCTETS,"
        " M BLOB SUB_TYPE 1, X BLOB SUB_TYPE 0);\n"
        "INSERT INTO K VALUES (1, -7, 9007199254740993, -0.0501, 0, 1.1, -1234567.125,"
        " '0999-03-04', '23:59:58.9999', '2024-02-29 07:08:09.5', TRUE, 'ab', 'a;b|c,d',"
        " x'41FF4243', 'r1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'r2' || ASCII_CHAR(13) || "
        "'r3;x',"
        " x'00FF');\n"
        "INSERT INTO K VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
        " NULL, NULL, NULL, NULL, NULL, NULL);\n"
        "INSERT INTO K VALUES (3, 32767, -9223372036854775807, 922337203685477.5807, -5, 0,"
        " 1e300, '2000-01-01', '00:00:00', '1900-12-31 00:00:00', FALSE, 'Città€',"
        " 'Ωmega ☃ 😀 end', 'AB', 'memo ' || ASCII_CHAR(10) || 'Ω😀', NULL);\n"
        "INSERT INTO K VALUES (4, 0, 0, 0.5, 12, -0.0001, 0.1, '2024-12-31', '12:00:01',"
        " '2024-01-01 23:59:59.999', NULL, '      ', '', '', '', '');\n");
}

TEST(EsportazioneGrezza, XlsxCellsMatchTheGeneralPath) {
    qgtest::TempDatabase t("UTF8", "UTF8");
    creaTabella(t);
    fb::Dataset ds(t.db());
    ds.setSql("SELECT * FROM K ORDER BY ID");
    ds.open();
    CodiciRaggruppamento codici;
    codici.imposta(ds.fieldIndex("D"), 1);
    SorgenteEsportazioneDataset s(ds, &codici);
    SoloGenerale g(s);
    test::TestProgress progress;
    const QString grezzo = QString::fromStdString(t.dir().file("grezzo.xlsx"));
    const QString generale = QString::fromStdString(t.dir().file("generale.xlsx"));
    ASSERT_TRUE(EsportazioneXlsx(progress).scrivi(s, grezzo));
    ASSERT_TRUE(EsportazioneXlsx(progress).scrivi(g, generale));
    const QByteArray atteso = foglio(generale);
    ASSERT_TRUE(atteso.contains("<row r=\"5\""));
    EXPECT_EQ(foglio(grezzo), atteso);
}

TEST(EsportazioneGrezza, TextBytesMatchTheGeneralPathForEveryKindAndOption) {
    // UTF8 connection: characters outside code page 1252, and outside the basic plane.
    qgtest::TempDatabase t("UTF8", "UTF8");
    creaTabella(t);
    fb::Dataset ds(t.db());
    ds.setSql("SELECT * FROM K ORDER BY ID");
    ds.open();
    ds.fieldDef("V").displayWidth = 9;  // cut inside the non-Latin text
    CodiciRaggruppamento codici;

    struct Caso {
        const char* nome;
        QString separatore;
        bool fissa;
        bool memoEstesi;
        const char* tag;
        int cifreN, cifreD;
    };
    const Caso casi[] = {
        {"delimited", ";", false, false, "", 0, 0},
        {"fixed |", "|", true, false, "", 0, 0},
        {"comma", ",", false, false, "", 1, 2},
        {"space, fixed, grouping", " ", true, false, "", 2, 1},
        {"extended memos over lines", ";", false, true, "", 0, 0},
        {"extended memos with a tag, fixed", "|", true, true, "<br>", 0, 0},
        {"two-character separator", "||", false, false, "", 0, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        codici.imposta(ds.fieldIndex("N"), c.cifreN);
        codici.imposta(ds.fieldIndex("D"), c.cifreD);
        OpzioniEsportazione o;
        o.separatore = c.separatore;
        o.lunghezzaFissa = c.fissa;
        o.memoEstesi = c.memoEstesi;
        o.tagMemo = QString::fromUtf8(c.tag);
        const QString grezzo = QString::fromStdString(t.dir().file("grezzo.txt"));
        const QString generale = QString::fromStdString(t.dir().file("generale.txt"));
        SorgenteEsportazioneDataset s(ds, &codici);
        ASSERT_TRUE(s.valoriGrezzi());
        test::TestProgress progress;
        ASSERT_TRUE(EsportazioneTesto(progress).scrivi(s, o, grezzo));
        SoloGenerale g(s);
        ASSERT_TRUE(EsportazioneTesto(progress).scrivi(g, o, generale));
        const QByteArray atteso = leggi(generale);
        EXPECT_EQ(leggi(grezzo), atteso);
        // A header and four rows, and the line break of the first memo when kept.
        EXPECT_EQ(atteso.count("\r\n"), c.memoEstesi && !*c.tag ? 6 : 5);
    }
}

}  // namespace

namespace {

// A separator other than ";" rewrites text only: "," becomes ";" inside text when it
// is the separator, any other separator becomes ","; numbers, dates and times keep
// their formatted value. Both paths write the same bytes.
TEST(EsportazioneGrezza, TheSeparatorIsReplacedInTextOnly) {
    qgtest::TempDatabase t;
    t.exec(
        "CREATE TABLE S (NOME VARCHAR(20), IMPORTO NUMERIC(9,1), N INTEGER, D DATE, T TIME);\n"
        "INSERT INTO S VALUES ('Rossi, Mario', 1.5, -5, '2024-02-29', '10:20:30');\n"
        "INSERT INTO S VALUES ('a-b/c', NULL, NULL, NULL, NULL);\n");
    fb::Dataset ds(t.db());
    ds.setSql("SELECT NOME, IMPORTO, N, D, T FROM S ORDER BY NOME");
    ds.open();
    const std::pair<const char*, const char*> casi[] = {
        {",", "NOME,IMPORTO,N,D,T\r\nRossi; Mario,1,5,-5,29/02/2024,10:20:30\r\na-b/c,,,,\r\n"},
        {"-", "NOME-IMPORTO-N-D-T\r\nRossi, Mario-1,5--5-29/02/2024-10:20:30\r\na,b/c----\r\n"},
        {"/", "NOME/IMPORTO/N/D/T\r\nRossi, Mario/1,5/-5/29/02/2024/10:20:30\r\na-b,c////\r\n"},
    };
    for (const auto& [separatore, atteso] : casi) {
        SCOPED_TRACE(separatore);
        OpzioniEsportazione o;
        o.separatore = QString::fromLatin1(separatore);
        SorgenteEsportazioneDataset s(ds);
        ASSERT_TRUE(s.valoriGrezzi());
        SoloGenerale g(s);
        test::TestProgress progress;
        const QString grezzo = QString::fromStdString(t.dir().file("grezzo.txt"));
        const QString generale = QString::fromStdString(t.dir().file("generale.txt"));
        ASSERT_TRUE(EsportazioneTesto(progress).scrivi(s, o, grezzo));
        ASSERT_TRUE(EsportazioneTesto(progress).scrivi(g, o, generale));
        EXPECT_EQ(leggi(grezzo), QByteArray(atteso));
        EXPECT_EQ(leggi(generale), QByteArray(atteso));
    }
}

}  // namespace
