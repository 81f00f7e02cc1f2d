/*
 * Shows the given SQL, unwrapped, in an editable memo. accept copies the memo's current text, user
 * edits included, to the system clipboard, then closes the dialog as Accepted.
 */
#include "ui/query/TIBFQuerForm.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qg {

TIBFQuerForm::TIBFQuerForm(const QString& sql, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Form di appoggio per funzioni query"));
    auto* l = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    Memo->setPlainText(sql);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    l->addWidget(Memo);
    auto* riga = new QHBoxLayout;
    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonOk->setDefault(true);
    riga->addStretch();
    riga->addWidget(ButtonOk);
    l->addLayout(riga);
    connect(ButtonOk, &QPushButton::clicked, this, &TIBFQuerForm::accept);
    resize(640, 420);
}

void TIBFQuerForm::accept() {
    Memo->selectAll();
    QApplication::clipboard()->setText(Memo->toPlainText());
    QDialog::accept();
}

}  // namespace qg
