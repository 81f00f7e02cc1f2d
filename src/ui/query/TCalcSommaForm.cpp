/*
 * Asks for a field and a title and writes a sum over them into the definition through
 * SommaRaggruppamento. Esegui runs the dialog modally, and the definition is touched only after OK
 * has passed the check in accept.
 */
#include "ui/query/TCalcSommaForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/query/SommaRaggruppamento.h"

namespace qg {

TCalcSommaForm::TCalcSommaForm(const QStringList& campi, QWidget* parent) : QDialog(parent) {
    setWindowTitle(kCaptionSommaRaggruppamento);
    auto* l = new QFormLayout(this);
    ComboCampo = new QComboBox(this);
    ComboCampo->addItems(campi);
    // No field is preselected, so the person must choose one before accept lets OK through.
    ComboCampo->setCurrentIndex(-1);
    l->addRow(kEtichettaCampoDaSommare, ComboCampo);
    EditTitolo = new QLineEdit(kTitoloSommaIniziale, this);
    l->addRow(kEtichettaTitoloSomma, EditTitolo);
    l->addRow(new QLabel(kNotaSommaRaggruppamento.join(u'\n'), this));
    auto* bottoni = new QHBoxLayout;
    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    auto* annulla = new QPushButton(QStringLiteral("Cancel"), this);
    bottoni->addStretch();
    bottoni->addWidget(ButtonOk);
    bottoni->addWidget(annulla);
    l->addRow(bottoni);
    connect(ButtonOk, &QPushButton::clicked, this, &TCalcSommaForm::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TCalcSommaForm::accept() {
    // A refused field or title keeps the dialog open.
    if (!SommaRaggruppamento::puoConfermare(ComboCampo->currentText(), EditTitolo->text())) return;
    QDialog::accept();
}

bool TCalcSommaForm::Esegui(Definizione& def, const QStringList& campi, QWidget* parent) {
    TCalcSommaForm f(campi, parent);
    if (f.exec() != QDialog::Accepted) return false;
    // The dialog still exists here, so its widgets can be read after exec returns; Inserisci's
    // result says whether def changed.
    return SommaRaggruppamento::Inserisci(def, f.ComboCampo->currentText(), f.EditTitolo->text());
}

}  // namespace qg
