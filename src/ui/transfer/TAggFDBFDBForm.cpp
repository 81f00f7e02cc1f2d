/*
 * Lists, edits and runs the FDB-to-FDB update jobs stored in the session database, and provides a
 * help window that shows the script syntax. ricarica fills the grid from LeggiLavoriAggFdbFdb, and
 * mostra copies one job into the fields. impostaModo switches between view mode (grid, Nuovo,
 * Edit, Elimina and Elabora active) and edit mode (fields active); every save or delete goes
 * through salva and then reloads. connettiDestinazione opens the destination archive into
 * destinazione_, which controlla, TabellaDestinazioneClick and ElaboraClick share. During Elabora
 * the form is the Progress of AggiornamentoFdbFdb: setPercent drives the bar, and stopRequested
 * pumps events so that Interrompi can raise the flag the run polls.
 */
#include "ui/transfer/TAggFDBFDBForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/common/TitoliColonne.h"
#include "core/common/Prompter.h"
#include "core/session/AttivaDatabase.h"
#include "core/session/DatabaseEsterno.h"
#include "core/session/TTabForm.h"
#include "core/session/TableList.h"
#include "core/transfer/RigheLavori.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"
#include "ui/maintenance/ApriConSessione.h"

namespace qg {

namespace {

// Column order is shared by the grid headers, the values ricarica puts in each row, and the column
// list passed to SalvaLavoro; all three must stay aligned.
const QStringList kColonne = {"CODICE", "TITOLO", "NOMETABELLAFDB1", "ARCHIVIOTABELLAFDB2",
                              "NOMETABELLAFDB2", "NOTE", "SCRIPT"};
// Used by the window's methods to show an fb::Error. Inside THelpAggFDBFDBForm, an unqualified
// testo() finds the class's own static member instead.
QString testo(const fb::Error& e) { return QString::fromStdString(e.text()); }

}  // namespace

// ---------------------------------------------------------------------- help

THelpAggFDBFDBForm::THelpAggFDBFDBForm(const QString& ditta, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Help sintassi script - Ditta: ") + ditta);
    auto* l = new QVBoxLayout(this);
    // The text comes from the static testo(), so it can also be read without opening the window.
    Memo = new QPlainTextEdit(testo(), this);
    Memo->setReadOnly(true);
    l->addWidget(Memo);
    auto* chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::accept);
    l->addWidget(chiudi, 0, Qt::AlignRight);
    resize(720, 520);
}

// Static, and shown read-only in Memo.
QString THelpAggFDBFDBForm::testo() {
    return QStringLiteral(
        "SINTASSI DELLO SCRIPT\n"
        "Ogni istruzione va scritta su una sola riga. Tab1 è la tabella FDB Origine (database della\n"
        "ditta), Tab2 la tabella FDB Destinazione.\n\n"
        "Assegnazioni (una per campo della tabella destinazione):\n"
        "  NomeCampoTab2=NomeCampoTab1\n"
        "  NomeCampoTab2=Formula            (per esempio PREZZO-(PREZZO/100*SCONTO1); richiede\n"
        "                                    \"Ignora controllo validità campi origine\")\n"
        "  NomeCampoTab2='Costante'         (una riga che contiene un apice è sempre una costante)\n"
        "I campi della chiave primaria di Tab2 devono comparire tutti tra le assegnazioni, salvo\n"
        "che si usi il LocateSecondario.\n\n"
        "Condizioni (predefinite a NO):\n"
        "  (AGGIORNA=SI)    aggiorna i record già presenti in Tab2\n"
        "  (AGGIUNGI=SI)    aggiunge i record mancanti in Tab2\n\n"
        "Filtri:\n"
        "  FiltroTab1=NomeCampoTab1;'Valore';Opzioni   Opzioni: includi oppure escludi\n"
        "  FiltroTab2=NomeCampoTab2;'Valore';Opzioni   (sul record trovato in Tab2)\n\n"
        "Ricalcoli, eseguiti in ordine alla fine sulla tabella destinazione:\n"
        "  RicalcolaCampoTab2=NomeCampoTab2;(Formula);(Filtro)\n\n"
        "Numerazione dei record aggiunti:\n"
        "  PopolaConGeneratore=NomeCampoTab2;NomeGeneratore\n\n"
        "Ricerca dei record di Tab2 per campi diversi dalla chiave primaria (i campi vanno poi\n"
        "assegnati nelle righe seguenti):\n"
        "  LocateSecondario=NomeCampoTab2.1,NomeCampoTab2.2,NomeCampoTab2.3;\n\n"
        "ESEMPIO\n"
        "  Codice=CODICE\n"
        "  FornitorePrincipale=CODICEFORN\n"
        "  PercSconto2='30'\n"
        "  PrezzoAcquistoNetto=PREZZOLISTINOINVALUTA-(PREZZOLISTINOINVALUTA/100*SCONTO1)\n"
        "  (AGGIORNA=SI)\n"
        "  FiltroTab1=CODICEFORN;'0272';Includi\n"
        "  RICALCOLACAMPOTAB2=PercSconto2;(PercSconto2+1);((PercSconto2='45')AND(FornitorePrincipale='0272'))\n"
        "  POPOLACONGENERATORE=ID;IDTAB2COUNTER\n\n"
        "ESECUZIONE\n"
        "Tutte le modifiche sono salvate insieme alla fine; un record rifiutato dalla destinazione\n"
        "viene segnalato nel registro e gli altri restano. \"Interrompi\" annulla l'intera\n"
        "elaborazione: nessuna modifica viene salvata.\n");
}

// ---------------------------------------------------------------------- window

TAggFDBFDBForm::TAggFDBFDBForm(TTabForm& sessione, Prompter& prompter, QWidget* parent)
    : QDialog(parent), sessione_(&sessione), prompter_(&prompter) {
    // Everything but the log, the bar and Interrompi goes into PanelPrincipale, so ElaboraClick
    // can disable the whole editing area with one call.
    setWindowTitle(QStringLiteral("Aggiornamenti da FDB a FDB - Ditta: ") + sessione.NomeProgetto);
    auto* layout = new QVBoxLayout(this);
    PanelPrincipale = new QWidget(this);
    auto* principale = new QVBoxLayout(PanelPrincipale);
    principale->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PanelPrincipale);
    // The column count is taken from kColonne, so adding a column there also widens the grid.
    Griglia = new QTableWidget(0, kColonne.size(), PanelPrincipale);
    Griglia->setHorizontalHeaderLabels(kColonne);
    TitoliLeggibili(Griglia);
    // Cells are never edited in place; changes only go through the fields below and salva.
    Griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    Griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    Griglia->verticalHeader()->hide();
    Griglia->setMaximumHeight(140);
    principale->addWidget(Griglia);

    // Buttons are not auto-default, so pressing Enter in a field does not fire whichever button
    // last had focus.
    auto bottone = [this](const QString& t) {
        auto* b = new QPushButton(t, PanelPrincipale);
        b->setAutoDefault(false);
        return b;
    };
    auto* campi = new QGridLayout;
    EditCodice = new QLineEdit(PanelPrincipale);
    EditCodice->setReadOnly(true);
    EditTitolo = new QLineEdit(PanelPrincipale);
    EditTitolo->setMaxLength(40);
    ButtonTabellaOrigine = bottone(QStringLiteral("Tabella FDB Origine"));
    EditTabellaOrigine = new QLineEdit(PanelPrincipale);
    EditTabellaOrigine->setMaxLength(31);
    ButtonArchivioDestinazione = bottone(QStringLiteral("Archivio FDB Destinazione"));
    EditArchivioDestinazione = new QLineEdit(PanelPrincipale);
    EditArchivioDestinazione->setMaxLength(128);
    ButtonTabellaDestinazione = bottone(QStringLiteral("Tabella FDB Destinazione"));
    EditTabellaDestinazione = new QLineEdit(PanelPrincipale);
    EditTabellaDestinazione->setMaxLength(31);
    MemoNote = new QPlainTextEdit(PanelPrincipale);
    MemoNote->setMaximumHeight(50);
    MemoScript = new QPlainTextEdit(PanelPrincipale);
    MemoScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    // dalCampi reads the checkbox, but mostra never sets it and salva never stores it, so its
    // state carries over from one job to the next.
    CheckIgnora = new QCheckBox(PanelPrincipale);
    auto* etichettaIgnora = new QLabel(QStringLiteral("Ignora controllo\nvalidità campi\norigine"), PanelPrincipale);
    LabelRaccomandazione =
        new QLabel(QStringLiteral("Raccomandazione:\nOgni istruzione\nva sviluppata\nsu una sola riga"), PanelPrincipale);
    // r is the grid row. The Script row does not advance it until the side column is placed in
    // column 2 of that same row.
    int r = 0;
    campi->addWidget(new QLabel(QStringLiteral("Codice"), PanelPrincipale), r, 0);
    campi->addWidget(EditCodice, r++, 1);
    campi->addWidget(new QLabel(QStringLiteral("Titolo"), PanelPrincipale), r, 0);
    campi->addWidget(EditTitolo, r++, 1);
    campi->addWidget(ButtonTabellaOrigine, r, 0);
    campi->addWidget(EditTabellaOrigine, r++, 1);
    campi->addWidget(ButtonArchivioDestinazione, r, 0);
    campi->addWidget(EditArchivioDestinazione, r++, 1);
    campi->addWidget(ButtonTabellaDestinazione, r, 0);
    campi->addWidget(EditTabellaDestinazione, r++, 1);
    campi->addWidget(new QLabel(QStringLiteral("Note"), PanelPrincipale), r, 0);
    campi->addWidget(MemoNote, r++, 1);
    campi->addWidget(new QLabel(QStringLiteral("Script"), PanelPrincipale), r, 0);
    campi->addWidget(MemoScript, r, 1);
    auto* lato = new QVBoxLayout;
    auto* ignora = new QHBoxLayout;
    ignora->addWidget(CheckIgnora);
    ignora->addWidget(etichettaIgnora);
    lato->addLayout(ignora);
    lato->addWidget(LabelRaccomandazione);
    lato->addStretch();
    campi->addLayout(lato, r++, 2);
    principale->addLayout(campi);

    auto* bottoni = new QHBoxLayout;
    ButtonNuovo = bottone(QStringLiteral("Nuovo"));
    ButtonEdit = bottone(QStringLiteral("Edit"));
    ButtonMemorizza = bottone(QStringLiteral("Memorizza"));
    ButtonAnnulla = bottone(QStringLiteral("Annulla"));
    ButtonElimina = bottone(QStringLiteral("Elimina"));
    ButtonAggiorna = bottone(QStringLiteral("Aggiorna ±"));
    ButtonControllo = bottone(QStringLiteral("Controllo Validità"));
    ButtonElabora = bottone(QStringLiteral("Elabora"));
    ButtonHelp = bottone(QStringLiteral("Help"));
    ButtonChiudi = bottone(QStringLiteral("Chiudi"));
    for (QPushButton* b : {ButtonNuovo, ButtonEdit, ButtonMemorizza, ButtonAnnulla, ButtonElimina, ButtonAggiorna,
                           ButtonControllo, ButtonElabora, ButtonHelp, ButtonChiudi})
        bottoni->addWidget(b);
    principale->addLayout(bottoni);

    // The log, the bar and Interrompi sit outside PanelPrincipale, so they stay usable while
    // ElaboraClick has the panel disabled.
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setReadOnly(true);
    MemoLog->setFont(QFont(QStringLiteral("Tahoma")));
    MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoLog->setMaximumHeight(140);
    layout->addWidget(MemoLog);
    auto* avanzamento = new QHBoxLayout;
    Barra = new QProgressBar(this);
    Barra->setRange(0, 100);
    Barra->hide();
    ButtonInterrompi = new QPushButton(QStringLiteral("Interrompi"), this);
    ButtonInterrompi->setAutoDefault(false);
    // Enabled only between the start and the end of ElaboraClick.
    ButtonInterrompi->setEnabled(false);
    avanzamento->addWidget(Barra, 1);
    avanzamento->addWidget(ButtonInterrompi);
    layout->addLayout(avanzamento);
    resize(820, 700);

    connect(ButtonNuovo, &QPushButton::clicked, this, &TAggFDBFDBForm::NuovoClick);
    connect(ButtonEdit, &QPushButton::clicked, this, &TAggFDBFDBForm::EditClick);
    connect(ButtonMemorizza, &QPushButton::clicked, this, &TAggFDBFDBForm::MemorizzaClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TAggFDBFDBForm::AnnullaClick);
    connect(ButtonElimina, &QPushButton::clicked, this, &TAggFDBFDBForm::EliminaClick);
    connect(ButtonAggiorna, &QPushButton::clicked, this, &TAggFDBFDBForm::AggiornaClick);
    connect(ButtonControllo, &QPushButton::clicked, this, &TAggFDBFDBForm::ControlloClick);
    connect(ButtonElabora, &QPushButton::clicked, this, &TAggFDBFDBForm::ElaboraClick);
    connect(ButtonInterrompi, &QPushButton::clicked, this, &TAggFDBFDBForm::InterrompiClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TAggFDBFDBForm::HelpClick);
    // Chiudi goes through close(), so the refusal in closeEvent applies to it too.
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::close);
    connect(ButtonTabellaOrigine, &QPushButton::clicked, this, &TAggFDBFDBForm::TabellaOrigineClick);
    connect(ButtonArchivioDestinazione, &QPushButton::clicked, this, &TAggFDBFDBForm::ArchivioDestinazioneClick);
    connect(ButtonTabellaDestinazione, &QPushButton::clicked, this, &TAggFDBFDBForm::TabellaDestinazioneClick);
    // Moving through the grid shows the job only in view mode, so unsaved field contents are never
    // overwritten.
    connect(Griglia, &QTableWidget::currentCellChanged, this,
            [this](int riga, int, int, int) { if (!modifica_) mostra(riga); });

    // If the table cannot be created, the fixed message is shown and loading still goes on; the
    // load then reports its own error.
    try {
        CreaTabellaAggFdbFdb(sessione.IBDatabase1(), sessione.IBTransaction1());
    } catch (const fb::Error&) {
        prompter.error(kErroreCreaTabellaAggFdbFdb);
    }
    ricarica(0);
    impostaModo(false);
}

TAggFDBFDBForm::~TAggFDBFDBForm() {
    if (destinazione_) destinazione_->disconnect();
}

// Reloads all jobs and selects the one with this codice, falling back to the first row. If the
// read fails, the list stays empty and the fields are cleared.
void TAggFDBFDBForm::ricarica(int codice) {
    lavori_.clear();
    try {
        lavori_ = LeggiLavoriAggFdbFdb(sessione_->IBDatabase1(), sessione_->IBTransaction1());
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
    }
    // Signals are blocked so setCurrentCell does not run mostra through currentCellChanged; mostra
    // is then called once, explicitly.
    const QSignalBlocker blocco(Griglia);
    Griglia->setRowCount(int(lavori_.size()));
    int scelta = 0;
    for (int i = 0; i < int(lavori_.size()); ++i) {
        const LavoroAggFdbFdb& l = lavori_[size_t(i)];
        const QStringList valori = {QString::number(l.codice), l.titolo, l.tabellaOrigine, l.archivioDestinazione,
                                    l.tabellaDestinazione, l.note, l.script};
        for (int c = 0; c < valori.size(); ++c) Griglia->setItem(i, c, new QTableWidgetItem(valori[c]));
        // With codice 0 or a code no longer present (e.g. after a delete), scelta stays 0 and the
        // first job is shown.
        if (l.codice == codice) scelta = i;
    }
    if (!lavori_.empty()) Griglia->setCurrentCell(scelta, 0);
    mostra(lavori_.empty() ? -1 : scelta);
}

// An out-of-range row, such as -1, shows a default-constructed job with an empty Codice.
// codiceVecchio_ always follows the shown job, which AggiornaClick and salva rely on.
void TAggFDBFDBForm::mostra(int riga) {
    const bool c = riga >= 0 && riga < int(lavori_.size());
    const LavoroAggFdbFdb l = c ? lavori_[size_t(riga)] : LavoroAggFdbFdb{};
    EditCodice->setText(c ? QString::number(l.codice) : QString());
    EditTitolo->setText(l.titolo);
    EditTabellaOrigine->setText(l.tabellaOrigine);
    EditArchivioDestinazione->setText(l.archivioDestinazione);
    EditTabellaDestinazione->setText(l.tabellaDestinazione);
    MemoNote->setPlainText(l.note);
    MemoScript->setPlainText(l.script);
    codiceVecchio_ = l.codice;
}

// Memorizza, Annulla, Aggiorna, Controllo and Help are left enabled in both modes; MemorizzaClick
// and AnnullaClick check modifica_ themselves.
void TAggFDBFDBForm::impostaModo(bool modifica) {
    modifica_ = modifica;
    for (QWidget* w : std::initializer_list<QWidget*>{EditTitolo, EditTabellaOrigine, EditArchivioDestinazione,
                                                      EditTabellaDestinazione, MemoNote, MemoScript,
                                                      ButtonTabellaOrigine, ButtonArchivioDestinazione,
                                                      ButtonTabellaDestinazione})
        w->setEnabled(modifica);
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonNuovo, ButtonEdit, ButtonElimina, ButtonElabora,
                                                      ButtonChiudi, Griglia})
        w->setEnabled(!modifica);
    ButtonAggiorna->setProperty("Tag", modifica ? 1 : 0);
}

// Paths and table names are trimmed; title, notes and script are kept as typed. An empty Codice
// gives 0 through toInt.
LavoroAggFdbFdb TAggFDBFDBForm::dalCampi() const {
    LavoroAggFdbFdb l;
    l.codice = EditCodice->text().toInt();
    l.titolo = EditTitolo->text();
    l.tabellaOrigine = EditTabellaOrigine->text().trimmed();
    l.archivioDestinazione = EditArchivioDestinazione->text().trimmed();
    l.tabellaDestinazione = EditTabellaDestinazione->text().trimmed();
    l.note = MemoNote->toPlainText();
    l.script = MemoScript->toPlainText();
    l.ignoraControllo = CheckIgnora->isChecked();
    return l;
}

// Any previous connection is dropped first, so after a failure destinazione_ is null and the
// caller must not use it.
bool TAggFDBFDBForm::connettiDestinazione() {
    if (destinazione_) destinazione_->disconnect();
    destinazione_.reset();
    const QString percorso = EditArchivioDestinazione->text().trimmed();
    if (percorso.isEmpty()) {
        prompter_->warning(QStringLiteral("Archivio FDB Destinazione non impostato"));
        return false;
    }
    // Only paths starting with '/' are checked as existing files; any other path is handed
    // straight to apri.
    if (percorso.startsWith(u'/') && !QFileInfo(percorso).isFile()) {
        prompter_->warning(QStringLiteral("L'Archivio FDB Destinazione impostato è inesistente"));
        return false;
    }
    auto db = std::make_unique<fb::Database>();
    // The way the archive is opened comes from the session's IniOpzioni. Any result other than
    // Aperto counts as failure.
    if (DatabaseEsterno::daImpostazioni(sessione_->IniOpzioni).apri(*db, percorso, *prompter_) !=
        DatabaseEsterno::Esito::Aperto) {
        prompter_->error(QStringLiteral("Errore di connessione all'Archivio FDB Destinazione"));
        return false;
    }
    destinazione_ = std::move(db);
    return true;
}

// A failed connection has already shown its own message, so it comes back Bloccante with no text.
// The empty last argument means checking writes no log.
ControlloAggiornamento TAggFDBFDBForm::controlla() {
    if (!connettiDestinazione()) return {ControlloAggiornamento::Esito::Bloccante, {}};
    AggiornamentoFdbFdb a(sessione_->IBDatabase1(), *destinazione_, *prompter_, *this, {});
    return a.controlla(dalCampi());
}

void TAggFDBFDBForm::ControlloClick() {
    const ControlloAggiornamento c = controlla();
    switch (c.esito) {
        // An empty finding means connettiDestinazione already warned, so nothing more is shown.
        case ControlloAggiornamento::Esito::Bloccante:
            if (!c.segnalazione.isEmpty())
                prompter_->warning(QStringLiteral("Segnalazioni bloccanti:\r") + c.segnalazione);
            break;
        case ControlloAggiornamento::Esito::NonBloccante:
            prompter_->warning(QStringLiteral("Segnalazioni non bloccanti:\r") + c.segnalazione);
            break;
        case ControlloAggiornamento::Esito::Corretto:
            prompter_->info(QStringLiteral("Lo script è formalmente corretto"));
            break;
    }
}

// The next code is fetched before the fields are cleared, so a failure leaves the shown job and
// the mode untouched.
void TAggFDBFDBForm::NuovoClick() {
    int codice = 0;
    try {
        codice = ProssimoCodiceLavoro(sessione_->IBDatabase1(), sessione_->IBTransaction1(), kTabellaAggFdbFdb);
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        return;
    }
    // mostra(-1) also resets codiceVecchio_, so Annulla on a new job reloads onto the first row
    // unless a job has that default code.
    mostra(-1);
    EditCodice->setText(QString::number(codice));
    nuovo_ = true;
    impostaModo(true);
    EditTitolo->setFocus();
}

// Edits the shown job. nuovo_ false makes salva pass codiceVecchio_ as the row to replace, so a
// job keeps its identity even if Codice changes.
void TAggFDBFDBForm::EditClick() {
    if (lavori_.empty()) return;
    nuovo_ = false;
    impostaModo(true);
}

// Deletes the job whose code is in EditCodice, or writes the fields: as a new row when nuovo_ is
// set, otherwise over codiceVecchio_.
void TAggFDBFDBForm::salva(bool elimina) {
    const LavoroAggFdbFdb l = dalCampi();
    fb::Database& db = sessione_->IBDatabase1();
    fb::Transaction& tr = sessione_->IBTransaction1();
    try {
        if (elimina)
            EliminaLavoro(db, tr, kTabellaAggFdbFdb, l.codice);
        else
            SalvaLavoro(db, tr, kTabellaAggFdbFdb, kColonne, l.codice,
                        {
                             {"TITOLO", l.titolo},
                             {"NOMETABELLAFDB1", l.tabellaOrigine},
                             {"ARCHIVIOTABELLAFDB2", l.archivioDestinazione},
                             {"NOMETABELLAFDB2", l.tabellaDestinazione},
                             {"NOTE", l.note, true},
                             {"SCRIPT", l.script, true}},
                        nuovo_ ? std::nullopt : std::optional<int>(codiceVecchio_));
    } catch (const fb::Error& e) {
        // On error the form stays in edit mode, keeping what was typed.
        prompter_->error(testo(e));
        return;
    }
    nuovo_ = false;
    impostaModo(false);
    // After a delete, 0 sends the selection to the first row; after a save, the saved job is
    // reselected.
    ricarica(elimina ? 0 : l.codice);
}

void TAggFDBFDBForm::MemorizzaClick() {
    if (!modifica_) {
        prompter_->info(QStringLiteral("Non ci sono modifiche da salvare"));
        return;
    }
    // Every save is preceded by a check. Any finding, even a blocking one or a failed connection,
    // only asks for confirmation, and Yes saves anyway.
    const ControlloAggiornamento c = controlla();
    if (c.esito != ControlloAggiornamento::Esito::Corretto) {
        const QString tipo = c.esito == ControlloAggiornamento::Esito::Bloccante
                                 ? QStringLiteral("Segnalazioni bloccanti:")
                                 : QStringLiteral("Segnalazioni non bloccanti:");
        if (prompter_->question(tipo + QStringLiteral("\r\r") + c.segnalazione +
                                    QStringLiteral("\r\rSalvare comunque le modifiche?"),
                                Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
            return;
    }
    salva(false);
}

void TAggFDBFDBForm::AnnullaClick() {
    if (!modifica_) {
        prompter_->info(QStringLiteral("Non ci sono modifiche da annullare"));
        return;
    }
    if (prompter_->question(QStringLiteral("Sicuro di voler annullare le modifiche?"), Prompter::Buttons::YesNo) !=
        Prompter::Answer::Yes)
        return;
    // Undoing reuses AggiornaClick: roll back the session transaction and reload onto the previous
    // job.
    AggiornaClick();
}

// Rollback errors are ignored so the view always returns to view mode and reloads, even if the
// transaction had nothing to undo.
void TAggFDBFDBForm::AggiornaClick() {
    try {
        sessione_->IBTransaction1().rollbackRetaining();
    } catch (const fb::Error&) {
    }
    nuovo_ = false;
    impostaModo(false);
    ricarica(codiceVecchio_);
}

// Reachable only in view mode, where the fields show the selected job, whose code salva(true)
// takes from EditCodice.
void TAggFDBFDBForm::EliminaClick() {
    if (lavori_.empty()) {
        prompter_->info(QStringLiteral("Non ci sono record da cancellare!"));
        return;
    }
    if (prompter_->question(QStringLiteral("Sicuro di voler cancellare il record selezionato?"),
                            Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    salva(true);
}

// Tables are listed from the session database, the origin side.
void TAggFDBFDBForm::TabellaOrigineClick() {
    QString scelta;
    try {
        if (prompter_->chooseTable(QStringLiteral("Tabella FDB Origine"), LeggiTabelleUtente(sessione_->IBDatabase1()),
                                   scelta))
            EditTabellaOrigine->setText(scelta);
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
    }
}

// With no path set, the file dialog starts from the session database's own file.
void TAggFDBFDBForm::ArchivioDestinazioneClick() {
    QString percorso = EditArchivioDestinazione->text().isEmpty()
                           ? QString::fromStdString(sessione_->IBDatabase1().databaseName())
                           : EditArchivioDestinazione->text();
    if (prompter_->chooseOpenFile(QStringLiteral("Archivio FDB Destinazione"),
                                  QStringLiteral("Archivi Firebird (*.GDB;*.FDB)|*.GDB;*.FDB"), percorso))
        EditArchivioDestinazione->setText(percorso);
}

// Needs a live connection to list tables; it stays open in destinazione_ for later checks or runs.
void TAggFDBFDBForm::TabellaDestinazioneClick() {
    if (!connettiDestinazione()) return;
    QString scelta;
    try {
        if (prompter_->chooseTable(QStringLiteral("Tabella FDB Destinazione"), LeggiTabelleUtente(*destinazione_), scelta))
            EditTabellaDestinazione->setText(scelta);
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
    }
}

// Modal: the form waits until the help window is closed.
void TAggFDBFDBForm::HelpClick() {
    THelpAggFDBFDBForm help(sessione_->NomeProgetto, this);
    help.exec();
}

// Runs the job currently in the fields, without calling controlla first. The order matters:
// confirm, then connect, and only after success lock the panel and show the bar.
void TAggFDBFDBForm::ElaboraClick() {
    if (lavori_.empty()) {
        prompter_->warning(QStringLiteral("La tabella è vuota: si prega di inserire almeno un record"));
        return;
    }
    if (prompter_->question(QStringLiteral("Eseguire l'elaborazione?"), Prompter::Buttons::YesNo) !=
        Prompter::Answer::Yes)
        return;
    if (!connettiDestinazione()) return;
    MemoLog->clear();
    PanelPrincipale->setEnabled(false);
    Barra->setValue(0);
    Barra->show();
    ButtonInterrompi->setEnabled(true);
    // interrompi_ is reset and the timer started before the run, so the first stopRequested call
    // sees a clean flag and a valid timer.
    interrompi_ = false;
    inCorso_ = true;
    eventi_.start();
    {
        // Scoped so AggiornamentoFdbFdb is destroyed before the UI is restored; each log line is
        // appended to MemoLog as it arrives.
        AggiornamentoFdbFdb a(sessione_->IBDatabase1(), *destinazione_, *prompter_, *this,
                              [this](const QString& r) { MemoLog->appendPlainText(r); });
        a.esegui(dalCampi());
    }
    inCorso_ = false;
    Barra->hide();
    ButtonInterrompi->setEnabled(false);
    PanelPrincipale->setEnabled(true);
}

// Only sets the flag; the run sees it at its next stopRequested call.
void TAggFDBFDBForm::InterrompiClick() {
    if (prompter_->question(QStringLiteral("Interrompere l'elaborazione?"), Prompter::Buttons::YesNo) ==
        Prompter::Answer::Yes)
        interrompi_ = true;
}

// Values are clamped to the bar's 0–100 range; for example, 130 shows as 100 and -5 as 0.
void TAggFDBFDBForm::setPercent(int percent) { Barra->setValue(qBound(0, percent, 100)); }

// While running, pending events are processed at most every 50 ms. For example, calls at 10, 30
// and 60 ms process only at 60 and restart the timer. This is how clicks on Interrompi, and its
// question, are handled during a run.
bool TAggFDBFDBForm::stopRequested() {
    if (inCorso_ && (!eventi_.isValid() || eventi_.elapsed() >= 50)) {
        QCoreApplication::processEvents();
        eventi_.restart();
    }
    return interrompi_;
}

// During a run the close is refused silently; in edit mode the user is told to save or cancel
// first.
void TAggFDBFDBForm::closeEvent(QCloseEvent* e) {
    if (modifica_ || inCorso_) {
        if (modifica_)
            prompter_->warning(
                QStringLiteral("Si prega di salvare o annullare le modifiche prima di chiudere la finestra"));
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Escape is routed through close() when editing or running, so the same refusal as closeEvent
// applies instead of the dialog closing.
void TAggFDBFDBForm::reject() {
    if (modifica_ || inCorso_) {
        close();
        return;
    }
    QDialog::reject();
}

void ApriAggiornamentiFdbFdb(ContestoStrumento& c) { ApriConSessione<TAggFDBFDBForm>(c); }

}  // namespace qg
