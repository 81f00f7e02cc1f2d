/*
 * Lists the advanced actions as buttons, each wired to Scegli with its own Azione. Scegli asks
 * ElabAvanzate::verifica whether the action is allowed in the state given at construction; on
 * refusal it warns and stays open, otherwise it records the choice and accepts. Chiudi rejects and
 * leaves the choice at Nessuna, so the caller reads Scelta after exec.
 */
#include "ui/query/TElabAvanForm.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Prompter.h"

namespace qg {

TElabAvanForm::TElabAvanForm(QWidget* owner, const QString& ditta, const ElabAvanzate::Stato& stato,
                             Prompter& prompter)
    : QDialog(owner), stato_(stato), prompter_(&prompter) {
    setWindowTitle(QStringLiteral("Elaborazioni avanzate - Ditta: ") + ditta);
    auto* l = new QVBoxLayout(this);
    using A = ElabAvanzate::Azione;
    // Each button goes into the given parent and layout, is kept from being the default so Enter
    // picks no action, and captures its own action by value.
    auto pulsante = [this](const QString& testo, A azione, QWidget* parent, QVBoxLayout* lay) {
        auto* b = new QPushButton(testo, parent);
        b->setAutoDefault(false);
        lay->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, azione] { Scegli(azione); });
        return b;
    };
    ButtonCampiVisibili = pulsante(QStringLiteral("&Campi visibili"), A::CampiVisibili, this, l);
    ButtonBlocca = pulsante(QStringLiteral("&Blocca Query"), A::Blocca, this, l);
    auto* unione = new QGroupBox(QStringLiteral("Affiancamento tramite UNION"), this);
    auto* lu = new QVBoxLayout(unione);
    ButtonAggiungiAffiancata =
        pulsante(QStringLiteral("&Aggiungi query affiancata"), A::AggiungiUnione, unione, lu);
    ButtonTogliAffiancata = pulsante(QStringLiteral("&Togli query affiancata"), A::TogliUnione, unione, lu);
    l->addWidget(unione);
    ButtonPrecedente = pulsante(QStringLiteral("Passa a query &precedente"), A::Precedente, this, l);
    ButtonSuccessiva = pulsante(QStringLiteral("Passa a query &successiva"), A::Successiva, this, l);
    ButtonEliminaSuccessiva =
        pulsante(QStringLiteral("&Elimina query successiva"), A::EliminaSuccessiva, this, l);
    ButtonChiudi = new QPushButton(QStringLiteral("Ch&iudi"), this);
    ButtonChiudi->setAutoDefault(false);
    l->addWidget(ButtonChiudi);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void TElabAvanForm::Scegli(ElabAvanzate::Azione a) {
    const QString rifiuto = ElabAvanzate::verifica(a, stato_);
    if (!rifiuto.isEmpty()) {
        prompter_->warning(rifiuto);
        return;
    }
    // The choice is recorded only after the check passes, so a refused action leaves the earlier
    // value.
    scelta_ = a;
    accept();
}

}  // namespace qg
