// The layer guard: a fixture tree that breaks every rule on purpose gives exactly its
// violations, and the project's own src/ gives none.
#include <gtest/gtest.h>

#include <QLibraryInfo>

#include "strati/ControlloStrati.h"

namespace {

using qgtest::ControlloStrati;
using qgtest::Violazione;

ControlloStrati controllo() {
    // Modules are discovered under the headers path of the Qt these tests run against.
    return ControlloStrati(QLibraryInfo::path(QLibraryInfo::HeadersPath).toStdString());
}

TEST(ControlloStrati, QtHeadersAreToldByTheirModule) {
    const ControlloStrati c = controllo();
    EXPECT_EQ(c.moduloQt("QString"), "QtCore");
    EXPECT_EQ(c.moduloQt("QFont"), "QtGui");
    EXPECT_EQ(c.moduloQt("QWidget"), "QtWidgets");
    EXPECT_EQ(c.moduloQt("QtGui/QFont"), "QtGui");
    // These two expect the QtPrintSupport and QtCharts headers to be installed under that path.
    EXPECT_EQ(c.moduloQt("QPrinter"), "QtPrintSupport");
    EXPECT_EQ(c.moduloQt("QChart"), "QtCharts");
    // Standard headers and non-Qt paths have no module.
    EXPECT_EQ(c.moduloQt("string"), "");
    EXPECT_EQ(c.moduloQt("gtest/gtest.h"), "");
}

TEST(ControlloStrati, AFixtureThatCrossesTheLayersFails) {
    // Listed in the order controlla returns, by file and then line, because vector equality
    // compares element by element. The fixture's lines that break no rule never appear.
    const std::vector<Violazione> attese = {
        {"batch/Comandi.h", 2, "<QWidget>", "QtWidgets in batch"},
        {"core/Cattivo.cpp", 1, "<QChart>", "QtCharts in core"},
        {"core/Cattivo.cpp", 2, "<QPrinter>", "QtPrintSupport in core"},
        {"core/Cattivo.cpp", 3, "<QWidget>", "QtWidgets in core"},
        {"core/Cattivo.cpp", 4, "<QtGui/QFont>", "QtGui in core"},
        {"core/Cattivo.cpp", 6, "\"../app/Finestra.h\"", "app in core"},
        {"core/Cattivo.cpp", 7, "\"batch/Comandi.h\"", "batch in core"},
        {"core/Cattivo.cpp", 8, "\"report/DocumentoStampa.h\"", "report in core"},
        {"core/Cattivo.cpp", 9, "\"ui/app/TBaseMainForm.h\"", "ui in core"},
        {"core/Cattivo.cpp", 10, "<ibase.h>", "ibase.h in core"},
        {"core/Cattivo.cpp", 11, "\"fb/Privato.h\"", "ibase.h header in core"},
        {"core/Cattivo.cpp", 12, "SQL_VARYING", "SQL_VARYING in core"},
        {"fb/Cattivo.cpp", 2, "<QString>", "QtCore in fb"},
        {"fb/Cattivo.cpp", 4, "\"core/common/Formats.h\"", "core in fb"},
        {"fb/Pubblico.h", 2, "\"fb/Privato.h\"", "ibase.h header in fb"},
        {"paradox/Cattivo.cpp", 1, "<QtCore/QByteArray>", "QtCore in paradox"},
        {"report/Cattivo.cpp", 1, "<QPushButton>", "QtWidgets in report"},
        {"report/Cattivo.cpp", 3, "\"ui/report/TTitStForm.h\"", "ui in report"},
        {"ui/Cattivo.cpp", 1, "<ibase.h>", "ibase.h in ui"},
        {"ui/Cattivo.cpp", 3, "\"app/Finestra.h\"", "app in ui"},
        {"ui/Cattivo.cpp", 4, "\"batch/Comandi.h\"", "batch in ui"},
    };
    // QG_SOURCE_DIR is pasted onto the string literal. The fb/Pubblico.h entry shows that even
    // fb's own headers may not include an <ibase.h> header.
    EXPECT_EQ(controllo().controlla(QG_SOURCE_DIR "/tests/fixtures/strati/src"), attese);
}

TEST(ControlloStrati, TheProjectKeepsItsLayers) {
    const std::vector<Violazione> trovate = controllo().controlla(QG_SOURCE_DIR "/src");
    // PrintToString uses operator<< to list every violation found.
    EXPECT_TRUE(trovate.empty()) << ::testing::PrintToString(trovate);
}

}  // namespace
