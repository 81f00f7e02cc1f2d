/*
 * Builds a dialog that edits one field of one editor row as free text. The column index is looked
 * up once from the field name. The memo is filled from the row's value: blob bytes, or the string
 * form, or nothing when the value is null or reading it throws. OkClick writes the text back
 * through EditorTabella::modificaValore.
 */
#include "ui/editor/TEditMemoForm.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/editor/EditorTabella.h"
#include "fb/Dataset.h"
#include "fb/Error.h"

namespace qg {

TEditMemoForm::TEditMemoForm(EditorTabella& editor, int riga, const QString& campo,
                             const QString& ditta, QWidget* parent)
    : QDialog(parent), editor_(&editor), riga_(riga) {
    setWindowTitle(QStringLiteral("Editazione libera del campo Memo") + u' ' + campo +
                   QStringLiteral(" Ditta: ") + ditta);
    colonna_ = editor.dataset().fieldIndex(campo.toStdString());
    auto* l = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    l->addWidget(Memo1, 1);
    // A read error is ignored, and the memo stays empty.
    try {
        const fb::Value v = editor.dataset().rowValue(riga, colonna_);
        if (const fb::Blob* b = v.blobIf()) Memo1->setPlainText(QString::fromStdString(b->bytes));
        else if (!v.isNull()) Memo1->setPlainText(QString::fromStdString(v.asString()));
    } catch (const fb::Error&) {
    }
    auto* r = new QHBoxLayout;
    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    r->addStretch();
    r->addWidget(ButtonOk);
    r->addWidget(ButtonCancel);
    l->addLayout(r);
    connect(ButtonOk, &QPushButton::clicked, this, &TEditMemoForm::OkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 480);
}

void TEditMemoForm::OkClick() {
    const QString t = Memo1->toPlainText();
    // An empty text is stored as a null value, not as an empty string. The dialog closes only when
    // modificaValore succeeds; otherwise it stays open with the text.
    if (editor_->modificaValore(riga_, colonna_, t.isEmpty() ? fb::Value() : fb::Value(t.toStdString())))
        accept();
}

}  // namespace qg
