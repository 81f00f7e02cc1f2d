/*
 * Builds the table chooser from a list, or from the user tables read through a connection. The
 * list allows one selection and starts with none. "Apri" and a double click accept only when an
 * item is selected. The finished signal records whether the dialog was accepted, and NomeTabella
 * reads the name from that record.
 */
#include "ui/common/TListTabForm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/session/TableList.h"

namespace qg {

TListTabForm::TListTabForm(QWidget* owner, fb::Database& db) : QDialog(owner) {
    // Reading the tables can throw, and then the dialog is never built.
    costruisci(LeggiTabelleUtente(db));
}

TListTabForm::TListTabForm(QWidget* owner, const QStringList& tabelle) : QDialog(owner) {
    costruisci(tabelle);
}

void TListTabForm::costruisci(const QStringList& tabelle) {
    setWindowTitle(QStringLiteral("ListTabForm"));
    ListBox1 = new QListWidget(this);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->addItems(tabelle);
    // No row is preselected, so "Apri" does nothing until the user picks a table.
    ListBox1->setCurrentRow(-1);
    ListBox1->clearSelection();
    ButtonApri = new QPushButton(QStringLiteral("Apri"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    ButtonApri->setDefault(true);

    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonApri);
    bottoni->addWidget(ButtonAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(bottoni);
    resize(260, 340);

    connect(ButtonApri, &QPushButton::clicked, this, [this] { apri(); });
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { apri(); });
    // Set on every close, so after a cancel Scelta() is false even if an item was selected.
    connect(this, &QDialog::finished, this, [this](int r) { scelta_ = r == QDialog::Accepted; });
}

void TListTabForm::apri() {
    // Without a selection the dialog stays open and gives no message.
    if (ListBox1->selectedItems().isEmpty()) return;
    accept();
}

QString TListTabForm::NomeTabella() const {
    if (!scelta_) return {};
    const auto sel = ListBox1->selectedItems();
    // Accepted always implies a selection, because apri is the only path to accept.
    return sel.isEmpty() ? QString() : sel.first()->text();
}

}  // namespace qg
