/*
 * Shows one condition in a multi-line box and returns it, through ModificaDefinizione, in the form
 * the definition row holds.
 */
#include "ui/query/TEditCondForm.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/query/ModificaDefinizione.h"
#include "ui/common/PulsantiDialogo.h"

namespace qg {

TEditCondForm::TEditCondForm(QWidget* owner, const QString& condizione) : QDialog(owner) {
    setWindowTitle(QStringLiteral("EDITAZIONE CONDIZIONE QUERY"));
    resize(600, 300);
    auto* l = new QVBoxLayout(this);
    MemoCondizione = new QPlainTextEdit(condizione, this);
    l->addWidget(MemoCondizione);
    connect(MemoCondizione, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = MemoCondizione->toPlainText();
        // Replacing the text raises textChanged again, but that second pass finds exactly 1024
        // characters and stops.
        if (t.size() > 1024) MemoCondizione->setPlainText(t.left(1024));
    });
    l->addLayout(RigaOkAnnulla(this, ButtonOK, ButtonAnnulla));
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
}

QString TEditCondForm::Condizione() const {
    return ModificaDefinizione::condizioneDaEditor(MemoCondizione->toPlainText());
}

}  // namespace qg
