/*
 * Checks the CP1252 codec in both directions and the text writer built on it. Decoding and
 * encoding must undo each other for every byte, and characters outside the code page become '?'.
 * The writer must produce CP1252 with CR LF by default, or UTF-8 with LF on request. It must also
 * append, flush when destroyed, and report a failure with a message naming the file.
 */
#include "core/common/Cp1252.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include "core/common/TextFileWriter.h"

using namespace qg;

namespace {

TEST(Cp1252, DecodesWindowsCharacters) {
    const QByteArray bytes("\x80\x8A\x92\x96\x9F\xB4\xE0\xE8\xFF", 9);
    EXPECT_EQ(Cp1252::decode(bytes), QString::fromUtf8("€Š’–Ÿ´àèÿ"));
    EXPECT_EQ(Cp1252::encode(QString::fromUtf8("€Š’–Ÿ´àèÿ")), bytes);
}

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    const QString text = Cp1252::decode(all);
    // These two bytes decode to the code point of the same number, which is what lets encode give
    // back all 256 bytes in the round trip below.
    EXPECT_EQ(text[0x81].unicode(), 0x81);
    EXPECT_EQ(text[0x9D].unicode(), 0x9D);
    EXPECT_EQ(Cp1252::encode(text), all);
}

TEST(Cp1252, UnrepresentableCharactersBecomeQuestionMarks) {
    // Greek, a C1 control the code page uses for a letter, and one emoji (two UTF-16
    // units, one '?').
    EXPECT_EQ(Cp1252::encode(QString::fromUtf8("aΩb\u0080c😀d")), QByteArray("a?b?c?d"));
    // canEncode is false when any character has no byte, so a caller can refuse text before encode
    // would replace it with '?'.
    EXPECT_FALSE(Cp1252::canEncode(QString::fromUtf8("Ω")));
    EXPECT_TRUE(Cp1252::canEncode(QString::fromUtf8("Però €")));
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TextFileWriter, WritesCp1252WithCrLfOrUtf8) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    {
        TextFileWriter w;
        ASSERT_TRUE(w.open(path));
        w.writeLine(QString::fromUtf8("Però €"));
        // write adds no line end, so "a;" and the following writeLine("b") share one CR LF, and
        // lineCount counts two lines.
        w.write(u"a;");
        w.writeLine(u"b");
        EXPECT_TRUE(w.close());
        EXPECT_EQ(w.lineCount(), 2);
    }
    EXPECT_EQ(readAll(path), QByteArray("Per\xF2 \x80\r\na;b\r\n"));

    {
        TextFileWriter w;
        ASSERT_TRUE(w.open(path, TextFileWriter::Encoding::Utf8, TextFileWriter::LineEnd::Lf,
                           /*append=*/true));
        w.writeLine(QString::fromUtf8("è"));
    }  // the destructor flushes
    EXPECT_EQ(readAll(path), QByteArray("Per\xF2 \x80\r\na;b\r\n\xC3\xA8\n"));
}

// Counting the CR LF pairs and checking both ends shows that no line is dropped, doubled or cut
// where one buffer block is written and the next begins.
TEST(TextFileWriter, ManyLinesCrossBufferBlocks) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.txt");
    TextFileWriter w;
    ASSERT_TRUE(w.open(path));
    const int n = 200000;
    for (int i = 0; i < n; ++i) w.writeLine(QString::number(i) + QString::fromUtf8(";città"));
    ASSERT_TRUE(w.close());
    const QByteArray bytes = readAll(path);
    EXPECT_EQ(bytes.count("\r\n"), n);
    EXPECT_TRUE(bytes.startsWith("0;citt\xE0\r\n1;"));
    EXPECT_TRUE(bytes.endsWith("199999;citt\xE0\r\n"));
}

TEST(TextFileWriter, AFailureNamesTheFileAndTheReason) {
    TextFileWriter w;
    EXPECT_FALSE(w.open("/nonexistent-folder/x.txt"));
    EXPECT_EQ(w.errorString(),
              "Impossibile scrivere il file /nonexistent-folder/x.txt: cartella inesistente");

    // A full disk shows when the buffered lines are written, under the name shown.
    if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // An error found while writing is reported under the shown name rather than the real path;
    // /dev/full opens but fails every write.
    w.setShownName("/srv/export/CLIENTI.CSV");
    ASSERT_TRUE(w.open("/dev/full"));
    w.writeLine(u"una riga");
    EXPECT_FALSE(w.close());
    EXPECT_EQ(w.errorString(), "Impossibile scrivere il file /srv/export/CLIENTI.CSV: disco pieno");
}

}  // namespace
