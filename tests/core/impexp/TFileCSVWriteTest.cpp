// The semicolon format as the writer leaves it on disk, byte for byte, and the
// extraction of one value from a line.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "core/impexp/TFileCSVWrite.h"
#include "core/impexp/VoceElenco.h"
#include "fb/Error.h"
#include "support/TempDatabase.h"

using namespace qg;

namespace {

// A file that cannot be opened yields "<missing>", so the comparison fails visibly instead of
// matching an empty file.
QByteArray leggi(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

void scrivi(const std::string& path, const QByteArray& bytes) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A named case holds the calls that build one line and the exact bytes expected on disk.
struct CasoRiga {
    const char* nome;
    std::function<void(TFileCSVWrite&)> costruisci;
    QByteArray attesa;
};

TEST(TFileCSVWriteTest, LinesAreWrittenByteForByte) {
    const QString euro = QString(QChar(0x20AC));
    const std::vector<CasoRiga> casi{
        {"separator inside a value", [](TFileCSVWrite& w) { w.SetValue(0, u"a;b"); }, "a,b\r\n"},
        {"CR LF is one blank",
         [](TFileCSVWrite& w) { w.SetValue(0, u"x\r\ny"); }, "x y\r\n"},
        {"lone LF and lone CR",
         [](TFileCSVWrite& w) { w.SetValue(0, u"a\nb\rc\n\rd"); }, "a b c  d\r\n"},
        {"index 3 on an empty line",
         [](TFileCSVWrite& w) { w.SetValue(3, u"z"); }, ";;;z\r\n"},
        {"empty line", [](TFileCSVWrite&) {}, "\r\n"},
        {"quotes and blanks stay",
         [](TFileCSVWrite& w) {
             // Quotes and surrounding blanks are written as they are; nothing is added around the
             // value.
             w.SetValue(0, u"\"a\" ");
             w.SetValue(1, u" 'b'");
         },
         "\"a\" ; 'b'\r\n"},
        {"CP1252 text",
         [&](TFileCSVWrite& w) {
             // Text is encoded as CP1252: é becomes byte E9 and the euro sign becomes byte 80.
             w.SetValue(0, QString("perch") + QChar(0xE9));
             w.SetValue(1, euro + "5");
         },
         "perch\xE9;\x80" "5\r\n"},
        {"bytes already encoded",
         [](TFileCSVWrite& w) { w.SetValueBytes(1, "\xC3\xA8;\r\n"); }, ";\xC3\xA8, \r\n"},
        {"other replacements",
         [](TFileCSVWrite& w) {
             // Both replacement strings can be changed before values are set, and each replacement
             // may be longer than one character.
             w.SeparatorReplacement = "<sep>";
             w.LineBreakReplacement = "|";
             w.SetValue(0, u"1;2\r\n3");
         },
         "1<sep>2|3\r\n"},
        {"a later SetValue replaces the value",
         [](TFileCSVWrite& w) {
             // Values can be set out of order; setting an index again overwrites the earlier
             // value.
             w.SetValue(1, u"b");
             w.SetValue(0, u"a");
             w.SetValue(1, u"c");
         },
         "a;c\r\n"},
    };
    qgtest::TempDir dir;
    // Every case reuses the same file, which Open(true) truncates, so only this case's line is
    // compared.
    for (const CasoRiga& c : casi) {
        SCOPED_TRACE(c.nome);
        TFileCSVWrite w;
        w.FileName = QString::fromStdString(dir.file("caso.csv"));
        w.Open(true);
        // Cleared before building so each case starts from an empty line.
        w.ClearValues();
        c.costruisci(w);
        w.WriteLine();
        w.Close();
        EXPECT_EQ(leggi(dir.file("caso.csv")), c.attesa);
        // One WriteLine per case, and the count starts again at each Open.
        EXPECT_EQ(w.LinesWritten, 1);
    }
}

// Values survive WriteLine until ClearValues. Close flushes whatever is still buffered, and the
// file is checked only after Close.
TEST(TFileCSVWriteTest, ValuesStayUntilClearedAndCloseWritesTheBuffer) {
    qgtest::TempDir dir;
    TFileCSVWrite w;
    // Defaults: ";" separates, a separator inside a value becomes "," and a line break becomes one
    // blank.
    EXPECT_EQ(w.Separator, ';');
    EXPECT_EQ(w.SeparatorReplacement, ",");
    EXPECT_EQ(w.LineBreakReplacement, " ");
    w.FileName = QString::fromStdString(dir.file("out.csv"));
    w.Open(true);
    w.SetValue(0, u"1");
    w.SetValue(1, u"prova1");
    w.WriteLine();
    w.SetValue(1, u"prova2");  // not cleared: the first value is written again
    w.WriteLine();
    w.ClearValues();
    w.WriteLine();
    EXPECT_EQ(w.LinesWritten, 3);
    w.Close();
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(leggi(dir.file("out.csv")), "1;prova1\r\n1;prova2\r\n\r\n");
}

TEST(TFileCSVWriteTest, OpenAppendsOrTruncatesAndResetsTheCount) {
    qgtest::TempDir dir;
    const std::string path = dir.file("dati.csv");
    scrivi(path, "vecchia;riga");  // no final line end: appended right after its last byte
    {
        TFileCSVWrite w;
        w.FileName = QString::fromStdString(path);
        // Open(false) appends. The old content has no line end, so the new line is joined onto the
        // old last line.
        w.Open(false);
        w.SetValue(0, u"nuova");
        w.WriteLine();
        EXPECT_EQ(w.LinesWritten, 1);
    }  // the destructor closes
    EXPECT_EQ(leggi(path), "vecchia;riganuova\r\n");

    TFileCSVWrite w;
    w.FileName = QString::fromStdString(path);
    w.Open(true);
    // Truncating the file also resets the line count to 0.
    EXPECT_EQ(w.LinesWritten, 0);
    w.SetValue(0, u"sola");
    w.WriteLine();
    w.Close();
    EXPECT_EQ(leggi(path), "sola\r\n");

    // Without overwrite a missing file is created.
    w.FileName = QString::fromStdString(dir.file("nuovo.csv"));
    w.Open(false);
    w.ClearValues();
    w.WriteLine();
    w.Close();
    EXPECT_EQ(leggi(dir.file("nuovo.csv")), "\r\n");
}

// A missing folder is not created, and Open throws fb::Error. WriteLine on a writer that never
// opened also throws.
TEST(TFileCSVWriteTest, FileErrorsAreThrown) {
    qgtest::TempDir dir;
    TFileCSVWrite w;
    w.FileName = QString::fromStdString(dir.file("manca/dentro.csv"));
    EXPECT_THROW(w.Open(true), fb::Error);
    EXPECT_THROW(w.WriteLine(), fb::Error);  // never opened
}

// 60000 lines pass through the internal buffer many times, and the whole file must match byte for
// byte, with no line lost or split at a flush.
TEST(TFileCSVWriteTest, ManyLinesCrossTheBufferIntact) {
    qgtest::TempDir dir;
    TFileCSVWrite w;
    w.FileName = QString::fromStdString(dir.file("grande.csv"));
    w.Open(true);
    QByteArray atteso;
    for (int i = 0; i < 60000; ++i) {
        w.ClearValues();
        const QString n = QString::number(i);
        w.SetValue(0, n);
        w.SetValue(1, u"valore di prova abbastanza lungo");
        w.WriteLine();
        atteso += n.toLatin1() + ";valore di prova abbastanza lungo\r\n";
    }
    w.Close();
    EXPECT_EQ(w.LinesWritten, 60000);
    EXPECT_EQ(leggi(dir.file("grande.csv")), atteso);
}

// Values are numbered from 1. A value of 0, a negative index or an index past the last value gives
// an empty result, as does an empty field between separators. A trailing separator does not add a
// further value. Blanks and quotes are kept. The QString, QByteArrayView and VociElenco forms must
// all agree.
TEST(VoceElencoTest, TakesTheNthValue) {
    struct Caso {
        const char* riga;
        int n;
        const char* attesa;
    };
    const Caso casi[] = {
        {"a;b;", 2, "b"}, {"a;b;", 3, ""},   {"a", 1, "a"},   {"a", 0, ""},
        {"a;;c", 2, ""},  {"a;;c", 3, "c"},  {"a;b", 5, ""},  {"", 1, ""},
        {" x ;\"y\"", 1, " x "}, {" x ;\"y\"", 2, "\"y\""}, {"a;b", -1, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.riga) + " #" + std::to_string(c.n));
        EXPECT_EQ(VoceElenco(QString(c.riga), c.n), QString(c.attesa));
        EXPECT_EQ(VoceElenco(QByteArrayView(c.riga), c.n).toByteArray(), QByteArray(c.attesa));
        const QString riga(c.riga);
        EXPECT_EQ(VoceDi(VociElenco(riga), c.n).toString(), QString(c.attesa));
    }
    // A separator other than ";" can be passed as the third argument.
    EXPECT_EQ(VoceElenco(u"a|b", 2, u'|'), "b");
}

// In a line of 300 values, indexes above 255 still reach their own value, and 301, one past the
// end, gives empty.
TEST(VoceElencoTest, ValueNumbersAbove255AddressTheirValue) {
    QStringList valori;
    for (int i = 1; i <= 300; ++i) valori << QString("v%1").arg(i);
    const QString riga = valori.join(u';');
    EXPECT_EQ(VoceElenco(riga, 255), "v255");
    EXPECT_EQ(VoceElenco(riga, 256), "v256");  // not the empty value 0 would give
    EXPECT_EQ(VoceElenco(riga, 257), "v257");
    EXPECT_EQ(VoceElenco(riga, 300), "v300");
    EXPECT_EQ(VoceElenco(riga, 301), "");
}

}  // namespace
