// The designer: edits made in its window are saved into the project and used by the
// next print. The preview's page navigation and zoom.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "../common/UiTestApp.h"
#include "report/ModificheProgetto.h"
#include "report/ProgettiQuery.h"
#include "report/ReportTestSupport.h"
#include "report/StampaQuery.h"
#include "report/UscitaPdf.h"
#include "support/ScriptedPrompter.h"
#include "ui/report/TAnteprimaForm.h"
#include "ui/report/TDesignListsForm.h"

using namespace qg;
using qgtest::campo;

namespace {

// Prints into a PDF; the designer opens and a scripted hand edits it.
class UscitaConDesigner : public UscitaPdf {
public:
    using UscitaPdf::UscitaPdf;
    // The scripted hand runs on the designer after it has loaded and before OK is clicked. It must
    // be set before disegna runs, because calling an empty std::function throws.
    std::function<void(TDesignListsForm&)> mano;
    // Holds the title that the print passed to the designer, so the test can check it afterwards.
    QString titoloDesigner;
    // Builds the designer on the project path. If the designer fails to load, it returns false
    // without running the hand. Otherwise it applies the edits, clicks OK and reports whether the
    // dialog ended as Accepted.
    bool disegna(const QString& progetto, const QString& titolo) override {
        titoloDesigner = titolo;
        TDesignListsForm f(progetto, titolo);
        if (!f.caricato()) return false;
        mano(f);
        // Closing through the OK button means result() carries the dialog's own outcome, rather
        // than one this class decides.
        f.ButtonOK->click();
        return f.result() == QDialog::Accepted;
    }
};

// The widths of the framed cells of the first line drawn on a page (the heading).
QList<int> larghezzeIntestazione(const PaginaStampa& p) {
    // The widths are collected in page order. An empty page, or a page with no frames, gives an
    // empty list.
    QList<int> w;
    // A value of -1 means no frame has been seen yet, so the first frame's top becomes the line
    // being collected.
    int y = -1;
    for (const ElementoPagina& e : p.elementi) {
        if (e.tipo != ElementoPagina::Tipo::Cornice) continue;
        // Collecting stops at the first frame on a different top. With frame tops 1000, 1000,
        // 1000, 2000, three widths are returned. Elements that are not frames are skipped and do
        // not end the line.
        if (y >= 0 && e.rettangolo.top() != y) break;
        y = e.rettangolo.top();
        w << e.rettangolo.width();
    }
    return w;
}

}  // namespace

// The designer's edits are saved into the project, and the next print uses them. The widths,
// heading, format and notes all show in the PDF. After that, a further print goes back to the
// widths it generates itself.
TEST(Designer, EditedProjectPrintsWithTheNewWidths) {
    qgtest::uiApp();
    QTemporaryDir dir;
    // The generated widths seen in the second print are 16000, 30000 and 20000 for 8, 15 and 10
    // characters. That is 2000 per character.
    SorgenteStampaMemoria s({campo("CODICE", 8), campo("DESCRIZIONE", 15),
                             campo("PREZZO", 10, TipoCampoStampa::Float, 1)},
                            {{"A1", "Vite", 1.5}, {"A2", "Dado", 0.25}});
    OpzioniStampaQuery o;
    o.cartellaBin = dir.filePath("bin");
    o.cartellaLavoro = dir.filePath("lavoro");
    o.titolo = "Titolo di prova";
    test::ScriptedPrompter prompter;
    UscitaConDesigner uscita(dir.filePath("x.pdf"));
    uscita.mano = [](TDesignListsForm& f) {
        QTableWidget* t = f.TableColonne;
        ASSERT_EQ(t->rowCount(), 3);
        // An entered width of 35 becomes a frame width of 35000. The comma is the decimal
        // separator, so "42,5" below gives 42500.
        t->item(0, TDesignListsForm::ColLarghezza)->setText("35");
        // The new heading replaces the field name: the PDF later contains "Articolo" and no longer
        // "DESCRIZIONE".
        t->item(1, TDesignListsForm::ColIntestazione)->setText("Articolo");
        t->item(2, TDesignListsForm::ColLarghezza)->setText("42,5");
        // With this format, the first row's price of 1.5 prints as "1,500".
        t->item(2, TDesignListsForm::ColFormato)->setText("---,---,--&.###");
        // The alignment cell holds a combo box widget, not an item, so it is reached through
        // cellWidget and a cast.
        static_cast<QComboBox*>(t->cellWidget(1, TDesignListsForm::ColAllineamento))
            ->setCurrentIndex(1);
        f.EditNote->setText(QString(QChar(0xA8)) + "Note fisse" + QChar(0xA8));
    };
    StampaQuery stampa(prompter, uscita);
    // editaReport reaches the designer through uscita.disegna. The title given to the designer is
    // "Design Lists", not o.titolo.
    ASSERT_TRUE(stampa.editaReport(s, o));
    EXPECT_EQ(uscita.titoloDesigner, "Design Lists");

    ASSERT_TRUE(stampa.stampa(s, o));
    // An empty transcript shows that the print ran without any question or warning.
    EXPECT_EQ(prompter.messages(), QStringList());
    const PaginaStampa& p = uscita.ultimoDocumento().pagine[0];
    EXPECT_EQ(larghezzeIntestazione(p), (QList<int>{35000, 30000, 42500}));
    EXPECT_EQ(p.righe[0], "A1\tVite\t1,500");
    // testoPdf gives one string per page; two rows fit on a single page.
    const QStringList pdf = qgtest::testoPdf(uscita.percorso());
    ASSERT_EQ(pdf.size(), 1);
    EXPECT_TRUE(pdf[0].contains("Articolo"));
    EXPECT_TRUE(pdf[0].contains("Note fisse")) << pdf[0].toStdString();
    EXPECT_FALSE(pdf[0].contains("DESCRIZIONE"));

    // The print used the designed project; the next one generates it again.
    ASSERT_TRUE(stampa.stampa(s, o));
    EXPECT_EQ(larghezzeIntestazione(uscita.ultimoDocumento().pagine[0]),
              (QList<int>{16000, 30000, 20000}));
}

// The order, orientation and layout are changed directly on a designer built over a project file,
// saved with salva, then read back from the file.
TEST(Designer, OrderOrientationAndFontSaved) {
    qgtest::uiApp();
    QTemporaryDir dir;
    const QString percorso = dir.filePath("r.lst");
    QString errore;
    ASSERT_TRUE(creaFileLSTAvanzato(
        percorso, {campo("A", 10), campo("B", 10, TipoCampoStampa::Integer, 0, true)}, {}, errore));
    TDesignListsForm f(percorso, "Design Lists");
    ASSERT_TRUE(f.caricato());
    // Moving row 1 up puts B first. The detail column, the totals column and the heading all
    // follow the new order.
    f.TableColonne->selectRow(1);
    f.ButtonSu->click();
    // Landscape is stored as orientamento 2 on a 296300 by 210000 page. The list, the page number
    // and the title are placed again for the wider page.
    f.RadioOrizzontale->setChecked(true);
    ASSERT_TRUE(f.salva());

    ProgettoLista p;
    ASSERT_TRUE(ProgettoLista::leggi(percorso, p, errore));
    EXPECT_EQ(p.dettaglio.colonne[0].espressione, "B");
    EXPECT_EQ(p.totali.colonne[0].espressione, "Totale.B");
    EXPECT_EQ(ModificheProgetto::intestazione(p, 0), "B");
    EXPECT_EQ(p.orientamento, 2);
    EXPECT_EQ(p.pagina, QSize(296300, 210000));
    EXPECT_EQ(p.rettangoloElenco.right() + 1, 269400);
    EXPECT_EQ(p.testoDiNome("NumeroPagina")->rettangolo,
              QRect(QPoint(242500, 196700), QPoint(269399, 204099)));
    EXPECT_EQ(p.testoDiNome("Titolo")->rettangolo.topLeft(), QPoint(12200, 7900));
}

// Pages are counted from 1. The Precedente button is disabled on the first page and Successiva on
// the last. Asking for page 99 of 3 leaves the current page at 3.
TEST(Anteprima, NavigationAndZoom) {
    qgtest::uiApp();
    DocumentoStampa d;
    d.pagine.resize(3);
    TAnteprimaForm f(d, "prova");
    EXPECT_EQ(f.paginaCorrente(), 1);
    EXPECT_FALSE(f.ButtonPrecedente->isEnabled());
    f.ButtonUltima->click();
    EXPECT_EQ(f.paginaCorrente(), 3);
    EXPECT_FALSE(f.ButtonSuccessiva->isEnabled());
    f.vaiAPagina(99);
    EXPECT_EQ(f.paginaCorrente(), 3);
    f.impostaZoom(150);
    EXPECT_EQ(f.zoom(), 150);
}
