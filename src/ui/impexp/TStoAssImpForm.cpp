/*
 * Shows the stored association sets in the upper grid and the field associations of the selected
 * set in the lower grid. Moving the upper grid's current row reloads the lower grid through
 * mostraRighe. carica rereads the whole list and tries to keep the row position. Ritorna stores
 * the chosen set's code in codice_ and accepts. Elimina asks for confirmation, deletes through
 * StoricoAssociazioni and reloads. Database errors are shown through the prompter and leave the
 * affected list empty.
 */
#include "ui/impexp/TStoAssImpForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "fb/Error.h"
#include "ui/impexp/ControlliImportazione.h"

namespace qg {

namespace {

// Writes one new item per value, from column 0 onward, and the grid takes ownership of each item.
void riempi(QTableWidget* g, int riga, const QStringList& valori) {
    for (int c = 0; c < valori.size(); ++c) g->setItem(riga, c, new QTableWidgetItem(valori[c]));
}

}  // namespace

TStoAssImpForm::TStoAssImpForm(QWidget* owner, fb::Database& db, Prompter& prompter)
    : QDialog(owner), db_(&db), prompter_(&prompter) {
    setObjectName(QStringLiteral("StoAssImpForm"));
    setWindowTitle(QStringLiteral("Storico associazioni import"));
    GridTestate = ControlliImportazione::griglia(this, {QStringLiteral("Codice"), QStringLiteral("Titolo"),
                                 QStringLiteral("Tabella Origine"), QStringLiteral("Tabella Destinazione")});
    GridRighe = ControlliImportazione::griglia(this, {QStringLiteral("N"), QStringLiteral("Campo Origine"),
                               QStringLiteral("Campo Destinazione"),
                               QStringLiteral("Campo Destinazione 2")});
    ButtonRitorna = new QPushButton(QStringLiteral("&Ritorna"), this);
    ButtonElimina = new QPushButton(QStringLiteral("&Elimina"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonRitorna);
    bottoni->addWidget(ButtonElimina);
    bottoni->addWidget(ButtonChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GridTestate, 1);
    layout->addWidget(GridRighe, 1);
    layout->addLayout(bottoni);
    resize(720, 520);
    connect(GridTestate, &QTableWidget::currentCellChanged, this, [this] { mostraRighe(); });
    connect(ButtonRitorna, &QPushButton::clicked, this, &TStoAssImpForm::Ritorna);
    connect(ButtonElimina, &QPushButton::clicked, this, &TStoAssImpForm::Elimina);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // The first load positions on row 0 when any set exists.
    carica(0);
}

void TStoAssImpForm::carica(int riga) {
    try {
        set_ = StoricoAssociazioni::elenco(*db_);
    } catch (const fb::Error& e) {
        // On a failed read the list is emptied, so the grid shows nothing instead of sets that may
        // be stale.
        set_.clear();
        prompter_->error(QString::fromStdString(e.text()));
    }
    // Setting the count to zero first discards every old item before the grid is sized to the new
    // list.
    GridTestate->setRowCount(0);
    GridTestate->setRowCount(int(set_.size()));
    for (int i = 0; i < int(set_.size()); ++i) {
        const SetAssociazioni& s = set_[size_t(i)];
        riempi(GridTestate, i,
               {QString::number(s.codice), s.titolo, s.tabellaOrigine, s.tabellaDestinazione});
    }
    // The requested row is clamped to the last row. For example, after the third of three sets
    // (row 2) is deleted, carica(2) finds two sets and selects row 1. mostraRighe still runs
    // below, which covers the empty list, where no row becomes current.
    if (!set_.empty()) GridTestate->setCurrentCell(std::min(riga, int(set_.size()) - 1), 0);
    mostraRighe();
}

void TStoAssImpForm::mostraRighe() {
    righe_.clear();
    // currentRow is -1 when the grid has no current row, and the range check then leaves righe_
    // empty.
    const int r = GridTestate->currentRow();
    if (r >= 0 && r < int(set_.size())) {
        try {
            // When the set is not found, righe_ stays empty and the lower grid is cleared.
            if (const auto s = StoricoAssociazioni::leggi(*db_, set_[size_t(r)].codice))
                righe_ = s->associazioni;
        } catch (const fb::Error& e) {
            prompter_->error(QString::fromStdString(e.text()));
        }
    }
    GridRighe->setRowCount(0);
    GridRighe->setRowCount(int(righe_.size()));
    for (int i = 0; i < int(righe_.size()); ++i) {
        const AssociazioneCampi& a = righe_[size_t(i)];
        riempi(GridRighe, i,
               {QString::number(a.n), a.campoOrigine, a.campoDestinazione, a.campoDestinazione2});
    }
}

void TStoAssImpForm::Ritorna() {
    const int r = GridTestate->currentRow();
    if (r < 0 || r >= int(set_.size())) {
        prompter_->warning(QStringLiteral("Non c'è nessun set di associazioni nello storico"));
        return;
    }
    // A set with no associations is refused, so the caller never gets back the code of an empty
    // set.
    if (righe_.empty()) {
        prompter_->warning(
            QStringLiteral("Non c'è nessuna associazione nello storico associata a questo set"));
        return;
    }
    // codice_ is set only here, so it stays 0 when the dialog is closed with Chiudi.
    codice_ = set_[size_t(r)].codice;
    accept();
}

void TStoAssImpForm::Elimina() {
    const int r = GridTestate->currentRow();
    if (r < 0 || r >= int(set_.size())) {
        prompter_->warning(QStringLiteral("Non ci sono set di associazioni nello storico"));
        return;
    }
    if (prompter_->question(
            QStringLiteral("Confermare l'eliminazione del set di associazioni corrente"),
            Prompter::YesNo) != Prompter::Answer::Yes)
        return;
    // After the delete, the list is reread and the same row index is requested, which carica
    // clamps to the shorter list.
    StoricoAssociazioni::elimina(*db_, *prompter_, set_[size_t(r)].codice);
    carica(r);
}

}  // namespace qg
