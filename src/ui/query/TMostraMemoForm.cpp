/*
 * Shows one field's long text in a modal dialog where it cannot be edited; the only button accepts
 * and closes it.
 */
#include "ui/query/TMostraMemoForm.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qg {

TMostraMemoForm::TMostraMemoForm(const QString& campo, const QString& testo, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Campo ") + campo);
    resize(800, 600);
    auto* l = new QVBoxLayout(this);
    memo_ = new QPlainTextEdit(this);
    // Read-only, so the text can be selected but not changed.
    memo_->setReadOnly(true);
    memo_->setPlainText(testo);
    l->addWidget(memo_);
    auto* chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::accept);
    l->addWidget(chiudi, 0, Qt::AlignRight);
}

}  // namespace qg
