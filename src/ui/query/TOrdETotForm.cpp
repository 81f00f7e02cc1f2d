/*
 * Shows an OrdinamentoTotali through four lists, each item holding a field number in Qt::UserRole
 * and showing that field's name. A double click passes the clicked list's selected numbers to the
 * model call for that list, and then riempi rebuilds all four lists from the model. "Aggiorna"
 * stores the sort direction and accepts. "Chiudi" rejects without touching the direction, though
 * moves already made remain in the model. The dialog keeps only a pointer, so the model must
 * outlive it.
 */
#include "ui/query/TOrdETotForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/query/OrdinamentoTotali.h"

namespace qg {

namespace {

// Extended selection lets Shift and Ctrl pick several fields, so one double click can move more
// than one.
QListWidget* nuovaLista(QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return l;
}

// Two lists side by side under their captions, in a titled group.
QGroupBox* coppia(const QString& titolo, const QString& a, QListWidget* la, const QString& b,
                  QListWidget* lb, QWidget* parent) {
    auto* g = new QGroupBox(titolo, parent);
    auto* l = new QGridLayout(g);
    l->addWidget(new QLabel(a, g), 0, 0);
    l->addWidget(new QLabel(b, g), 0, 1);
    l->addWidget(la, 1, 0);
    l->addWidget(lb, 1, 1);
    return g;
}

// Returns the field numbers from Qt::UserRole of the selected items, in list order, or an empty
// list when nothing is selected.
QList<int> scelti(QListWidget* w) {
    QList<int> n;
    for (int i = 0; i < w->count(); ++i)
        if (w->item(i)->isSelected()) n << w->item(i)->data(Qt::UserRole).toInt();
    return n;
}

}  // namespace

TOrdETotForm::TOrdETotForm(OrdinamentoTotali& ordinamento, QWidget* parent)
    : QDialog(parent), ord_(&ordinamento) {
    setWindowTitle(QStringLiteral("Ordinamento e Totali"));
    ListaDisponibili = nuovaLista(this);
    ListaChiave = nuovaLista(this);
    ListaNumerici = nuovaLista(this);
    ListaTotali = nuovaLista(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(coppia(QStringLiteral("Chiave di ordinamento:"),
                             QStringLiteral("Campi disponibili:"), ListaDisponibili,
                             QStringLiteral("Chiave:"), ListaChiave, this));
    layout->addWidget(coppia(QStringLiteral("Campi con totali alla fine:"),
                             QStringLiteral("Campi numerici:"), ListaNumerici,
                             QStringLiteral("Campi con totali:"), ListaTotali, this));
    auto* criterio = new QGroupBox(QStringLiteral("Criterio di ordinamento:"), this);
    auto* lc = new QHBoxLayout(criterio);
    RadioCrescente = new QRadioButton(QStringLiteral("Crescente"), criterio);
    RadioDecrescente = new QRadioButton(QStringLiteral("Decrescente"), criterio);
    lc->addWidget(RadioCrescente);
    lc->addWidget(RadioDecrescente);
    lc->addStretch();
    (ord_->discendente() ? RadioDecrescente : RadioCrescente)->setChecked(true);
    layout->addWidget(criterio);
    auto* bottoni = new QHBoxLayout;
    ButtonAggiorna = new QPushButton(QStringLiteral("&Aggiorna"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Ch&iudi"), this);
    bottoni->addStretch();
    bottoni->addWidget(ButtonAggiorna);
    bottoni->addWidget(ButtonChiudi);
    layout->addLayout(bottoni);

    // Each lambda captures its own list, so sposta can tell which model call to make.
    for (QListWidget* l : {ListaDisponibili, ListaChiave, ListaNumerici, ListaTotali})
        connect(l, &QListWidget::itemDoubleClicked, this, [this, l] { sposta(l); });
    connect(ButtonAggiorna, &QPushButton::clicked, this, [this] {
        ord_->setDiscendente(RadioDecrescente->isChecked());
        accept();
    });
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    riempi();
    resize(520, 520);
}

void TOrdETotForm::sposta(QListWidget* da) {
    const QList<int> n = scelti(da);
    // When nothing is selected, no model call and no refill happen.
    if (n.isEmpty()) return;
    if (da == ListaDisponibili) ord_->aggiungiAllaChiave(n);
    else if (da == ListaChiave) ord_->togliDallaChiave(n);
    else if (da == ListaNumerici) ord_->aggiungiAiTotali(n);
    else if (da == ListaTotali) ord_->togliDaiTotali(n);
    // All four lists are rebuilt, because a move changes both lists of a pair; any selection is
    // lost.
    riempi();
}

void TOrdETotForm::riempi() {
    const std::pair<QListWidget*, const QList<int>*> elenchi[] = {
        {ListaDisponibili, &ord_->disponibili()},
        {ListaChiave, &ord_->chiave()},
        {ListaNumerici, &ord_->numerici()},
        {ListaTotali, &ord_->totali()}};
    for (const auto& [lista, numeri] : elenchi) {
        // clear deletes the old items before the model's current entries are appended.
        lista->clear();
        for (int n : *numeri) {
            // Passing the list as parent adds the item to it; the field number stored in UserRole
            // is what scelti reads back.
            auto* voce = new QListWidgetItem(ord_->campo(n).nome, lista);
            voce->setData(Qt::UserRole, n);
        }
    }
}

}  // namespace qg
