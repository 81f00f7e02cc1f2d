/*
 * Drives report printing through windows. A progress box is owned by this object from apriBox
 * until chiudiBox or the next apriBox. A modal dialog picks the destination. The finished document
 * goes to a preview, a printer or a PDF file, and the report designer can be opened on a project
 * file. The chosen destination is kept in destinazione_ between calls: opzioniStampa writes it and
 * consegna reads it, so the options step should run before delivery. Otherwise the previous choice
 * is used, and the first choice defaults to preview.
 */
#include "ui/report/UscitaStampaQt.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/report/TAnteprimaForm.h"
#include "ui/report/TBoxStampaForm.h"
#include "ui/report/TDesignListsForm.h"

namespace qg {

UscitaStampaQt::UscitaStampaQt(QWidget* owner) : owner_(owner) {}
UscitaStampaQt::~UscitaStampaQt() = default;

Progress& UscitaStampaQt::apriBox(const QString& titolo) {
    // The new box is built before the old one is released, so a second apriBox destroys any box
    // still open. The returned reference is valid only until chiudiBox or the next apriBox.
    box_ = std::make_unique<TBoxStampaForm>(titolo, owner_);
    box_->show();
    return *box_;
}

void UscitaStampaQt::chiudiBox() { box_.reset(); }

bool UscitaStampaQt::opzioniStampa(const QString& titolo) {
    QDialog d(owner_);
    d.setWindowTitle(titolo);
    auto* anteprima = new QRadioButton(QStringLiteral("Anteprima"), &d);
    auto* stampante = new QRadioButton(QStringLiteral("Stampante"), &d);
    auto* pdf = new QRadioButton(QStringLiteral("File PDF"), &d);
    auto* gruppo = new QButtonGroup(&d);
    gruppo->addButton(anteprima, int(Destinazione::Anteprima));
    gruppo->addButton(stampante, int(Destinazione::Stampante));
    gruppo->addButton(pdf, int(Destinazione::FilePdf));
    // The radio button of the last destination starts checked, so the dialog reopens on the
    // previous choice. In an exclusive group exactly one button stays checked, so on acceptance
    // checkedId is always one of the three enum values.
    gruppo->button(int(destinazione_))->setChecked(true);
    auto* bottoni = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    bottoni->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    QObject::connect(bottoni, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bottoni, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(new QLabel(QStringLiteral("Destinazione:"), &d));
    l->addWidget(anteprima);
    l->addWidget(stampante);
    l->addWidget(pdf);
    l->addWidget(bottoni);
    // On cancel or close, destinazione_ is left unchanged and false is returned.
    if (d.exec() != QDialog::Accepted) return false;
    destinazione_ = Destinazione(gruppo->checkedId());
    return true;
}

void UscitaStampaQt::consegna(const DocumentoStampa& documento, const QString& titolo) {
    // Every branch builds a preview form on the document. Only the preview branch shows it
    // modally; the printer and PDF branches call one method and let the form be destroyed at the
    // end of the case.
    switch (destinazione_) {
        case Destinazione::Anteprima: {
            TAnteprimaForm f(documento, titolo, owner_);
            f.exec();
            break;
        }
        case Destinazione::Stampante: {
            TAnteprimaForm f(documento, titolo, owner_);  // prints without showing itself
            f.stampaSuStampante();
            break;
        }
        case Destinazione::FilePdf: {
            TAnteprimaForm f(documento, titolo, owner_);
            f.salvaPdf();
            break;
        }
    }
}

bool UscitaStampaQt::disegna(const QString& progetto, const QString& titolo) {
    TDesignListsForm f(progetto, titolo, owner_);
    // If the project file does not load, a warning shows the file name and the form's error text,
    // the designer is never shown and false is returned.
    if (!f.caricato()) {
        QMessageBox::warning(owner_, titolo,
                             QStringLiteral("Attenzione: il file %1 non è un report valido (%2)")
                                 .arg(progetto, f.errore()));
        return false;
    }
    // The result is true only when the designer is closed by acceptance.
    return f.exec() == QDialog::Accepted;
}

}  // namespace qg
