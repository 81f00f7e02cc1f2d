/*
 * Asks for the name of a COUNT or SUM column on one field of a query definition, and whether to
 * deselect fields, then hands both answers to TotaliColonna::Inserisci. Esegui is the entry point:
 * it checks the row, runs the dialog modally and reports whether the definition changed.
 */
#include "ui/query/TQRaggruppamentiForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qg {

TQRaggruppamentiForm::TQRaggruppamentiForm(Aggregato aggregato, const QString& campo,
                                           QWidget* parent)
    : QDialog(parent) {
    // Only Somma gives "SUM"; any other aggregate is titled "COUNT".
    setWindowTitle(aggregato == Aggregato::Somma ? QStringLiteral("SUM") : QStringLiteral("COUNT"));
    auto* l = new QFormLayout(this);
    auto* testo = new QLabel(kTestoRaggruppamenti, this);
    testo->setWordWrap(true);
    l->addRow(testo);
    EditCampo = new QLineEdit(campo, this);
    EditCampo->setReadOnly(true);
    l->addRow(kEtichettaCampoFuoco, EditCampo);
    // The column name starts from TotaliColonna's default for the aggregate and stays editable.
    EditNome = new QLineEdit(TotaliColonna::nomeIniziale(aggregato), this);
    l->addRow(kEtichettaNomeColonna, EditNome);
    CheckDeseleziona = new QCheckBox(kDeselezionaCampi, this);
    l->addRow(CheckDeseleziona);
    auto* bb = new QDialogButtonBox(this);
    bb->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    bb->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(bb, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addRow(bb);
    resize(420, 200);
}

bool TQRaggruppamentiForm::Esegui(Definizione& def, int riga, Aggregato aggregato,
                                  QWidget* parent) {
    // A row outside the definition, or a row that is not a field, returns false without showing
    // the dialog.
    if (riga < 0 || size_t(riga) >= def.size() || !def[size_t(riga)].eCampo()) return false;
    TQRaggruppamentiForm f(aggregato, def[size_t(riga)].Nome, parent);
    if (f.exec() != QDialog::Accepted) return false;
    // The return value comes from Inserisci, so an accepted dialog can still report no change.
    return TotaliColonna::Inserisci(def, riga, aggregato, f.EditNome->text(),
                                    f.CheckDeseleziona->isChecked());
}

}  // namespace qg
