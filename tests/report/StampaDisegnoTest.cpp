// A page that carries a recorded drawing: it fills the page inside the margin with its
// proportions kept, at the same place whatever the resolution of the device it is
// drawn on; the print hands it over after the options step.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include "ReportTestSupport.h"
#include "report/DisegnoPagina.h"
#include "report/StampaDisegno.h"
#include "report/UscitaStampa.h"

using namespace qg;

namespace {

// A red rectangle of 200 x 100 that fills the picture.
QPicture rettangolo() {
    QPicture figura;
    QPainter p(&figura);
    p.fillRect(QRect(0, 0, 200, 100), Qt::red);
    p.end();
    // The bounding rect fixes the picture's extent at 200 x 100, the 2:1 shape the page must keep.
    figura.setBoundingRect(QRect(0, 0, 200, 100));
    return figura;
}

TEST(StampaDisegno, TheDrawingFillsTheLandscapePageAtAnyResolution) {
    qgtest::reportApp();
    const DocumentoStampa doc = documentoDisegno(rettangolo(), {"Titolo", "", "Asse X: Mese"});
    ASSERT_EQ(doc.pagine.size(), 1);
    EXPECT_TRUE(doc.orizzontale);
    EXPECT_GT(doc.dimensione.width(), doc.dimensione.height());
    EXPECT_EQ(doc.pagine[0].righe, QStringList({"Titolo", "Asse X: Mese"}));

    for (int dpi : {72, 96, 300}) {
        SCOPED_TRACE(dpi);
        // The page in millimetres: 2:1 in 277 x 190 mm is 277 x 138.5, centred.
        const double pxmm = dpi / 25.4;
        // The document size is in thousandths of a millimetre, hence the division by 1000. For
        // example, 297000 at 96 dpi (about 3.78 px/mm) gives about 1122 pixels.
        QImage img(int(doc.dimensione.width() / 1000.0 * pxmm),
                   int(doc.dimensione.height() / 1000.0 * pxmm), QImage::Format_RGB32);
        // This stamps the image with its real resolution, so the drawing must come out the same at
        // 72, 96 and 300 dpi. For example, 300 dpi gives 11811 dots per metre.
        img.setDotsPerMeterX(int(dpi / 0.0254));
        img.setDotsPerMeterY(int(dpi / 0.0254));
        img.fill(Qt::white);
        QPainter p(&img);
        // After this scale, one painter unit is one thousandth of a millimetre, the same unit as
        // doc.dimensione.
        p.scale(pxmm / 1000.0, pxmm / 1000.0);
        disegnaPagina(p, doc.pagine[0], doc.dimensione);
        p.end();
        auto colore = [&](double xmm, double ymm) {
            return QColor(img.pixel(int(xmm * pxmm), int(ymm * pxmm)));
        };
        // Half the page height, in millimetres.
        const double meta = doc.dimensione.height() / 2000.0;
        EXPECT_EQ(colore(148, meta), QColor(Qt::red));
        // With 10 mm margins the 277 mm drawing spans x 10 to 287. So 12 and 284 fall inside it,
        // and 5 falls in the margin.
        EXPECT_EQ(colore(12, meta), QColor(Qt::red));
        EXPECT_EQ(colore(284, meta), QColor(Qt::red));
        EXPECT_EQ(colore(5, meta), QColor(Qt::white));
        // The 138.5 mm height is centred, so the drawing reaches 69.25 mm above and below the
        // middle. That puts meta - 72 outside it and meta + 66 inside.
        EXPECT_EQ(colore(148, meta - 72), QColor(Qt::white));
        EXPECT_EQ(colore(148, meta + 66), QColor(Qt::red));
    }
}

// An output that records the options title it was asked with, and the title and page count of what
// it was given. conferma_ decides the answer of the options step.
class UscitaFinta : public UscitaStampa {
public:
    explicit UscitaFinta(bool conferma) : conferma_(conferma) {}
    Progress& apriBox(const QString&) override { return box_; }
    void chiudiBox() override {}
    bool opzioniStampa(const QString& titolo) override {
        opzioni << titolo;
        return conferma_;
    }
    void consegna(const DocumentoStampa& d, const QString& titolo) override {
        consegne << titolo;
        pagine = int(d.pagine.size());
    }
    bool disegna(const QString&, const QString&) override { return false; }
    QStringList opzioni, consegne;
    int pagine = 0;

private:
    bool conferma_;
    NullProgress box_;
};

TEST(StampaDisegno, ThePrintAsksItsOptionsThenHandsTheOnePageOver) {
    qgtest::reportApp();
    UscitaFinta annullata(false), confermata(true);
    // With the options step refused, stampaDisegno returns false and hands nothing over.
    EXPECT_FALSE(stampaDisegno(annullata, rettangolo(), "STAMPA GRAFICO", {}));
    EXPECT_TRUE(annullata.consegne.isEmpty());
    EXPECT_TRUE(stampaDisegno(confermata, rettangolo(), "STAMPA GRAFICO", {}));
    EXPECT_EQ(confermata.opzioni, QStringList{"Configurazione parametri di stampa"});
    EXPECT_EQ(confermata.consegne, QStringList{"STAMPA GRAFICO"});
    EXPECT_EQ(confermata.pagine, 1);
}

}  // namespace
