/*
 * Reads a generator's current value and writes a new one, with every database read and write going
 * through the ValoreGeneratore it owns, built on the session's IBDatabase1. Choosing a generator
 * shows its current value. Choosing a table fills its fields, and Ricava copies a value proposed
 * from that table and field into the new-value box. Setta valore sends the typed text for the
 * chosen generator and shows the value it returns. aggiornaStato ties both buttons to the current
 * selections.
 */
#include "ui/maintenance/TSettaValoreGenForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/maintenance/ValoreGeneratore.h"
#include "core/session/TTabForm.h"

namespace qg {

TSettaValoreGenForm::TSettaValoreGenForm(TTabForm& sessione, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      valore_(std::make_unique<ValoreGeneratore>(sessione.IBDatabase1(), prompter)) {
    setWindowTitle(QStringLiteral("Setta valore generatore"));
    auto* layout = new QVBoxLayout(this);
    auto* campi = new QGridLayout;
    ComboGeneratore = new QComboBox(this);
    EditValoreCorrente = new QLineEdit(this);
    EditValoreCorrente->setReadOnly(true);
    EditNuovoValore = new QLineEdit(this);
    campi->addWidget(new QLabel(QStringLiteral("Nome Generatore"), this), 0, 0);
    campi->addWidget(ComboGeneratore, 0, 1);
    campi->addWidget(new QLabel(QStringLiteral("Valore corrente"), this), 1, 0);
    campi->addWidget(EditValoreCorrente, 1, 1);
    campi->addWidget(new QLabel(QStringLiteral("Nuovo valore"), this), 2, 0);
    campi->addWidget(EditNuovoValore, 2, 1);
    layout->addLayout(campi);

    auto* proponi = new QGroupBox(QStringLiteral("Proponi da"), this);
    auto* p = new QGridLayout(proponi);
    ComboTabella = new QComboBox(proponi);
    ComboCampo = new QComboBox(proponi);
    ButtonRicava = new QPushButton(QStringLiteral("&Ricava"), proponi);
    p->addWidget(new QLabel(QStringLiteral("Nome Tabella"), proponi), 0, 0);
    p->addWidget(ComboTabella, 0, 1);
    p->addWidget(new QLabel(QStringLiteral("Nome Campo"), proponi), 1, 0);
    p->addWidget(ComboCampo, 1, 1);
    p->addWidget(ButtonRicava, 1, 2);
    layout->addWidget(proponi);

    auto* bottoni = new QHBoxLayout;
    ButtonSetta = new QPushButton(QStringLiteral("&Setta valore"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    bottoni->addStretch();
    // With auto-default off, pressing Enter in a line edit clicks none of these buttons, so a
    // value is only derived or written on an explicit click.
    for (QPushButton* b : {ButtonRicava, ButtonSetta, ButtonChiudi}) b->setAutoDefault(false);
    bottoni->addWidget(ButtonSetta);
    bottoni->addWidget(ButtonChiudi);
    layout->addLayout(bottoni);
    setMinimumWidth(420);

    // When carica() fails, both lists stay empty and the dialog still opens with both buttons
    // disabled.
    if (valore_->carica()) {
        ComboGeneratore->addItems(valore_->generatori());
        ComboTabella->addItems(valore_->tabelle());
    }
    // Selections are cleared before the signals are connected, so filling the lists calls no
    // handler and nothing is read until the user picks.
    ComboGeneratore->setCurrentIndex(-1);
    ComboTabella->setCurrentIndex(-1);
    connect(ComboGeneratore, &QComboBox::currentIndexChanged, this,
            &TSettaValoreGenForm::GeneratoreCambiato);
    connect(ComboTabella, &QComboBox::currentIndexChanged, this,
            &TSettaValoreGenForm::TabellaCambiata);
    connect(ComboCampo, &QComboBox::currentIndexChanged, this, &TSettaValoreGenForm::aggiornaStato);
    connect(ButtonRicava, &QPushButton::clicked, this, &TSettaValoreGenForm::RicavaClick);
    connect(ButtonSetta, &QPushButton::clicked, this, &TSettaValoreGenForm::SettaClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    aggiornaStato();
}

TSettaValoreGenForm::~TSettaValoreGenForm() = default;

void TSettaValoreGenForm::aggiornaStato() {
    // Setta needs a generator and Ricava a field, so Ricava becomes usable only after a table with
    // at least one field is chosen.
    ButtonSetta->setEnabled(ComboGeneratore->currentIndex() >= 0);
    ButtonRicava->setEnabled(ComboCampo->currentIndex() >= 0);
}

void TSettaValoreGenForm::GeneratoreCambiato() {
    EditValoreCorrente->clear();
    if (ComboGeneratore->currentIndex() >= 0)
        if (const auto v = valore_->valoreCorrente(ComboGeneratore->currentText()))
            EditValoreCorrente->setText(QString::number(*v));
    aggiornaStato();
}

void TSettaValoreGenForm::TabellaCambiata() {
    ComboCampo->clear();
    ComboCampo->addItems(valore_->campi(ComboTabella->currentText()));
    // The first field is preselected, so Ricava is usable right after a table with fields is
    // picked; a table with no fields leaves -1 and Ricava disabled.
    ComboCampo->setCurrentIndex(ComboCampo->count() > 0 ? 0 : -1);
    aggiornaStato();
}

void TSettaValoreGenForm::RicavaClick() {
    // The proposal only fills the new-value box; nothing is written until Setta valore is clicked.
    if (const auto v = valore_->ricava(ComboTabella->currentText(), ComboCampo->currentText()))
        EditNuovoValore->setText(*v);
}

void TSettaValoreGenForm::SettaClick() {
    if (ComboGeneratore->currentIndex() < 0) return;
    // The current-value box shows what setta returns, not the typed text; on an empty result it
    // keeps its old content.
    if (const auto v = valore_->setta(ComboGeneratore->currentText(), EditNuovoValore->text()))
        EditValoreCorrente->setText(QString::number(*v));
}

}  // namespace qg
