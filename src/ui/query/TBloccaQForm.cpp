/*
 * Edits a query's lock through a BloccoQuery built from the definition: the check boxes start from
 * its state, aggiorna keeps their enabling and the key panel's visibility in step, AccettaChiave
 * submits the typed key and Conferma applies the chosen state to the definition. Every message
 * that BloccoQuery returns reaches the person through the Prompter; any non-empty one other than
 * the new-key notice stops that step and keeps the dialog open.
 */
#include "ui/query/TBloccaQForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "ui/common/PulsantiDialogo.h"

namespace qg {

TBloccaQForm::TBloccaQForm(QWidget* owner, const QString& ditta, Definizione& def, Prompter& prompter)
    : QDialog(owner), def_(&def), prompter_(&prompter), blocco_(def) {
    setWindowTitle(QStringLiteral("Elaborazione Blocco/Sblocco query - Ditta: ") + ditta);
    auto* l = new QVBoxLayout(this);
    CheckBloccata = new QCheckBox(QStringLiteral("Query bloccata"), this);
    CheckChiave = new QCheckBox(QStringLiteral("Blocco con chiave"), this);
    l->addWidget(CheckBloccata);
    l->addWidget(CheckChiave);
    PanelChiave = new QWidget(this);
    auto* p = new QHBoxLayout(PanelChiave);
    p->addWidget(new QLabel(QStringLiteral("Chiave:"), PanelChiave));
    EditChiave = new QLineEdit(PanelChiave);
    EditChiave->setMaxLength(6);
    // The key is at most six characters and hidden as it is typed.
    EditChiave->setEchoMode(QLineEdit::Password);
    p->addWidget(EditChiave);
    ButtonAccetta = new QPushButton(QStringLiteral("&Accetta chiave"), PanelChiave);
    ButtonAccetta->setAutoDefault(false);
    p->addWidget(ButtonAccetta);
    l->addWidget(PanelChiave);
    l->addLayout(RigaOkAnnulla(this, ButtonOK, ButtonAnnulla));

    using S = BloccoQuery::Stato;
    // No lock leaves both boxes clear, a key lock checks both and any other lock checks only the
    // first.
    CheckBloccata->setChecked(blocco_.stato() != S::Nessuno);
    CheckChiave->setChecked(blocco_.stato() == S::Chiave);
    connect(CheckBloccata, &QCheckBox::toggled, this, &TBloccaQForm::aggiorna);
    connect(CheckChiave, &QCheckBox::toggled, this, &TBloccaQForm::aggiorna);
    connect(ButtonAccetta, &QPushButton::clicked, this, &TBloccaQForm::AccettaChiave);
    connect(ButtonOK, &QPushButton::clicked, this, &TBloccaQForm::Conferma);
    aggiorna();
}

void TBloccaQForm::aggiorna() {
    const bool conChiave = blocco_.stato() == BloccoQuery::Stato::Chiave;
    // A key lock changes only once its key has been accepted.
    const bool libero = !conChiave || blocco_.chiaveAccettata();
    CheckBloccata->setEnabled(libero);
    CheckChiave->setEnabled(libero);
    CheckChiave->setVisible(CheckBloccata->isChecked());
    // The key panel shows while the current lock uses a key, or while the person is asking for
    // one.
    PanelChiave->setVisible(conChiave || (CheckBloccata->isChecked() && CheckChiave->isChecked()));
}

void TBloccaQForm::AccettaChiave() {
    const QString esito = blocco_.accetta(EditChiave->text());
    // The new-key notice is only informational and lets acceptance go on; any other text is a
    // refusal that leaves the box editable for another try. After acceptance the box becomes
    // read-only and aggiorna enables the check boxes.
    if (esito == kNuovaChiave) {
        prompter_->info(esito);
    } else if (!esito.isEmpty()) {
        prompter_->warning(esito);
        return;
    }
    EditChiave->setReadOnly(true);
    aggiorna();
}

void TBloccaQForm::Conferma() {
    using S = BloccoQuery::Stato;
    // A clear "Query bloccata" means no lock whatever the key box says.
    const S nuovo = !CheckBloccata->isChecked() ? S::Nessuno
                    : CheckChiave->isChecked()  ? S::Chiave
                                                : S::Semplice;
    const QString esito = blocco_.applica(*def_, nuovo);
    if (!esito.isEmpty()) {
        prompter_->warning(esito);
        return;
    }
    accept();
}

}  // namespace qg
