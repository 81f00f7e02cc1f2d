/*
 * Builds a computed column from typed text and from field names picked from a list, beside a fixed
 * reference panel of operators, functions and notes. conferma checks the formula, turns a bare
 * CAST into a cast of the selected field after asking for its type, and stores the text that
 * ModificaDefinizione builds from the formula and the response name. The caller reads Condizione
 * after the dialog is accepted; otherwise it stays empty.
 */
#include "ui/query/TFormuleForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/query/ModificaDefinizione.h"
#include "ui/common/PulsantiDialogo.h"

namespace qg {

namespace {

// Laid out column by column, twelve rows high: entry n goes to row n % 12 and column n / 12, so
// these 24 entries fill two columns.
const char* const kRiferimenti[] = {
    "Operatori", "fra numeri:", "x+y", "x-y", "x/y", "x*y", "fra date:", "x+n", "x-n",
    "fra stringhe:", "x||y", "UPPER()", "Funzioni:", "SUM", "COUNT", "MIN", "MAX", "AVG",
    "SOMMAPROG", "COALESCE", "CAST", "Funzioni procedurali:*", "SOMMAPROG", "INTEROVKS"};

// One label per line, placed under the grid.
const char* const kNote[] = {
    "* Le funzioni procedurali non sono implementate avvalendosi del solo motore",
    "SQL. Presentano pertanto dei limiti:",
    "- Non sono abbinabili ad altre funzioni in una espressione;",
    "- Il campo a cui si applica la funzione procedurale deve risultare",
    "selezionato;",
    "- In generale si consiglia di usare una funzione procedurale da sola ",
    "nell'ambito di una query e usare altre funzioni nelle query successive.",
    "Parametri SOMMAPROG: (CampoDaSommare,CampoOrdinamento1,..CampoOrdinamentoN)",
    "** COALESCE viene principalmente usato per convertire i campi null in un valore",
    "Es. COALESCE(NomeCampo, costante)",
    "Più in generale COALESCE restituisce il primo valore non null in una serie di parametri",
    "Es. COALESCE(NomeCampo1, NomeCampo2, NomeCampo3, ...)",
    "impostare campo da convertire solo su combo"};

}  // namespace

TFormuleForm::TFormuleForm(QWidget* owner, const QStringList& campi, const QString& corrente,
                           Prompter& prompter)
    : QDialog(owner), prompter_(&prompter) {
    setWindowTitle(QStringLiteral("Inserisci Formule"));
    auto* l = new QHBoxLayout(this);
    auto* sinistra = new QVBoxLayout;
    l->addLayout(sinistra, 1);
    ListCampi = new QListWidget(this);
    ListCampi->addItems(campi);
    // The starting field is selected only if it is in the list; without a selected field a bare
    // CAST is refused.
    const int i = int(campi.indexOf(corrente));
    if (i >= 0) ListCampi->setCurrentRow(i);
    sinistra->addWidget(ListCampi);
    ButtonAggiungiCampo = new QPushButton(QStringLiteral("Aggiungi campo alla formula"), this);
    sinistra->addWidget(ButtonAggiungiCampo);
    EditFormula = new QLineEdit(this);
    sinistra->addWidget(EditFormula);
    sinistra->addWidget(new QLabel(QStringLiteral("Nome campo di risposta:"), this));
    EditNome = new QLineEdit(this);
    sinistra->addWidget(EditNome);
    sinistra->addLayout(RigaOkAnnulla(this, ButtonOK, ButtonAnnulla));

    auto* pannello = new QVBoxLayout;
    l->addLayout(pannello);
    auto* griglia = new QGridLayout;
    int n = 0;
    for (const char* t : kRiferimenti) {
        griglia->addWidget(new QLabel(QString::fromUtf8(t), this), n % 12, n / 12);
        ++n;
    }
    pannello->addLayout(griglia);
    for (const char* t : kNote) pannello->addWidget(new QLabel(QString::fromUtf8(t), this));
    pannello->addStretch();

    connect(ButtonAggiungiCampo, &QPushButton::clicked, this, [this] {
        // The field name is appended to the end of the formula, not at the cursor, and with no
        // separator.
        if (auto* c = ListCampi->currentItem()) EditFormula->setText(EditFormula->text() + c->text());
    });
    connect(ButtonOK, &QPushButton::clicked, this, &TFormuleForm::conferma);
}

QString TFormuleForm::scegliTipoCast() {
    // Each pass builds a fresh chooser; OK with no type warns and opens it again, and only Cancel
    // or a chosen type ends the loop.
    for (;;) {
        QDialog d(this);
        d.setObjectName(QStringLiteral("SceltaTipoCast"));
        d.setWindowTitle(kTitoloTipoCast);
        auto* l = new QVBoxLayout(&d);
        l->addWidget(new QLabel(kTestoTipoCast, &d));
        auto* combo = new QComboBox(&d);
        combo->addItems(ModificaDefinizione::tipiCast());
        // No type is preselected, so OK alone gives an empty choice.
        combo->setCurrentIndex(-1);
        l->addWidget(combo);
        auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        l->addWidget(bb);
        if (d.exec() != QDialog::Accepted) return {};
        if (!combo->currentText().isEmpty()) return combo->currentText();
        prompter_->warning(kTipoDatoObbligatorio);
    }
}

void TFormuleForm::conferma() {
    QString formula = EditFormula->text().trimmed();
    // The formula is trimmed first, so one made only of blanks counts as not set.
    if (formula.isEmpty()) {
        prompter_->warning(kFormulaNonImpostata);
        return;
    }
    // A bare CAST needs a selected field and a chosen type; a missing field or a cancelled chooser
    // keeps the dialog open and condizione_ unchanged.
    if (ModificaDefinizione::eSoloCast(formula)) {
        auto* campo = ListCampi->currentItem();
        if (!campo) {
            prompter_->warning(kCastSenzaCampo);
            return;
        }
        const QString tipo = scegliTipoCast();
        if (tipo.isEmpty()) return;
        formula = ModificaDefinizione::formulaCast(campo->text(), tipo);
    }
    // The response name is passed exactly as typed.
    condizione_ = ModificaDefinizione::condizioneFormula(formula, EditNome->text());
    accept();
}

}  // namespace qg
