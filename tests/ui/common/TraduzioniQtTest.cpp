// Qt's own dialogs speak Italian once the program loads Qt's translations.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include "UiTestApp.h"
#include "ui/common/TraduzioniQt.h"

using namespace qg;

namespace {

// The translations are set up and checked inside the inner block, and the Cancel text is checked
// again after it, so one test covers both loading and unloading.
TEST(TraduzioniQt, FileDialogsAndStandardButtonsSpeakItalian) {
    qgtest::uiApp();
    {
        // The result owns the loaded translations. A null result means Qt's Italian catalogue was
        // not found, and the test stops here instead of comparing English texts.
        const auto traduzioni = CaricaTraduzioniQt();
        ASSERT_NE(traduzioni, nullptr) << "qtbase_it.qm missing (qt6-translations-l10n)";
        QFileDialog d(nullptr, QStringLiteral("Apri"));
        // Only the non-native dialog builds Qt's own widgets, the ones with the object names
        // lookInLabel and fileTypeLabel that findChild looks for.
        d.setOption(QFileDialog::DontUseNativeDialog);
        auto* cercaIn = d.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        auto* tipo = d.findChild<QLabel*>(QStringLiteral("fileTypeLabel"));
        ASSERT_NE(cercaIn, nullptr);
        ASSERT_NE(tipo, nullptr);
        EXPECT_EQ(cercaIn->text(), QStringLiteral("Cerca in:"));
        EXPECT_EQ(tipo->text(), QStringLiteral("File di tipo:"));
        // The standard Cancel button takes its text from the same catalogue as the file dialog.
        QDialogButtonBox b(QDialogButtonBox::Cancel);
        EXPECT_EQ(b.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
    }
    // Gone with its owner: the other window tests see Qt's own texts.
    QDialogButtonBox b(QDialogButtonBox::Cancel);
    EXPECT_EQ(b.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

}  // namespace
