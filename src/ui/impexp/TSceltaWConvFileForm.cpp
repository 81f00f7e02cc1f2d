/*
 * Offers a choice between guided composition and free editing and reports it through Scelta once
 * the dialog closes. Ok accepts and Cancel rejects. The two radio buttons share the group box as
 * their parent, so Qt keeps them mutually exclusive.
 */
#include "ui/impexp/TSceltaWConvFileForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qg {

TSceltaWConvFileForm::TSceltaWConvFileForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("SceltaWConvFileForm"));
    setWindowTitle(QStringLiteral("Scelta wizard"));
    RadioGroupWizard = new QGroupBox(QStringLiteral("Scegliere il tipo di wizard"), this);
    RadioGuidata = new QRadioButton(QStringLiteral("Composizione guidata"), RadioGroupWizard);
    RadioLibera = new QRadioButton(QStringLiteral("Editazione libera"), RadioGroupWizard);
    // Guided starts checked, so Scelta returns Guidata unless the user switches to free editing.
    RadioGuidata->setChecked(true);
    auto* gruppo = new QVBoxLayout(RadioGroupWizard);
    gruppo->addWidget(RadioGuidata);
    gruppo->addWidget(RadioLibera);
    LabelNota = new QLabel(
        QStringLiteral("NOTA: con l'opzione \"Salta prima riga su file origine\" verranno "
                       "visualizzati i nomi delle colonne nel wizard"),
        this);
    LabelNota->setWordWrap(true);
    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Ok is the default button, so pressing Enter accepts the dialog with the current choice.
    ButtonOk->setDefault(true);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonOk);
    bottoni->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroupWizard);
    layout->addWidget(LabelNota);
    layout->addLayout(bottoni);
}

// Only RadioLibera is tested, and every other state maps to Guidata.
ComposizioneConversione::Tipo TSceltaWConvFileForm::Scelta() const {
    return RadioLibera->isChecked() ? ComposizioneConversione::Tipo::Libera
                                    : ComposizioneConversione::Tipo::Guidata;
}

}  // namespace qg
