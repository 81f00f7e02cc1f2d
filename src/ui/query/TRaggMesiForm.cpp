/*
 * Collects a date field, the choice of year or month, and a response name. On OK these become a
 * condition text through ModificaDefinizione::condizioneAnniMesi, which Condizione() returns
 * afterwards. conferma checks the three inputs in order and stops at the first missing one,
 * warning through the Prompter and leaving the dialog open.
 */
#include "ui/query/TRaggMesiForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/query/ModificaDefinizione.h"
#include "ui/common/PulsantiDialogo.h"

namespace qg {

TRaggMesiForm::TRaggMesiForm(QWidget* owner, const QStringList& campiData, Prompter& prompter)
    : QDialog(owner), prompter_(&prompter) {
    setWindowTitle(QStringLiteral("Estrazione anni e mesi"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Selezione campo data"), this));
    ListCampi = new QListWidget(this);
    ListCampi->addItems(campiData);
    l->addWidget(ListCampi);
    l->addWidget(new QLabel(QStringLiteral("Dato da estrarre:"), this));
    ComboDato = new QComboBox(this);
    ComboDato->addItems({QStringLiteral("Anno"), QStringLiteral("Mese")});
    // Starting with no choice makes the user pick year or month, because conferma refuses index
    // -1.
    ComboDato->setCurrentIndex(-1);
    l->addWidget(ComboDato);
    l->addWidget(new QLabel(QStringLiteral("Nome campo di risposta:"), this));
    EditNome = new QLineEdit(this);
    l->addWidget(EditNome);
    // The choice ("Anno" or "Mese") is copied into the name box only when that box is empty, so a
    // name already typed is never overwritten.
    connect(ComboDato, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && EditNome->text().isEmpty()) EditNome->setText(ComboDato->itemText(i));
    });
    l->addLayout(RigaOkAnnulla(this, ButtonOK, ButtonAnnulla));
    connect(ButtonOK, &QPushButton::clicked, this, &TRaggMesiForm::conferma);
}

void TRaggMesiForm::conferma() {
    auto* campo = ListCampi->currentItem();
    // A list can have a current item that is not selected, so both conditions are checked.
    if (!campo || !campo->isSelected()) {
        prompter_->warning(kSelezionareCampoData);
        return;
    }
    if (ComboDato->currentIndex() < 0) {
        prompter_->warning(kSelezionareDato);
        return;
    }
    if (EditNome->text().trimmed().isEmpty()) {
        prompter_->warning(kImpostareNomeRisposta);
        return;
    }
    // Index 0 is "Anno", so the flag is true for year and false for month; the name is passed
    // untrimmed.
    condizione_ = ModificaDefinizione::condizioneAnniMesi(campo->text(), ComboDato->currentIndex() == 0,
                                                          EditNome->text());
    accept();
}

}  // namespace qg
