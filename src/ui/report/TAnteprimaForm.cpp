/*
 * Shows a DocumentoStampa page by page with zoom, and prints it or saves it as a PDF. The nested
 * Foglio, inside a scroll area, draws the current page through disegnaPagina; it reads doc_,
 * pagina_ and zoom_ from the form and scales thousandths of a millimetre to screen pixels.
 * Navigation clamps pagina_ and refreshes the label and buttons, and a zoom change resizes the
 * sheet. Printing uses disegnaDocumento on a QPrinter sized to the document; the PDF goes through
 * scriviPdf.
 */
#include "ui/report/TAnteprimaForm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "report/DisegnoPagina.h"

namespace qg {

namespace {

// Screen pixels of a thousandth of a millimetre at 100%.
double pixelPerMillesimo(const QWidget* w) { return w->logicalDpiX() / 25400.0; }

}  // namespace

// Created without a parent; setWidget on the scroll area adopts it.
class TAnteprimaForm::Foglio : public QWidget {
public:
    explicit Foglio(TAnteprimaForm* form) : QWidget(nullptr), form_(form) {}

    // The sheet size is the page size times scala, at least 1 by 1 pixel; for example, a width of
    // 210000 at 96 dpi and 100% gives 210000 × 96 / 25400 ≈ 793 pixels.
    void aggiornaDimensione() {
        const double s = scala();
        setFixedSize(qMax(1, int(form_->doc_.dimensione.width() * s)),
                     qMax(1, int(form_->doc_.dimensione.height() * s)));
        update();
    }
    double scala() const { return pixelPerMillesimo(this) * form_->zoom_ / 100.0; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // With no pages, a white sheet is drawn instead, so pagina_ - 1 is never used as an index
        // into an empty list.
        if (form_->doc_.pagine.isEmpty()) {
            p.fillRect(rect(), Qt::white);
            return;
        }
        p.scale(scala(), scala());
        // pagina_ counts from 1, hence the -1.
        disegnaPagina(p, form_->doc_.pagine[form_->pagina_ - 1], form_->doc_.dimensione);
    }

private:
    TAnteprimaForm* form_;
};

TAnteprimaForm::TAnteprimaForm(const DocumentoStampa& documento, const QString& titolo,
                               QWidget* owner)
    : QDialog(owner), doc_(documento), titolo_(titolo) {
    setWindowTitle(titolo.isEmpty() ? QStringLiteral("Anteprima di stampa")
                                    : QStringLiteral("Anteprima di stampa - ") + titolo);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto bottone = [this](const QString& testo, const QString& suggerimento) {
        auto* b = new QToolButton(this);
        b->setText(testo);
        b->setToolTip(suggerimento);
        return b;
    };
    ButtonPrima = bottone(QStringLiteral("|<"), QStringLiteral("Prima pagina"));
    ButtonPrecedente = bottone(QStringLiteral("<"), QStringLiteral("Pagina precedente"));
    ButtonSuccessiva = bottone(QStringLiteral(">"), QStringLiteral("Pagina successiva"));
    ButtonUltima = bottone(QStringLiteral(">|"), QStringLiteral("Ultima pagina"));
    LabelPagina = new QLabel(this);
    ComboZoom = new QComboBox(this);
    ComboZoom->addItems({QStringLiteral("Pagina intera"), QStringLiteral("Larghezza pagina"),
                         QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                         QStringLiteral("150%"), QStringLiteral("200%")});
    ButtonStampa = new QPushButton(QStringLiteral("&Stampa..."), this);
    ButtonPdf = new QPushButton(QStringLiteral("Salva &PDF..."), this);
    ButtonChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);

    auto* barra = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonPrima, ButtonPrecedente, LabelPagina,
                                                      ButtonSuccessiva, ButtonUltima, ComboZoom})
        barra->addWidget(w);
    barra->addStretch();
    barra->addWidget(ButtonStampa);
    barra->addWidget(ButtonPdf);
    barra->addWidget(ButtonChiudi);

    foglio_ = new Foglio(this);
    area_ = new QScrollArea(this);
    area_->setBackgroundRole(QPalette::Dark);
    area_->setAlignment(Qt::AlignCenter);
    area_->setWidget(foglio_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(area_, 1);
    resize(900, 760);

    connect(ButtonPrima, &QToolButton::clicked, this, [this] { vaiAPagina(1); });
    connect(ButtonPrecedente, &QToolButton::clicked, this, [this] { vaiAPagina(pagina_ - 1); });
    connect(ButtonSuccessiva, &QToolButton::clicked, this, [this] { vaiAPagina(pagina_ + 1); });
    connect(ButtonUltima, &QToolButton::clicked, this, [this] { vaiAPagina(numeroPagine()); });
    // Items 0 and 1 are the fit modes; the others are "NN%" with the sign chopped off, so "150%"
    // becomes 150. activated fires only on a user choice, not on setCurrentIndex.
    connect(ComboZoom, &QComboBox::activated, this, [this](int i) {
        if (i == 0)
            adattaPagina();
        else if (i == 1)
            adattaLarghezza();
        else
            impostaZoom(ComboZoom->itemText(i).chopped(1).toInt());
    });
    connect(ButtonStampa, &QPushButton::clicked, this, [this] { stampaSuStampante(); });
    connect(ButtonPdf, &QPushButton::clicked, this, [this] { salvaPdf(); });
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);

    // Index 4 is "100%"; this sets only what the combo shows, not zoom_.
    ComboZoom->setCurrentIndex(4);
    foglio_->aggiornaDimensione();
    aggiorna();
}

void TAnteprimaForm::vaiAPagina(int pagina) {
    // With 5 pages, 0 becomes 1 and 7 becomes 5; with no pages the range is 1..1.
    pagina_ = std::clamp(pagina, 1, std::max(1, numeroPagine()));
    aggiorna();
}

void TAnteprimaForm::impostaZoom(int percento) {
    // The zoom is bounded to 10..400 percent, whatever the fit modes compute.
    zoom_ = std::clamp(percento, 10, 400);
    foglio_->aggiornaDimensione();
}

void TAnteprimaForm::adattaPagina() {
    // Leaves 8 pixels of margin, then takes the smaller of the two ratios so the whole page fits;
    // ratios of 1.2 and 0.9 give 90%.
    const QSize vista = area_->viewport()->size() - QSize(8, 8);
    const double base = pixelPerMillesimo(this);
    const double sx = vista.width() / (doc_.dimensione.width() * base);
    const double sy = vista.height() / (doc_.dimensione.height() * base);
    impostaZoom(int(std::min(sx, sy) * 100));
}

void TAnteprimaForm::adattaLarghezza() {
    // Reserves room for the vertical scroll bar, which appears once the fitted page is taller than
    // the view, plus 8 pixels.
    const int vista =
        area_->viewport()->width() - area_->verticalScrollBar()->sizeHint().width() - 8;
    impostaZoom(int(vista / (doc_.dimensione.width() * pixelPerMillesimo(this)) * 100));
}

void TAnteprimaForm::aggiorna() {
    LabelPagina->setText(QStringLiteral("Pagina %1 di %2").arg(pagina_).arg(numeroPagine()));
    // The buttons are disabled at the ends, so at page 1 of 1 all four are off.
    ButtonPrima->setEnabled(pagina_ > 1);
    ButtonPrecedente->setEnabled(pagina_ > 1);
    ButtonSuccessiva->setEnabled(pagina_ < numeroPagine());
    ButtonUltima->setEnabled(pagina_ < numeroPagine());
    foglio_->update();
}

bool TAnteprimaForm::stampaSuStampante() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(titolo_);
    // A full page with no margins puts the painter's origin at the corner of the paper.
    printer.setFullPage(true);
    const QSizeF mm(doc_.dimensione.width() / 1000.0, doc_.dimensione.height() / 1000.0);
    // QPageSize receives the portrait size, shorter side first, and the orientation comes from
    // doc_.orizzontale; 297 × 210 mm becomes 210 × 297 with Landscape.
    printer.setPageLayout(QPageLayout(
        QPageSize(mm.width() < mm.height() ? mm : mm.transposed(), QPageSize::Millimeter),
        doc_.orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPrintDialog dialogo(&printer, this);
    dialogo.setMinMax(1, std::max(1, numeroPagine()));
    dialogo.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialogo.exec() != QDialog::Accepted) return false;
    // Zero for both ends means no range, as QPrinter itself uses it; PageRange takes the dialog's
    // pages, and CurrentPage takes the page shown.
    int da = 0, a = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        da = printer.fromPage();
        a = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        da = a = pagina_;
    }
    if (!disegnaDocumento(printer, printer.resolution(), doc_, da, a)) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Attenzione: stampa non riuscita"));
        return false;
    }
    return true;
}

bool TAnteprimaForm::salvaPdf() {
    const QString percorso = QFileDialog::getSaveFileName(
        this, QStringLiteral("Salva PDF"), QString(), QStringLiteral("File PDF (*.pdf)"));
    // Cancelling the file dialog gives an empty path, and nothing is written.
    if (percorso.isEmpty()) return false;
    QString errore;
    if (!scriviPdf(doc_, percorso, errore, titolo_)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Attenzione: ") + errore);
        return false;
    }
    return true;
}

}  // namespace qg
