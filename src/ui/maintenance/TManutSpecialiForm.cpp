/*
 * Builds the special maintenance dialog: a warning that the work needs every other program using
 * the database closed, one conversion button and a close button. Each click on the conversion
 * button creates a ConversioneStoasp1 over the session's main database and the prompter and runs
 * it at once. No state is kept between clicks. Closing accepts the dialog.
 */
#include "ui/maintenance/TManutSpecialiForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/maintenance/ConversioneStoasp1.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "ui/maintenance/ApriConSessione.h"

namespace qg {

TManutSpecialiForm::TManutSpecialiForm(TTabForm& sessione, Prompter& prompter, QWidget* parent)
    : QDialog(parent), sessione_(&sessione), prompter_(&prompter) {
    setWindowTitle(QStringLiteral("Manutenzioni Speciali Ditta: ") + sessione.NomeProgetto);
    auto* layout = new QVBoxLayout(this);
    auto* avviso = new QLabel(
        QStringLiteral("Le elaborazioni di manutenzione specialepossono essere eseguite solo dopo "
                       "aver chiuso tutti i programmi che utilizzano il database"),
        this);
    avviso->setWordWrap(true);
    layout->addWidget(avviso);
    ButtonConversione =
        new QPushButton(QStringLiteral("Conversione STOASP1 per gestire nomi campi 25+ car."), this);
    layout->addWidget(ButtonConversione);
    auto* bottoni = new QHBoxLayout;
    ButtonChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    bottoni->addStretch();
    bottoni->addWidget(ButtonChiudi);
    layout->addLayout(bottoni);
    // With auto-default off, pressing Enter does not click whichever of the two buttons has focus.
    for (QPushButton* b : {ButtonConversione, ButtonChiudi}) b->setAutoDefault(false);
    setMinimumWidth(420);
    connect(ButtonConversione, &QPushButton::clicked, this, &TManutSpecialiForm::ConversioneClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

void TManutSpecialiForm::ConversioneClick() {
    ConversioneStoasp1(sessione_->IBDatabase1(), *prompter_).esegui();
}

// Entry point for the menu. Building and showing the form is left to ApriConSessione for this form
// type.
void ApriManutenzioneSpeciali(ContestoStrumento& c) { ApriConSessione<TManutSpecialiForm>(c); }

}  // namespace qg
