/*
 * Shows, adds and removes the chains that start from one instruction (istruzione_), working
 * directly on the ArchivioManutenzioni. After every change Carica reads the list again from the
 * archive instead of editing the widget. Each item's text is the number of a chained instruction,
 * and EliminaClick reads that number back.
 */
#include "ui/maintenance/TConcForm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/maintenance/ArchivioManutenzioni.h"
#include "fb/Error.h"

namespace qg {

TConcForm::TConcForm(ArchivioManutenzioni& archivio, int istruzione, const QString& ditta,
                     Prompter& prompter, QWidget* parent)
    : QDialog(parent), archivio_(archivio), istruzione_(istruzione), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Concatenazioni manutenzione ") + QString::number(istruzione) +
                   QStringLiteral(" - Ditta: ") + ditta);
    auto* layout = new QVBoxLayout(this);
    Lista = new QListWidget(this);
    layout->addWidget(Lista);
    auto* bottoni = new QHBoxLayout;
    ButtonNuovo = new QPushButton(QStringLiteral("Nuovo"), this);
    ButtonElimina = new QPushButton(QStringLiteral("Elimina"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {ButtonNuovo, ButtonElimina, ButtonChiudi}) {
        b->setAutoDefault(false);
        bottoni->addWidget(b);
    }
    layout->addLayout(bottoni);
    connect(ButtonNuovo, &QPushButton::clicked, this, &TConcForm::NuovoClick);
    connect(ButtonElimina, &QPushButton::clicked, this, &TConcForm::EliminaClick);
    // Chiudi only accepts: each change has already been written when it was made.
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    Carica();
}

void TConcForm::Carica() {
    Lista->clear();
    for (int n : archivio_.concatenateA(istruzione_)) Lista->addItem(QString::number(n));
    // Elimina is usable only while the list has at least one item.
    ButtonElimina->setEnabled(Lista->count() > 0);
}

void TConcForm::NuovoClick() {
    QString valore;
    if (!prompter_.inputText(QStringLiteral("Nuova concatenazione"),
                             QStringLiteral("Impostare un'istruzione:"), valore))
        return;
    // Trimmed, then cut to 10 characters: " 12345678901 " becomes "1234567890".
    valore = valore.trimmed().left(10);
    if (valore.isEmpty()) {
        prompter_.warning(QStringLiteral("Valore non valido"));
        return;
    }
    bool numero = false;
    // Fails on non-digits and on values beyond int range; "9999999999" fits in 10 characters but
    // is over 2147483647.
    const int n = valore.toInt(&numero);
    if (!numero) {
        prompter_.warning(QStringLiteral("Si prega di inserire un valore numerico"));
        return;
    }
    // Only an instruction the archive knows can be chained.
    if (!archivio_.esiste(n)) {
        prompter_.warning(QStringLiteral("L'istruzione che si vuole concatenare non esiste"));
        return;
    }
    // A target that is already chained is ignored with no message.
    if (archivio_.concatenateA(istruzione_).contains(n)) return;
    try {
        archivio_.aggiungiConcatenamento({istruzione_, n});
    } catch (const fb::Error& e) {
        // The server's text is shown, and the list is still read again below.
        prompter_.error(QString::fromStdString(e.text()));
    }
    Carica();
}

void TConcForm::EliminaClick() {
    QListWidgetItem* it = Lista->currentItem();
    if (!it) return;
    if (prompter_.question(QStringLiteral("Confermare la cancellazione del record?"), Prompter::YesNo) !=
        Prompter::Answer::Yes)
        return;
    // The chained number is read back from the item's text.
    archivio_.eliminaConcatenamento({istruzione_, it->text().toInt()});
    Carica();
}

}  // namespace qg
