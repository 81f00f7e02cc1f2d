/*
 * Asks which field to number and the starting number, and leaves judging both to EditorTabella.
 * The combo lists the editor's campiProgressivo, preselected on the grid's current column. OK
 * closes only when controllaProgressivo returns no message, and the caller then reads Campo and
 * Progressivo, both trimmed.
 */
#include "ui/editor/TGenProForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/editor/EditorTabella.h"
#include "ui/common/PulsantiDialogo.h"

namespace qg {

TGenProForm::TGenProForm(EditorTabella& editor, const QString& colonnaCorrente, QWidget* parent)
    : QDialog(parent), editor_(&editor) {
    setWindowTitle(QStringLiteral("Genera progressivo"));
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    ComboCampo = new QComboBox(this);
    ComboCampo->setEditable(true);
    ComboCampo->addItems(editor.campiProgressivo());
    // A current column outside the list gives index -1, and the editable box is then cleared
    // instead of showing leftover text.
    ComboCampo->setCurrentIndex(ComboCampo->findText(colonnaCorrente));
    if (ComboCampo->currentIndex() < 0) ComboCampo->setEditText(QString());
    EditProgressivo = new QLineEdit(QStringLiteral("1"), this);
    f->addRow(QStringLiteral("Campo:"), ComboCampo);
    f->addRow(QStringLiteral("Progressivo di partenza:"), EditProgressivo);
    l->addLayout(f);
    l->addLayout(RigaOkAnnulla(this, ButtonOk, ButtonAnnulla));
    connect(ButtonOk, &QPushButton::clicked, this, &TGenProForm::OkClick);
}

QString TGenProForm::Campo() const { return ComboCampo->currentText().trimmed(); }
QString TGenProForm::Progressivo() const { return EditProgressivo->text().trimmed(); }

void TGenProForm::OkClick() {
    // A non-empty message is shown and the dialog stays open for another try.
    const QString errore = editor_->controllaProgressivo(Campo(), Progressivo());
    if (!errore.isEmpty()) {
        editor_->prompter().warning(errore);
        return;
    }
    accept();
}

}  // namespace qg
