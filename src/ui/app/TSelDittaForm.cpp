/*
 * Company chooser. The constructor fills the list from ElencoDitte::elenco on the session and
 * preselects the entry that exactly matches the session's NomeProgetto, or selects nothing when
 * none does. OK, a double click and Return/Enter in the list all pass through ButtonOkClick. That
 * method refuses with a warning while nothing is selected; otherwise it sets Risposta to 1 and
 * accepts. Cancel sets 2. The session slot must hold a session, because it is read while the
 * dialog is being built.
 */
#include "ui/app/TSelDittaForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/session/ElencoDitte.h"
#include "core/session/TTabForm.h"

namespace qg {

TSelDittaForm::TSelDittaForm(QWidget* owner, std::unique_ptr<TTabForm>& sessione,
                             Prompter& prompter)
    : QDialog(owner), sessione_(sessione), prompter_(prompter) {
    setObjectName(QStringLiteral("SelDittaForm"));
    // sessione_ is dereferenced here and in the list filling, so an empty slot cannot be passed.
    setWindowTitle(QStringLiteral("Selezione Ditta - Ditta: ") + sessione_->NomeProgetto);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter sends Return and Enter typed in the list through the same check as the OK button.
    ListBox1->installEventFilter(this);
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonOk);
    bottoni->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(bottoni);
    resize(320, 300);

    connect(ButtonOk, &QPushButton::clicked, this, &TSelDittaForm::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TSelDittaForm::ButtonCancelClick);
    // A double click also goes through the selection check, so it cannot accept with an empty
    // selection.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TSelDittaForm::ButtonOkClick);

    ListBox1->clear();
    ListBox1->addItems(ElencoDitte::elenco(*sessione_, prompter_));
    // If several entries match, the first one found is the one selected.
    const auto trovati = ListBox1->findItems(sessione_->NomeProgetto, Qt::MatchExactly);
    if (!trovati.isEmpty()) {
        ListBox1->setCurrentItem(trovati.first());
        trovati.first()->setSelected(true);
    } else {
        // With no match, no row is current or selected, so OK keeps warning until the user picks a
        // company.
        ListBox1->setCurrentRow(-1);
        ListBox1->clearSelection();
    }
}

QString TSelDittaForm::DittaScelta() const {
    const auto scelti = ListBox1->selectedItems();
    // Single selection means at most one item; with none selected the result is an empty string.
    return scelti.isEmpty() ? QString() : scelti.first()->text();
}

void TSelDittaForm::ButtonOkClick() {
    // The warning leaves the dialog open and Risposta unchanged.
    if (ListBox1->selectedItems().isEmpty()) {
        prompter_.warning(QStringLiteral("Attenzione: Selezionare una ditta valida"));
        return;
    }
    Risposta = 1;
    accept();
}

void TSelDittaForm::ButtonCancelClick() {
    Risposta = 2;
    reject();
}

bool TSelDittaForm::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the list are handled here. Consuming Return and Enter (returning true)
    // stops the list from acting on them too.
    if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(event)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            ButtonOkClick();
            return true;
        }
    }
    // Every other event goes on to the base class unchanged.
    return QDialog::eventFilter(watched, event);
}

}  // namespace qg
