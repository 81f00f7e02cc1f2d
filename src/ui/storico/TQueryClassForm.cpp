/*
 * Lists one of two classification tables in a grid, shows the current row's code and description
 * in read-only fields, and hands adding, renaming and deleting to ClassificazioniQuery. After each
 * command that succeeds, riapri saves the grid look, commits and restarts the list's own read
 * transaction, reopens the grid, fetches every row and reselects a row by code or by position.
 * done saves the look, closes the grid and commits that transaction before the dialog closes.
 */
#include "ui/storico/TQueryClassForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Transaction.h"
#include "ui/common/ContestoStrumento.h"
#include "ui/grid/TVKSGrid.h"

namespace qg {

TQueryClassForm::TQueryClassForm(QWidget* owner, int utente, int n, TTabForm& sessione,
                                 Prompter& prompter)
    : QDialog(owner),
      sessione_(&sessione),
      prompter_(&prompter),
      classi_(sessione.IBDatabase1(), n, prompter) {
    // With n = 2 and NomeProgetto "X", the title reads "Classificazioni 2 - Ditta: X".
    setWindowTitle(QStringLiteral("Classificazioni %1 - Ditta: ").arg(n) + sessione.NomeProgetto);
    auto* layout = new QVBoxLayout(this);
    auto* campi = new QGridLayout;
    EditCodice = new QLineEdit(this);
    EditCodice->setReadOnly(true);
    EditDescrizione = new QLineEdit(this);
    EditDescrizione->setReadOnly(true);
    campi->addWidget(new QLabel(QStringLiteral("Codice"), this), 0, 0);
    campi->addWidget(EditCodice, 0, 1);
    campi->addWidget(new QLabel(QStringLiteral("Descrizione"), this), 1, 0);
    campi->addWidget(EditDescrizione, 1, 1);
    layout->addLayout(campi);
    GridQueryClass = new TVKSGrid(prompter, this);
    GridQueryClass->setObjectName(QStringLiteral("GridQueryClass"));
    layout->addWidget(GridQueryClass, 1);
    auto* bottoni = new QHBoxLayout;
    ButtonNuovo = new QPushButton(QStringLiteral("Nuovo"), this);
    ButtonEdit = new QPushButton(QStringLiteral("Edit"), this);
    ButtonElimina = new QPushButton(QStringLiteral("Elimina"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {ButtonNuovo, ButtonEdit, ButtonElimina, ButtonChiudi}) {
        b->setAutoDefault(false);
        bottoni->addWidget(b);
    }
    bottoni->addStretch();
    layout->addLayout(bottoni);
    resize(420, 380);
    connect(ButtonNuovo, &QPushButton::clicked, this, &TQueryClassForm::Nuovo);
    connect(ButtonEdit, &QPushButton::clicked, this, &TQueryClassForm::Edit);
    connect(ButtonElimina, &QPushButton::clicked, this, &TQueryClassForm::Elimina);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);

    sessione.CheckTabQueryClass(n);
    fb::Database& db = sessione.IBDatabase1();
    // The list reads what the commands (each in a transaction of its own) committed.
    trLista_ = std::make_unique<fb::Transaction>(db, fb::TransactionOptions::reading());
    dsLista_ = std::make_unique<fb::Dataset>(db, *trLista_);
    TVKSGridLogica& g = GridQueryClass->logica();
    g.CodiceProgetto = sessione.CodiceProgetto;
    g.Utente = utente;
    // Only n == 1 picks SituazioneClass1; every other value of n takes SituazioneClass2.
    g.setSituazione(n == 1 ? sessione.SituazioneClass1 : sessione.SituazioneClass2);
    g.TabellaPiccola = true;
    g.DirectoryBin = sessione.DirectoryBin;
    g.SezioneImpostazioni = sessione.NomeProgetto;
    g.DatabaseImpostazioni = &db;
    g.SQLIniziale = classi_.sqlLista();
    // If creating the look tables or binding the dataset fails, the error is reported and
    // construction goes on. riapri below still tries to open the list.
    try {
        g.CreaTabelleAspetto();
        g.SorgenteDati(dsLista_.get());
    } catch (const fb::Error& e) {
        prompter.error(QString::fromStdString(e.text()));
    }
    // Moving the current row refreshes the two fields. riapri also calls mostraRecord directly,
    // because setting the same current row again emits no currentRowChanged.
    connect(GridQueryClass->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostraRecord(); });
    riapri(std::nullopt);
}

TQueryClassForm::~TQueryClassForm() = default;

// accept (Chiudi) and reject (Escape, window close) both end here, so the look and the transaction
// are handled on every way out.
void TQueryClassForm::done(int r) {
    try {
        TVKSGridLogica& g = GridQueryClass->logica();
        if (!g.AzzeramentoInCorso()) g.SalvaAspetto();
        g.Chiudi();
        // Ends the list's read transaction so it is not left open after the window closes.
        if (trLista_->active()) trLista_->commit();
    } catch (const fb::Error&) {
        // Closing goes on: the look is kept for the next time it can be written.
    }
    QDialog::done(r);
}

// Returns -1 when the grid has no current cell.
int TQueryClassForm::rigaCorrente() const {
    const QModelIndex i = GridQueryClass->currentIndex();
    return i.isValid() ? i.row() : -1;
}

std::optional<int> TQueryClassForm::codiceCorrente() const {
    const int riga = rigaCorrente();
    if (riga < 0 || !dsLista_->active()) return std::nullopt;
    // rigaSorgente maps the grid row to the dataset row. A result outside 0..recordCount-1 yields
    // nothing instead of reading a missing row.
    const int s = GridQueryClass->logica().model()->rigaSorgente(riga);
    if (s < 0 || s >= dsLista_->recordCount()) return std::nullopt;
    return int(dsLista_->rowValue(s, dsLista_->fieldIndex("CODICE")).asInt64());
}

QString TQueryClassForm::descrizioneCorrente() const {
    const int riga = rigaCorrente();
    // The code check has already proven that the mapped dataset row is in range before DESCRIZIONE
    // is read.
    if (riga < 0 || !codiceCorrente()) return {};
    const int s = GridQueryClass->logica().model()->rigaSorgente(riga);
    return QString::fromStdString(
        dsLista_->rowValue(s, dsLista_->fieldIndex("DESCRIZIONE")).asString());
}

void TQueryClassForm::mostraRecord() {
    const auto codice = codiceCorrente();
    EditCodice->setText(codice ? QString::number(*codice) : QString());
    EditDescrizione->setText(descrizioneCorrente());
}

void TQueryClassForm::riapri(std::optional<int> codice, int posizione) {
    TVKSGridLogica& g = GridQueryClass->logica();
    try {
        // The look is saved before the grid closes, so column changes survive the reopen.
        if (g.aperta()) {
            g.SalvaAspetto();
            g.Chiudi();
        }
        // A new start of the read transaction is needed to see what the commands committed in
        // their own transactions.
        if (trLista_->active()) trLista_->commit();
        trLista_->start();
        g.Apri();
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.text()));
        mostraRecord();
        // On failure the fields are refreshed from whatever row is current, and the selection is
        // left where it was.
        return;
    }
    GridModel* m = g.model();
    while (m->canFetchMore({})) m->fetchMore({});
    // For example, posizione 5 with 3 rows gives row 2. With no rows it gives 0, and the rowCount
    // test below then selects nothing.
    int riga = std::clamp(posizione, 0, std::max(0, m->rowCount() - 1));
    if (codice) {
        const int campo = dsLista_->fieldIndex("CODICE");
        // Every row is scanned and the last match wins. With no match the clamped position stays.
        for (int r = 0; r < m->rowCount(); ++r)
            if (dsLista_->rowValue(m->rigaSorgente(r), campo).asInt64() == *codice) riga = r;
    }
    if (m->rowCount() > 0)
        GridQueryClass->setCurrentIndex(
            m->index(riga, std::max(0, GridQueryClass->currentIndex().column())));
    mostraRecord();
}

void TQueryClassForm::Nuovo() {
    // The list is reopened on the returned code only when Nuovo gives one back.
    if (const auto codice = classi_.Nuovo()) riapri(codice);
}

void TQueryClassForm::Edit() {
    if (const auto codice = classi_.Modifica(codiceCorrente(), descrizioneCorrente()))
        riapri(codice);
}

void TQueryClassForm::Elimina() {
    // The row is read before the delete so that the selection lands on the row that moves into its
    // place, or on the new last row once riapri clamps it.
    const int posizione = std::max(0, rigaCorrente());
    if (classi_.Elimina(codiceCorrente(), descrizioneCorrente())) riapri(std::nullopt, posizione);
}

namespace {
void apriClassificazioni(ContestoStrumento& c, int n) {
    TTabForm& s = c.s();
    // The form is not shown when the database is not connected and connecting fails. The form is
    // built for user 0.
    if (!s.IBDatabase1().connected() && !s.ConnettiDatabase()) return;
    TQueryClassForm f(c.proprietario, 0, n, s, c.prompter);
    c.mostra(f);
}
}  // namespace

void ApriClassificazioni1(ContestoStrumento& contesto) { apriClassificazioni(contesto, 1); }
void ApriClassificazioni2(ContestoStrumento& contesto) { apriClassificazioni(contesto, 2); }

}  // namespace qg
