/*
 * Lists the joined tables by name; OK or a double-click accepts, and Scelta then reads the chosen
 * one.
 */
#include "ui/query/TEliminaForm.h"
#include "ui/common/PulsantiDialogo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qg {

TEliminaForm::TEliminaForm(QWidget* owner, const QStringList& tabelle) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Elimina tabella collegata"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Tabella da eliminare"), this));
    ListTabelle = new QListWidget(this);
    ListTabelle->addItems(tabelle);
    l->addWidget(ListTabelle);
    l->addLayout(RigaOkAnnulla(this, ButtonOK, ButtonAnnulla));
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ListTabelle, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString TEliminaForm::Scelta() const {
    auto* i = ListTabelle->currentItem();
    // The current item counts only while it is selected. OK accepts even with nothing chosen, so
    // the caller gets an empty name and has to check it.
    return i && i->isSelected() ? i->text() : QString();
}

}  // namespace qg
