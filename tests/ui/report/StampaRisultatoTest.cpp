// "&Stampa" of the query window through its options dialog: the chosen way prints,
// the options are kept, Cancel prints nothing, a kept report name that is missing
// asks before printing, "Edita report" designs the project the print then uses.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "../common/UiTestApp.h"
#include "report/ReportTestSupport.h"
#include "report/StatoStampaQuery.h"
#include "report/UscitaPdf.h"
#include "support/ScriptedPrompter.h"
#include "ui/report/StampaRisultato.h"
#include "ui/report/TDesignListsForm.h"
#include "ui/report/TTitStForm.h"

using namespace qg;
using qgtest::campo;

namespace {

// The settings section that the tests write and expect.
const QString kDitta = QStringLiteral("Rossi Forniture S.r.l.");

// Prints into a PDF; the designer, when asked, widens the first column to 35 mm.
class UscitaProva : public UscitaPdf {
public:
    using UscitaPdf::UscitaPdf;
    // The counter goes up before loading, so a designer that fails to load is still counted. The
    // first column's width of 35 becomes a 35000 frame.
    bool disegna(const QString& progetto, const QString& titolo) override {
        ++disegni;
        TDesignListsForm f(progetto, titolo);
        if (!f.caricato()) return false;
        f.TableColonne->item(0, TDesignListsForm::ColLarghezza)->setText("35");
        f.ButtonOK->click();
        return f.result() == QDialog::Accepted;
    }
    int disegni = 0;
};

// Each test gets a temporary tree: bin with a Report folder, a work folder, and a settings path
// whose "windows" folder SetUp does not create. Folder paths end in "/".
class StampaRisultatoTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        ASSERT_TRUE(dir_.isValid());
        r_.ditta = kDitta;
        r_.tabella = "ARTICOLI";
        r_.dirBin = dir_.filePath("bin") + "/";
        r_.dirLavoro = dir_.filePath("lavoro") + "/";
        r_.fileImpostazioni = dir_.filePath("windows/quadrel.ini");
        QDir().mkpath(dir_.filePath("bin/Report"));
        // A raw pointer is kept before ownership moves into stato_, which owns the output for the
        // rest of the test.
        auto u = std::make_unique<UscitaProva>(dir_.filePath("stampa.pdf"));
        uscita_ = u.get();
        stato_ = std::make_unique<StatoStampaQuery>(std::move(u), prompter_);
    }

    // Opens the dialog, lets `mano` work on it once it shows, and prints.
    bool stampa(const std::function<void(TTitStForm&)>& mano) {
        // The callback gets the dialog before it runs. singleShot with 0 delays `mano` until the
        // dialog's event loop is running, so OK or Cancel ends that loop. Using the dialog as
        // context drops the call if the dialog is destroyed first.
        return StampaRisultato(nullptr, prompter_, sorgente_, r_, *stato_, [&](TTitStForm& f) {
            QTimer::singleShot(0, &f, [&f, mano] { mano(f); });
        });
    }

    QTemporaryDir dir_;
    test::ScriptedPrompter prompter_;
    RichiestaStampaRisultato r_;
    // Two rows; QTA is an integer field passed the extra true flag.
    SorgenteStampaMemoria sorgente_{
        {campo("CODICE", 8), campo("QTA", 6, TipoCampoStampa::Integer, 0, true)},
        {{"A1", 3}, {"A2", 4}}};
    UscitaProva* uscita_ = nullptr;
    std::unique_ptr<StatoStampaQuery> stato_;
};

}  // namespace

TEST_F(StampaRisultatoTest, OkPrintsTheChosenWayAndKeepsTheOptions) {
    ASSERT_TRUE(stampa([](TTitStForm& f) {
        f.ComboTipoReport->setCurrentIndex(1);
        f.EditRighe->setText("20");
        f.EditNote->setText("Inventario");
        f.ButtonOK->click();
    }));
    EXPECT_EQ(prompter_.messages(), QStringList());
    // consegne counts the documents handed to the PDF output.
    ASSERT_EQ(uscita_->consegne(), 1);
    const QStringList pdf = qgtest::testoPdf(uscita_->percorso());
    ASSERT_EQ(pdf.size(), 1);
    // The title is built from the company, the table and today's date, with two spaces before
    // "Data". simplified() evens out spacing differences from PDF text extraction.
    const QString titolo = "Ditta: " + kDitta + " Tabella: ARTICOLI  Data: " +
                           QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_TRUE(pdf[0].simplified().contains(titolo.simplified())) << pdf[0].toStdString();
    EXPECT_TRUE(pdf[0].contains("Inventario"));
    EXPECT_TRUE(pdf[0].contains("Pagina N° 1"));
    EXPECT_EQ(stato_->titolo, titolo);
    // The way chosen, way 1, prints in Courier New.
    EXPECT_EQ(stato_->fontStampa.nome, "Courier New");

    // The settings file exists after OK even though SetUp never made its folder.
    const QString ini = qgtest::leggiFile(r_.fileImpostazioni);
    EXPECT_TRUE(ini.contains("RigheStampaQuery=20\r\n"));
    EXPECT_TRUE(ini.contains("NoteStampaDefault=Inventario\r\n"));
    EXPECT_TRUE(ini.contains("TipoStampa=1\r\n"));

    // Cancel: nothing printed, nothing stored.
    ASSERT_FALSE(stampa([](TTitStForm& f) {
        EXPECT_EQ(f.ComboTipoReport->currentIndex(), 1);
        f.EditRighe->setText("99");
        f.ButtonAnnulla->click();
    }));
    EXPECT_EQ(uscita_->consegne(), 1);
    EXPECT_TRUE(qgtest::leggiFile(r_.fileImpostazioni).contains("RigheStampaQuery=20\r\n"));
}

// The kept report name points to a project that is not in bin/Report. Answering No to the question
// prints nothing, and StampaRisultato returns false.
TEST_F(StampaRisultatoTest, KeptReportNameThatIsMissingAsksFirstAndGridFontIsUsed) {
    QDir().mkpath(dir_.filePath("windows"));
    QFile f(r_.fileImpostazioni);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Rossi Forniture S.r.l.]\r\nReportQuery=Listino\r\nTipoStampa=0\r\n");
    f.close();

    // The result grid's own font is the list way's print font.
    r_.fontGriglia = QFont("DejaVu Sans", 11);
    // The answer is queued before the dialog opens and is used by the question asked after OK.
    prompter_.answer(Prompter::Answer::No);
    EXPECT_FALSE(stampa([](TTitStForm& d) { d.ButtonOK->click(); }));
    EXPECT_EQ(stato_->fontStampa.nome, "DejaVu Sans");
    EXPECT_EQ(stato_->fontStampa.dimensione, 11);
    EXPECT_EQ(
        prompter_.messages(),
        QStringList{"question: Report di tipo LST non trovato. Stampo con tracciati standard?"});
    EXPECT_EQ(uscita_->consegne(), 0);
}

// Edita report on way 0 runs the designer once. The following OK prints the designed project, so
// the first frame is 35000 wide.
TEST_F(StampaRisultatoTest, EditReportThenOkPrintsTheDesignedProject) {
    ASSERT_TRUE(stampa([](TTitStForm& f) {
        f.ComboTipoReport->setCurrentIndex(0);
        f.ButtonEditReport->click();
        f.ButtonOK->click();
    }));
    EXPECT_EQ(uscita_->disegni, 1);
    EXPECT_EQ(prompter_.messages(), QStringList());
    const PaginaStampa& p = uscita_->ultimoDocumento().pagine[0];
    // The first frame in page order is the heading frame of CODICE.
    int primaCornice = 0;
    for (const ElementoPagina& e : p.elementi)
        if (e.tipo == ElementoPagina::Tipo::Cornice) {
            primaCornice = e.rettangolo.width();
            break;
        }
    EXPECT_EQ(primaCornice, 35000);

    // A choice that changes the layout after designing: the project is generated again.
    ASSERT_TRUE(stampa([](TTitStForm& f) {
        f.ButtonEditReport->click();
        f.CheckNumeraPagine->setChecked(false);
        f.ButtonOK->click();
    }));
    EXPECT_EQ(uscita_->disegni, 2);
    for (const ElementoPagina& e : uscita_->ultimoDocumento().pagine[0].elementi)
        if (e.tipo == ElementoPagina::Tipo::Cornice) {
            EXPECT_EQ(e.rettangolo.width(), 16000);  // CODICE: 8 characters
            break;
        }
}

// Folders stored as Windows paths reach their local folders through the settings
// file's [PercorsiLinux] section: the designed project lands in the mapped work folder.
TEST_F(StampaRisultatoTest, StoredWindowsFoldersAreMapped) {
    // [PercorsiLinux] maps the Windows prefix to a local folder. The work folder is given as a
    // Windows path and must resolve to quadrel/LAVORO.
    QDir().mkpath(dir_.filePath("windows"));
    QDir().mkpath(dir_.filePath("quadrel/LAVORO"));
    QFile f(r_.fileImpostazioni);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The local folder is appended as UTF-8 bytes after the mapped prefix.
    f.write("[PercorsiLinux]\r\nC:\\QUADREL=" + dir_.filePath("quadrel").toUtf8() + "\r\n");
    f.close();
    r_.dirLavoro = "C:\\QUADREL\\LAVORO\\";
    ASSERT_TRUE(stampa([](TTitStForm& d) {
        d.ComboTipoReport->setCurrentIndex(0);
        d.ButtonEditReport->click();
        d.ButtonOK->click();
    }));
    EXPECT_EQ(uscita_->disegni, 1);
    // The designed project lands in the mapped folder. No entry starting with "C:" appears in the
    // current directory, so the Windows path was not used as a literal local name.
    EXPECT_TRUE(QFile::exists(dir_.filePath("quadrel/LAVORO/VKSTemp.lst")));
    EXPECT_EQ(QDir::current().entryList({"C:*"}), QStringList());
}
