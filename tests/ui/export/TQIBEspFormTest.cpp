// The export dialog offscreen: its captions and keys, what each route shows and
// rewrites, an export of a real result through its buttons, and the settings kept in
// the company's section of the settings file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "../common/UiTestApp.h"
#include "core/common/IniFile.h"
#include "core/query/MotoreQuery.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "ui/export/EsportaRisultato.h"
#include "ui/export/TQIBEspForm.h"

using namespace qg;

namespace {

// A file that cannot be opened reads as "<manca>", so a missing output fails the comparison
// visibly instead of matching an empty array.
QByteArray leggi(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
}

// Each test gets its own settings file in the scratch database's folder. DEMO's export folder
// points at that folder. ALTRA holds only a memo tag, which shows that each company's settings
// stay separate.
class EspFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        // The trailing '/' makes the folder equal to LabelPercorso and lets file names be appended
        // directly.
        cartella = QString::fromStdString(t.dir().path().string()) + u'/';
        ini = cartella + QStringLiteral("quadrel.ini");
        IniFile f(ini);
        f.writeString(QStringLiteral("DEMO"), QStringLiteral("Directory export Query"), cartella);
        f.writeString(QStringLiteral("ALTRA"), QStringLiteral("StampaMemoEstesiTag"),
                      QStringLiteral("##"));
        f.save();
    }

    // The dialog is shown, because isVisible on its options is true only once the window itself is
    // visible.
    std::unique_ptr<TQIBEspForm> apri(const QString& ditta = QStringLiteral("DEMO"),
                                      const QString& nome = QStringLiteral("CLIENTI.CSV")) {
        auto f = std::make_unique<TQIBEspForm>(nullptr, prompter, ditta, ini, nome, cartella);
        f->show();
        return f;
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter prompter;
    QString cartella;
    QString ini;
};

TEST_F(EspFormTest, CaptionsKeysAndTheTextOptions) {
    auto f = apri();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Esporta - Ditta: DEMO"));
    EXPECT_EQ(f->LabelNomeFile->text(), QStringLiteral("Nome del File"));
    EXPECT_EQ(f->EditNomeFile->text(), QStringLiteral("CLIENTI.CSV"));
    EXPECT_EQ(f->EditNomeFile->maxLength(), 64);
    EXPECT_EQ(f->ButtonSelezPercorso->text(), QStringLiteral("&Selez.Percorso"));
    EXPECT_EQ(f->LabelPercorso->text(), cartella);
    EXPECT_EQ(f->ButtonEseguibileExcel->text(), QStringLiteral("&Eseguibile Excel"));
    EXPECT_EQ(f->ButtonExcelPreimpostato->text(), QStringLiteral("Excel preimpostato"));
    EXPECT_EQ(f->EditSeparatore->text(), QStringLiteral(";"));
    EXPECT_EQ(f->EditSeparatore->maxLength(), 1);
    EXPECT_EQ(f->CheckBoxLunghezzaFissa->text(),
              QStringLiteral("Imposta i campi a lunghezza fissa"));
    EXPECT_EQ(f->CheckBoxMemoEstesi->text(), QStringLiteral("Esporta campi memo estesi"));
    EXPECT_EQ(f->CheckBoxNoIntestazioni->text(),
              QStringLiteral("Non riportare le intestazioni colonne"));
    EXPECT_EQ(f->CheckBoxIntestazioniQualificate->text(),
              QStringLiteral("Riporta intestazioni colonne con qualif. campi"));
    QStringList tipi;
    for (int i = 0; i < f->ComboBoxTipo->count(); ++i) tipi << f->ComboBoxTipo->itemText(i);
    EXPECT_EQ(tipi, (QStringList{"Formato Testo", "Tabella Interbase", "Excel", "Excel X",
                                 "Excel L", "Excel L testo", "LibreOffice Convert XLS",
                                 "LibreOffice Convert XLSX"}));
    EXPECT_EQ(f->ButtonEsportaSemplice->text(), QStringLiteral("Esporta semplice"));
    EXPECT_EQ(f->ButtonApriFoglio->text(), QStringLiteral("Apri foglio calcolo"));
    EXPECT_EQ(f->ButtonApriFoglioUnione->text(), QStringLiteral("Apri foglio calcolo con unione"));
    EXPECT_EQ(f->ButtonChiudi->text(), QStringLiteral("Chiudi"));
    // Some captions live in labels without members, so every label's text is collected and
    // searched.
    const QStringList etichette = [&] {
        QStringList l;
        for (QLabel* x : f->findChildren<QLabel*>()) l << x->text();
        return l;
    }();
    EXPECT_TRUE(etichette.contains(QStringLiteral("Simbolo di separazione campi")));
    EXPECT_TRUE(etichette.contains(
        QStringLiteral("Tag (opzionale) per sostituzione ritorno a capo nei memo:")));

    // Fixed width turns ";" into "|" and back; another separator stays as it is.
    f->CheckBoxLunghezzaFissa->click();
    EXPECT_EQ(f->EditSeparatore->text(), QStringLiteral("|"));
    f->CheckBoxLunghezzaFissa->click();
    EXPECT_EQ(f->EditSeparatore->text(), QStringLiteral(";"));
    f->EditSeparatore->setText(QStringLiteral("#"));
    f->CheckBoxLunghezzaFissa->click();
    EXPECT_EQ(f->EditSeparatore->text(), QStringLiteral("#"));

    // No headers unticks the qualified headers.
    f->CheckBoxIntestazioniQualificate->setChecked(true);
    // Ticking no-headers clears the qualified-headers option, which was ticked just before.
    f->CheckBoxNoIntestazioni->click();
    EXPECT_TRUE(f->CheckBoxNoIntestazioni->isChecked());
    EXPECT_FALSE(f->CheckBoxIntestazioniQualificate->isChecked());

    // "Chiudi" exports nothing.
    QTest::mouseClick(f->ButtonChiudi, Qt::LeftButton);
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(EspFormTest, EachRouteRewritesTheNameAndShowsItsOptions) {
    // One case per route in the type list. The expected name after choosing it is given twice: for
    // a dialog opened with "CLIENTI.CSV" and for one opened with "CLIENTI".
    struct Caso {
        int tipo;
        const char* nome;      // from "CLIENTI.CSV"
        const char* senzaEst;  // from "CLIENTI"
        const char* etichetta;
        bool intestazioni;  // "Non riportare le intestazioni colonne" shown
    };
    // The cases run in sequence on the same two dialogs, so each name is rewritten from the
    // previous route's result. The final index 0 shows that the text route gives back
    // "CLIENTI.CSV" and "CLIENTI". Only route 0 shows the no-headers option.
    const Caso casi[] = {
        {1, "EXPORT", "CLIENTI", "Nome Tabella", false},
        {2, "CLIENTI.xls", "CLIENTI.xls", "Nome del File", false},
        {3, "CLIENTI.xlsx", "CLIENTI.xlsx", "Nome del File", false},
        {4, "CLIENTI.xls", "CLIENTI.xls", "Nome del File", false},
        {5, "CLIENTI.xls", "CLIENTI.xls", "Nome del File", false},
        {6, "CLIENTI.xls", "CLIENTI.xls", "Nome del File", false},
        {7, "CLIENTI.xlsx", "CLIENTI.xlsx", "Nome del File", false},
        {0, "CLIENTI.CSV", "CLIENTI", "Nome del File", true},
    };
    auto f = apri();
    auto g = apri(QStringLiteral("DEMO"), QStringLiteral("CLIENTI"));
    // A new dialog starts on route 0, so the no-headers option is visible.
    EXPECT_TRUE(f->CheckBoxNoIntestazioni->isVisible());
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tipo);
        f->ComboBoxTipo->setCurrentIndex(c.tipo);
        g->ComboBoxTipo->setCurrentIndex(c.tipo);
        EXPECT_EQ(f->EditNomeFile->text(), QString::fromLatin1(c.nome));
        EXPECT_EQ(g->EditNomeFile->text(), QString::fromLatin1(c.senzaEst));
        EXPECT_EQ(f->LabelNomeFile->text(), QString::fromLatin1(c.etichetta));
        EXPECT_EQ(f->CheckBoxNoIntestazioni->isVisible(), c.intestazioni);
    }

    // Headers left out only count for the text route.
    f->CheckBoxNoIntestazioni->setChecked(true);
    f->ComboBoxTipo->setCurrentIndex(3);
    EXPECT_FALSE(f->Opzioni().senzaIntestazioni);
    f->ComboBoxTipo->setCurrentIndex(0);
    EXPECT_TRUE(f->Opzioni().senzaIntestazioni);

    // The simpler export after an unexpected error: the text route only.
    g->ComboBoxTipo->setCurrentIndex(3);
    // SoloTesto goes back to route 0 even from route 3, and it locks the type list and both
    // spreadsheet buttons.
    g->SoloTesto();
    EXPECT_EQ(g->ComboBoxTipo->currentIndex(), 0);
    EXPECT_FALSE(g->ComboBoxTipo->isEnabled());
    EXPECT_FALSE(g->ButtonApriFoglio->isEnabled());
    EXPECT_FALSE(g->ButtonApriFoglioUnione->isEnabled());
    EXPECT_TRUE(g->ButtonEsportaSemplice->isEnabled());
}

TEST_F(EspFormTest, ATextExportThroughTheButtons) {
    // The rows cover a plain value, a value holding the default separator, a NULL, an accented
    // letter and a negative decimal.
    t.exec(
        "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL, NOME VARCHAR(10), IMPORTO "
        "NUMERIC(15,2));\n"
        "INSERT INTO CLIENTI VALUES (1, 'ROSSI', 10.5);\n"
        "INSERT INTO CLIENTI VALUES (2, 'A;B', NULL);\n"
        "INSERT INTO CLIENTI VALUES (3, 'Città', -1234.5);\n");
    // The engine has a prompter of its own, so its messages are checked apart from the dialog's.
    test::ScriptedPrompter engine;
    MotoreQuery motore(t.db(), engine);
    motore.risultato().setSql("SELECT CODICE, NOME, IMPORTO FROM CLIENTI ORDER BY CODICE");
    motore.risultato().open();
    // The column widths come out as CODICE 6 (its name beats 1), NOME 5 (beats its 4-letter name)
    // and IMPORTO 8 (beats 7). "-1234,50" fills 8 exactly.
    motore.risultato().fieldDef("CODICE").displayWidth = 1;
    motore.risultato().fieldDef("NOME").displayWidth = 5;
    motore.risultato().fieldDef("IMPORTO").displayWidth = 8;

    QString messaggio;
    // Both watchers must be set before EsportaRisultato, whose modal loop blocks. They poll during
    // that loop, and each one acts only when the active modal window is of its own type, so the
    // message box is handled after the export dialog.
    qgtest::whenModal<QMessageBox>([&](QMessageBox* box) {
        messaggio = box->text();
        box->accept();
    });
    qgtest::whenModal<TQIBEspForm>([&](TQIBEspForm* f) {
        f->EditNomeFile->setText(QStringLiteral("uscita.txt"));
        // Switches the separator from ";" to "|" before exporting.
        f->CheckBoxLunghezzaFissa->click();
        QTest::mouseClick(f->ButtonEsportaSemplice, Qt::LeftButton);
    });
    // The export dialog opens modally inside this call.
    EXPECT_TRUE(EsportaRisultato(nullptr, motore, QStringLiteral("DEMO"), ini,
                                 QStringLiteral("CLIENTI.CSV")));
    EXPECT_EQ(messaggio, QStringLiteral("EXPORT SU FILE TERMINATO !!!"));
    // Fixed width, "|": each column as wide as the larger of display width and name,
    // a value cut to it.
    EXPECT_EQ(leggi(cartella + QStringLiteral("uscita.txt")),
              QByteArray("CODICE|NOME |IMPORTO \r\n"
                         "1     |ROSSI|10,50   \r\n"
                         "2     |A;B  |        \r\n"
                         "3     |Citt\xe0|-1234,50\r\n"));
    EXPECT_TRUE(engine.messages().isEmpty());
}

TEST_F(EspFormTest, TheSpreadsheetProgramFoundIsOffered) {
    // A spreadsheet program on the PATH, as an installed office suite puts it.
    const QString bin = cartella + QStringLiteral("bin");
    // A fake localc script in a folder that becomes the whole PATH, so it is the only program
    // there to find.
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile calc(bin + QStringLiteral("/localc"));
    ASSERT_TRUE(calc.open(QIODevice::WriteOnly));
    calc.write("#!/bin/sh\n");
    calc.close();
    calc.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The original PATH is kept so it can be restored after the clicks.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit());

    // Queued answers, used in order: Yes to the first question, No to the second, then the path
    // for the file choice that the No opens.
    prompter.answer(Prompter::Answer::Yes);
    prompter.answer(Prompter::Answer::No).path(QStringLiteral("/usr/bin/mio"));
    auto f = apri();
    QTest::mouseClick(f->ButtonEseguibileExcel, Qt::LeftButton);
    // The field gets the full path of the program that was found.
    EXPECT_EQ(f->EditEseguibileExcel->text(), calc.fileName());
    // A program that is missing asks again, and No opens the file choice.
    f->EditEseguibileExcel->setText(QStringLiteral("/non/esiste"));
    QTest::mouseClick(f->ButtonEseguibileExcel, Qt::LeftButton);
    // PATH is restored right after the last click, before any check.
    qputenv("PATH", path);
    EXPECT_EQ(f->EditEseguibileExcel->text(), QStringLiteral("/usr/bin/mio"));
    const QString domanda =
        QStringLiteral("question: Ho trovato libreoffice calc in questo percorso: ") +
        calc.fileName() + QStringLiteral("\rPosso impostarlo?\rYES - Imposta\rNO - Scelgo io");
    // The question is asked on both clicks. Only the second one, answered No, goes on to the file
    // choice.
    EXPECT_EQ(prompter.messages(),
              (QStringList{domanda, domanda, QStringLiteral("chooseOpenFile: Eseguibile Excel")}));
}

// Paths stored as Windows wrote them: the dialog shows and writes back the stored
// text, the export and the dialog's own checks use the mapped local paths.
TEST_F(EspFormTest, StoredWindowsPathsAreMappedAndKeptAsStored) {
    // The local folders are named in a different case from the stored text. The mapped paths below
    // come out with the case used on disk.
    ASSERT_TRUE(QDir(cartella).mkpath(QStringLiteral("Uscita")));
    ASSERT_TRUE(QDir(cartella).mkpath(QStringLiteral("bin")));
    QFile calc(cartella + QStringLiteral("bin/calc"));
    ASSERT_TRUE(calc.open(QIODevice::WriteOnly));
    calc.close();
    calc.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        IniFile f(ini);
        // PercorsiLinux maps the drive "X:" to the scratch folder.
        f.writeString(QStringLiteral("PercorsiLinux"), QStringLiteral("X:"), cartella);
        f.writeString(QStringLiteral("DEMO"), QStringLiteral("Directory export Query"),
                      QStringLiteral("X:\\USCITA\\"));
        f.writeString(QStringLiteral("DEMO"), QStringLiteral("Programma riferimento Excel"),
                      QStringLiteral("X:\\BIN\\CALC"));
        f.save();
    }
    {
        auto f = apri();
        EXPECT_EQ(f->LabelPercorso->text(), QStringLiteral("X:\\USCITA\\"));
        EXPECT_EQ(f->EditEseguibileExcel->text(), QStringLiteral("X:\\BIN\\CALC"));
        const OpzioniEsportazione o = f->Opzioni();
        // The stored "X:\USCITA\" becomes the local folder, with the file name appended.
        EXPECT_EQ(o.percorso(), cartella + QStringLiteral("Uscita/CLIENTI.CSV"));
        EXPECT_EQ(o.programmaLocale(), calc.fileName());
        // The program exists once mapped: nothing else is offered in its place.
        prompter.cancel();
        QTest::mouseClick(f->ButtonEseguibileExcel, Qt::LeftButton);
        EXPECT_EQ(prompter.messages(), QStringList{"chooseOpenFile: Eseguibile Excel"});
        // Closing writes the settings back. The checks below show they keep their stored Windows
        // form.
        QTest::mouseClick(f->ButtonChiudi, Qt::LeftButton);
    }
    const IniFile letto(ini);
    EXPECT_EQ(letto.readString(QStringLiteral("DEMO"), QStringLiteral("Directory export Query")),
              QStringLiteral("X:\\USCITA\\"));
    EXPECT_EQ(
        letto.readString(QStringLiteral("DEMO"), QStringLiteral("Programma riferimento Excel")),
        QStringLiteral("X:\\BIN\\CALC"));
}

TEST_F(EspFormTest, SettingsAreKeptPerCompany) {
    // The folder choice is answered with this path.
    prompter.path(cartella + QStringLiteral("altrove"));
    {
        auto f = apri();
        EXPECT_FALSE(f->CheckBoxMemoEstesi->isChecked());
        EXPECT_TRUE(f->EditTagMemo->text().isEmpty());
        // The folder is written as soon as it is chosen.
        QTest::mouseClick(f->ButtonSelezPercorso, Qt::LeftButton);
        // The chosen folder is shown with a trailing '/'.
        EXPECT_EQ(f->LabelPercorso->text(), cartella + QStringLiteral("altrove/"));
        EXPECT_EQ(IniFile(ini).readString(QStringLiteral("DEMO"),
                                          QStringLiteral("Directory export Query")),
                  cartella + QStringLiteral("altrove/"));
        // The memo option is still unwritten at this point; it is written only on closing.
        EXPECT_TRUE(IniFile(ini)
                        .readString(QStringLiteral("DEMO"), QStringLiteral("StampaMemoEstesi"))
                        .isEmpty());
        f->CheckBoxMemoEstesi->click();
        f->EditTagMemo->setText(QStringLiteral("<BR>"));
        f->EditEseguibileExcel->setText(QStringLiteral("/opt/calc"));
        f->EditExcelPreimpostato->setText(QStringLiteral("modello.xlsx"));
        // Closing stores every option under DEMO.
        QTest::mouseClick(f->ButtonChiudi, Qt::LeftButton);
    }
    const IniFile letto(ini);
    const QString demo = QStringLiteral("DEMO");
    // A ticked memo option is stored as "Si".
    EXPECT_EQ(letto.readString(demo, QStringLiteral("StampaMemoEstesi")), QStringLiteral("Si"));
    EXPECT_EQ(letto.readString(demo, QStringLiteral("StampaMemoEstesiTag")),
              QStringLiteral("<BR>"));
    EXPECT_EQ(letto.readString(demo, QStringLiteral("Programma riferimento Excel")),
              QStringLiteral("/opt/calc"));
    EXPECT_EQ(letto.readString(demo, QStringLiteral("Excel Preimpostato")),
              QStringLiteral("modello.xlsx"));

    // A dialog opened again for DEMO reads back every stored option, including the chosen folder.
    auto again = apri();
    EXPECT_TRUE(again->CheckBoxMemoEstesi->isChecked());
    EXPECT_EQ(again->EditTagMemo->text(), QStringLiteral("<BR>"));
    EXPECT_EQ(again->EditEseguibileExcel->text(), QStringLiteral("/opt/calc"));
    EXPECT_EQ(again->EditExcelPreimpostato->text(), QStringLiteral("modello.xlsx"));
    EXPECT_EQ(again->Opzioni().cartella, cartella + QStringLiteral("altrove/"));

    // Another company keeps its own.
    auto altra = apri(QStringLiteral("ALTRA"));
    EXPECT_EQ(altra->windowTitle(), QStringLiteral("Esporta - Ditta: ALTRA"));
    EXPECT_FALSE(altra->CheckBoxMemoEstesi->isChecked());
    EXPECT_EQ(altra->EditTagMemo->text(), QStringLiteral("##"));
    EXPECT_TRUE(altra->EditEseguibileExcel->text().isEmpty());
}

}  // namespace
