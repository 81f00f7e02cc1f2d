/*
 * Asks for the user whose grid look is copied. The combo lists the given ids, each stored as the
 * item's data, and starts with no selection. Conferma accepts only once a user is picked;
 * otherwise it warns and leaves the dialog open. utente reads the chosen id back.
 */
#include "ui/grid/TAcqAspettoDaVKSGridForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Prompter.h"

namespace qg {

TAcqAspettoDaVKSGridForm::TAcqAspettoDaVKSGridForm(const QList<int>& utenti, Prompter& prompter,
                                                   QWidget* parent)
    : QDialog(parent), prompter_(&prompter) {
    setWindowTitle(QStringLiteral("Informazione richiesta"));
    auto* lay = new QVBoxLayout(this);
    Label1 =
        new QLabel(QStringLiteral("Inserire id utente da cui acquisire aspetto griglia:"), this);
    ComboBoxUtenti = new QComboBox(this);
    // The id is both the text and the data, so utente reads the number without parsing the text.
    for (int u : utenti) ComboBoxUtenti->addItem(QString::number(u), u);
    // Starting with no selection means the person must pick one, and utente returns -1 until then.
    ComboBoxUtenti->setCurrentIndex(-1);
    lay->addWidget(Label1);
    lay->addWidget(ComboBoxUtenti);
    auto* bottoni = new QHBoxLayout;
    ButtonConferma = new QPushButton(QStringLiteral("Conferma"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    bottoni->addStretch();
    bottoni->addWidget(ButtonConferma);
    bottoni->addWidget(ButtonAnnulla);
    lay->addLayout(bottoni);
    connect(ButtonConferma, &QPushButton::clicked, this, [this] {
        if (utente() < 0) {
            prompter_->warning(QStringLiteral("E' necessario inserire l'id utente"));
            return;
        }
        accept();
    });
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

int TAcqAspettoDaVKSGridForm::utente() const {
    // With no selection this returns -1; otherwise it returns the stored id.
    return ComboBoxUtenti->currentIndex() < 0 ? -1 : ComboBoxUtenti->currentData().toInt();
}

}  // namespace qg
