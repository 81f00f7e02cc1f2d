#pragma once
// The print preview: the laid-out pages one at a time, with zoom and page
// navigation, and the print on a printer (through the system's printer dialog) or
// into a PDF file.
#include <QDialog>

#include "report/DocumentoStampa.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;
class QPushButton;

namespace qg {

class TAnteprimaForm : public QDialog {
public:
    TAnteprimaForm(const DocumentoStampa& documento, const QString& titolo,
                   QWidget* owner = nullptr);

    int paginaCorrente() const { return pagina_; }  // 1-based
    int numeroPagine() const { return int(doc_.pagine.size()); }
    void vaiAPagina(int pagina);
    // Percent of the page's natural size on the screen.
    void impostaZoom(int percento);
    int zoom() const { return zoom_; }
    // Fits the whole page, or its width, in the window.
    void adattaPagina();
    void adattaLarghezza();

    // The printer dialog, then the pages it chose; false when cancelled.
    bool stampaSuStampante();
    // A file dialog, then the PDF.
    bool salvaPdf();

    QLabel* LabelPagina;
    QComboBox* ComboZoom;
    QToolButton* ButtonPrima;
    QToolButton* ButtonPrecedente;
    QToolButton* ButtonSuccessiva;
    QToolButton* ButtonUltima;
    QPushButton* ButtonStampa;
    QPushButton* ButtonPdf;
    QPushButton* ButtonChiudi;

private:
    class Foglio;
    void aggiorna();

    DocumentoStampa doc_;
    QString titolo_;
    int pagina_ = 1;
    int zoom_ = 100;
    QScrollArea* area_ = nullptr;
    Foglio* foglio_ = nullptr;
};

}  // namespace qg
