/*
 * Builds "Import Tabelle". The user picks a source and a destination table, whose fields fill
 * three grids (the destination twice) where a double click marks one row. Associa appends a field
 * triple taken from the current rows, and Importa runs ImportazioneTabelle on the two tables with
 * those associations. Sets of associations are saved to and loaded from a history through
 * StoricoAssociazioni. While an import runs, progress_ points at its ProgressFinestra, the other
 * commands are disabled and closing is refused.
 */
#include "ui/impexp/TImpTabForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/impexp/ImportazioneTabelle.h"
#include "core/session/TTabForm.h"
#include "core/session/TableList.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "ui/impexp/ControlliImportazione.h"
#include "ui/impexp/ProgressFinestra.h"
#include "ui/impexp/TStoAssImpForm.h"

namespace qg {

namespace {

// Grid columns: 0 is the 1-based number, 1 is the field name, 2 is the mark "1" set by Segna.
constexpr int kColonnaCampo = 1;
constexpr int kColonnaSegno = 2;

}  // namespace

TImpTabForm::TImpTabForm(QWidget* owner, TTabForm& sessione, Prompter& prompter)
    : QDialog(owner), sessione_(&sessione), prompter_(&prompter) {
    setObjectName(QStringLiteral("ImpTabForm"));
    setWindowTitle(QStringLiteral("Import Tabelle - Ditta: ") + sessione.NomeProgetto);
    ButtonOrigine = new QPushButton(QStringLiteral("Tabella Origine"), this);
    LabelOrigine = new QLabel(this);
    ButtonDestinazione = new QPushButton(QStringLiteral("Tabella Destinazione"), this);
    LabelDestinazione = new QLabel(this);
    const QStringList campi{QStringLiteral("N"), QStringLiteral("CAMPO"), QStringLiteral("M")};
    GridOrigine = ControlliImportazione::griglia(this, campi);
    GridDestinazione = ControlliImportazione::griglia(this, campi);
    GridDestinazione2 = ControlliImportazione::griglia(this, campi);
    CheckBoxDestinazione2 =
        new QCheckBox(QStringLiteral("Includi Nell'Associazione Destinazione 2"), this);
    GridAssociazioni = ControlliImportazione::griglia(this, {QStringLiteral("N"), QStringLiteral("CAMPOORIGINE"),
                                      QStringLiteral("CAMPODESTINAZIONE"),
                                      QStringLiteral("CAMPODESTINAZIONE2")});
    ButtonAssocia = new QPushButton(QStringLiteral("Associa"), this);
    ButtonClear = new QPushButton(QStringLiteral("Clear"), this);
    ButtonImporta = new QPushButton(QStringLiteral("Importa"), this);
    ButtonInterrompi = new QPushButton(QStringLiteral("Interrompi"), this);
    // Enabled only while an import runs; see inCorso.
    ButtonInterrompi->setEnabled(false);
    ButtonSalva = new QPushButton(QStringLiteral("Salva in Sto."), this);
    ButtonConsulta = new QPushButton(QStringLiteral("Consulta Sto."), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);

    auto* liste = new QGridLayout;
    liste->addWidget(ButtonOrigine, 0, 0);
    liste->addWidget(ButtonDestinazione, 0, 1);
    liste->addWidget(LabelOrigine, 1, 0);
    liste->addWidget(LabelDestinazione, 1, 1);
    liste->addWidget(CheckBoxDestinazione2, 1, 2);
    liste->addWidget(GridOrigine, 2, 0);
    liste->addWidget(GridDestinazione, 2, 1);
    liste->addWidget(GridDestinazione2, 2, 2);
    auto* comandi = new QHBoxLayout;
    for (QPushButton* b : {ButtonAssocia, ButtonClear, ButtonImporta, ButtonInterrompi,
                           ButtonSalva, ButtonConsulta}) {
        b->setAutoDefault(false);
        comandi->addWidget(b);
    }
    comandi->addStretch();
    comandi->addWidget(ButtonChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(liste, 2);
    layout->addWidget(GridAssociazioni, 1);
    layout->addLayout(comandi);
    resize(900, 620);

    connect(ButtonOrigine, &QPushButton::clicked, this, &TImpTabForm::ScegliOrigine);
    connect(ButtonDestinazione, &QPushButton::clicked, this, &TImpTabForm::ScegliDestinazione);
    for (QTableWidget* g : {GridOrigine, GridDestinazione, GridDestinazione2})
        connect(g, &QTableWidget::cellDoubleClicked, this, [this, g](int r, int) { Segna(g, r); });
    connect(ButtonAssocia, &QPushButton::clicked, this, &TImpTabForm::Associa);
    connect(ButtonClear, &QPushButton::clicked, this, &TImpTabForm::Clear);
    connect(ButtonImporta, &QPushButton::clicked, this, &TImpTabForm::Importa);
    connect(ButtonInterrompi, &QPushButton::clicked, this, &TImpTabForm::Interrompi);
    connect(ButtonSalva, &QPushButton::clicked, this, &TImpTabForm::SalvaInStorico);
    connect(ButtonConsulta, &QPushButton::clicked, this, &TImpTabForm::ConsultaStorico);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);

    try {
        fb::Database& db = sessione.IBDatabase1();
        // The history tables are created only when a connection exists or can be made. A database
        // error is shown and the window still opens.
        if (db.connected() || sessione.ConnettiDatabase()) StoricoAssociazioni::creaTabelle(db, prompter);
    } catch (const fb::Error& e) {
        prompter.error(QString::fromStdString(e.text()));
    }
}

TImpTabForm::~TImpTabForm() = default;

void TImpTabForm::done(int r) {
    // While an import runs, every accept or reject that reaches done is ignored. The import must
    // end or be stopped first.
    if (progress_) return;  // "Interrompi" first
    QDialog::done(r);
}

void TImpTabForm::riempiLista(QTableWidget* lista, const QStringList& campi) {
    // Dropping to 0 rows discards the old items before the new count is set.
    lista->setRowCount(0);
    lista->setRowCount(int(campi.size()));
    for (int i = 0; i < campi.size(); ++i) {
        // The N column is 1-based, e.g. the third field gets "3".
        lista->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
        lista->setItem(i, kColonnaCampo, new QTableWidgetItem(campi[i]));
        lista->setItem(i, kColonnaSegno, new QTableWidgetItem(QString()));
    }
    // The first field is made current, so Associa has a value without any click.
    if (!campi.isEmpty()) lista->setCurrentCell(0, kColonnaCampo);
}

bool TImpTabForm::apri(const QString& tabella, bool origine) {
    QStringList campi;
    try {
        // On a database error the tables, grids and associations stay as they were, and false is
        // returned.
        campi = ImportazioneTabelle::campi(sessione_->IBDatabase1(), tabella);
    } catch (const fb::Error&) {
        prompter_->info(QStringLiteral("Il file aperto non corrisponde ad una tabella"));
        return false;
    }
    // Associations name fields of the previous tables, so they are dropped and the numbering
    // restarts at 1.
    Clear();
    if (origine) {
        origine_ = tabella;
        LabelOrigine->setText(tabella);
        riempiLista(GridOrigine, campi);
    } else {
        destinazione_ = tabella;
        LabelDestinazione->setText(tabella);
        riempiLista(GridDestinazione, campi);
        // Both destination grids list the same table's fields, so a second destination field comes
        // from the same table.
        riempiLista(GridDestinazione2, campi);
    }
    return true;
}

bool TImpTabForm::ApriOrigine(const QString& tabella) { return apri(tabella, true); }
bool TImpTabForm::ApriDestinazione(const QString& tabella) { return apri(tabella, false); }

void TImpTabForm::ScegliOrigine() {
    QString scelta;
    // The table list is read again on each choice. A table is opened only when the choice is
    // confirmed.
    if (prompter_->chooseTable(QStringLiteral("Tabella Origine"),
                               LeggiTabelleUtente(sessione_->IBDatabase1()), scelta))
        ApriOrigine(scelta);
}

void TImpTabForm::ScegliDestinazione() {
    QString scelta;
    if (prompter_->chooseTable(QStringLiteral("Tabella Destinazione"),
                               LeggiTabelleUtente(sessione_->IBDatabase1()), scelta))
        ApriDestinazione(scelta);
}

void TImpTabForm::Segna(QTableWidget* lista, int riga) {
    // Exactly one row per grid is marked: double-clicking row 2 of 5 puts "1" and the highlight on
    // row 2 and clears rows 0, 1, 3 and 4.
    const QBrush selezione = palette().brush(QPalette::Highlight);
    for (int r = 0; r < lista->rowCount(); ++r) {
        const bool segnata = r == riga;
        lista->item(r, kColonnaSegno)->setText(segnata ? QStringLiteral("1") : QString());
        for (int c = 0; c < lista->columnCount(); ++c)
            lista->item(r, c)->setBackground(segnata ? selezione : QBrush());
    }
    // The marked row becomes current, which is the row corrente and Associa read.
    lista->setCurrentCell(riga, kColonnaCampo);
}

QString TImpTabForm::corrente(QTableWidget* lista) {
    const int r = lista->currentRow();
    // Empty when there is no current row or it has no field item.
    return r >= 0 && lista->item(r, kColonnaCampo) ? lista->item(r, kColonnaCampo)->text() : QString();
}

void TImpTabForm::Associa() {
    // Only the two table names are checked. A grid without fields gives empty field names.
    if (origine_.isEmpty() || destinazione_.isEmpty()) {
        prompter_->info(QStringLiteral("Non sono state selezionate le 2 tabelle"));
        return;
    }
    // contatore_++ numbers the associations in order: the first after Clear gets 1, the next 2.
    // The second destination is filled only when its check box is ticked.
    associazioni_.push_back({contatore_++, corrente(GridOrigine), corrente(GridDestinazione),
                             CheckBoxDestinazione2->isChecked() ? corrente(GridDestinazione2)
                                                                : QString()});
    mostraAssociazioni();
}

void TImpTabForm::Clear() {
    associazioni_.clear();
    contatore_ = 1;
    mostraAssociazioni();
}

void TImpTabForm::mostraAssociazioni() {
    // The grid is rebuilt from associazioni_ each time, so it always matches the list.
    GridAssociazioni->setRowCount(0);
    GridAssociazioni->setRowCount(int(associazioni_.size()));
    for (int i = 0; i < int(associazioni_.size()); ++i) {
        const AssociazioneCampi& a = associazioni_[size_t(i)];
        const QStringList v{QString::number(a.n), a.campoOrigine, a.campoDestinazione,
                            a.campoDestinazione2};
        for (int c = 0; c < v.size(); ++c) GridAssociazioni->setItem(i, c, new QTableWidgetItem(v[c]));
    }
}

void TImpTabForm::inCorso(bool si) {
    // Every command except Interrompi is disabled for the length of the run.
    for (QPushButton* b : {ButtonOrigine, ButtonDestinazione, ButtonAssocia, ButtonClear,
                           ButtonImporta, ButtonSalva, ButtonConsulta, ButtonChiudi})
        b->setEnabled(!si);
    ButtonInterrompi->setEnabled(si);
}

void TImpTabForm::Importa() {
    // A second run is not started while one is in progress.
    if (progress_) return;
    ProgressFinestra progress(this);
    // progress_ points at this stack object only while esegui runs. It is reset right after, so
    // done and Interrompi see the import as finished.
    progress_ = &progress;
    inCorso(true);
    ImportazioneTabelle importazione(sessione_->IBDatabase1(), *prompter_, progress,
                                     [](const QString&) {});
    importazione.esegui(origine_, destinazione_, associazioni_);
    progress_ = nullptr;
    inCorso(false);
}

void TImpTabForm::Interrompi() {
    // fermare makes ProgressFinestra::stopRequested answer true. Without a running import, the
    // click has no effect.
    if (progress_) progress_->fermare = true;
}

void TImpTabForm::SalvaInStorico() {
    StoricoAssociazioni::salva(sessione_->IBDatabase1(), *prompter_, origine_, destinazione_,
                               associazioni_);
}

void TImpTabForm::ConsultaStorico() {
    fb::Database& db = sessione_->IBDatabase1();
    TStoAssImpForm storico(this, db, *prompter_);
    if (storico.exec() != QDialog::Accepted) return;
    // The question is asked only when associations already exist, and any answer but Yes keeps
    // them.
    if (!associazioni_.empty() &&
        prompter_->question(QStringLiteral("Il set di associazioni scelto sovrascriverà le "
                                           "associazioni manuali appena composte: continuare?"),
                            Prompter::YesNo) != Prompter::Answer::Yes)
        return;
    std::optional<SetAssociazioni> set;
    try {
        // On a database error the message is shown and nothing is changed.
        set = StoricoAssociazioni::leggi(db, storico.Codice());
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.text()));
        return;
    }
    // Opening a table clears the associations, so the saved set is assigned only after both tables
    // open. If the destination fails, the origin has already been replaced.
    if (!set || !ApriOrigine(set->tabellaOrigine) || !ApriDestinazione(set->tabellaDestinazione))
        return;
    associazioni_ = set->associazioni;
    // Numbering continues after the highest saved number: a set numbered 1, 2 and 5 leaves
    // contatore_ at 6.
    for (const AssociazioneCampi& a : associazioni_) contatore_ = std::max(contatore_, a.n + 1);
    mostraAssociazioni();
}

void ApriImportTabelle(ContestoStrumento& contesto) {
    // A missing connection is made first. If connecting fails, no window opens.
    ControlliImportazione::apri<TImpTabForm>(contesto);
}

}  // namespace qg
