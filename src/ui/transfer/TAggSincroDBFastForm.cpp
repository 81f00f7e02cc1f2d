/*
 * Manages the sync jobs stored in the session database: it lists them in a read-only grid, edits
 * one at a time in the fields below, saves or deletes them, and runs them all through a TSincroDB
 * engine. The constructor builds the widgets, creates the jobs table if it is missing, loads the
 * jobs with ricarica, and then enters browse mode. impostaModo switches between browsing and
 * editing; modifica_ stops grid moves from overwriting the fields while editing. nuovo_ and
 * codiceVecchio_ tell salva whether to insert a row or update the one under its former code.
 * During Elabora the form itself is the Progress sink: it drives the bar and label and reports the
 * Interrompi flag.
 */
#include "ui/transfer/TAggSincroDBFastForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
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
#include "core/common/IniFile.h"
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

// Grid columns, in the same order ricarica writes each row's values; the same list is handed to
// SalvaLavoro.
const QStringList kColonne = {"CODICE",         "TITOLO",         "DBORIGINE",
                              "TABELLAORIGINE", "DBDESTINAZIONE", "TABELLADESTINAZIONE",
                              "NOTE",           "TIPOELABORAZIONE", "ELABORAZIONEABILITATA"};
// Filter in the "description|patterns" form that chooseOpenFile receives for both database
// pickers.
const QString kFiltroArchivi = QStringLiteral("Archivi Interbase (*.gdb;*.fdb)|*.gdb;*.fdb");
QString testo(const fb::Error& e) { return QString::fromStdString(e.text()); }

}  // namespace

TAggSincroDBFastForm::TAggSincroDBFastForm(TTabForm& sessione, Prompter& prompter, QWidget* parent)
    : QDialog(parent), sessione_(&sessione), prompter_(&prompter) {
    setWindowTitle(QStringLiteral("Sincro database - Ditta: ") + sessione.NomeProgetto);
    auto* layout = new QVBoxLayout(this);
    PanelPrincipale = new QWidget(this);
    auto* principale = new QVBoxLayout(PanelPrincipale);
    principale->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PanelPrincipale);

    Griglia = new QTableWidget(0, kColonne.size(), PanelPrincipale);
    Griglia->setHorizontalHeaderLabels(kColonne);
    TitoliLeggibili(Griglia);
    Griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    Griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    Griglia->verticalHeader()->hide();
    principale->addWidget(Griglia);

    auto* campi = new QGridLayout;
    // Buttons are not auto-default, so pressing Enter in a field does not click the focused or
    // default button.
    auto bottone = [this](const QString& t) {
        auto* b = new QPushButton(t, PanelPrincipale);
        b->setAutoDefault(false);
        return b;
    };
    auto* codice = new QLabel(QStringLiteral("Codice"), PanelPrincipale);
    EditCodice = new QLineEdit(PanelPrincipale);
    EditCodice->setReadOnly(true);
    ButtonTitolo = bottone(QStringLiteral("Titolo"));
    EditTitolo = new QLineEdit(PanelPrincipale);
    EditTitolo->setMaxLength(40);
    ButtonDBOrigine = bottone(QStringLiteral("&1. Database origine"));
    EditDBOrigine = new QLineEdit(PanelPrincipale);
    EditDBOrigine->setMaxLength(128);
    ButtonTabellaOrigine = bottone(QStringLiteral("&2. Tabella origine"));
    EditTabellaOrigine = new QLineEdit(PanelPrincipale);
    EditTabellaOrigine->setMaxLength(31);
    ButtonDBDestinazione = bottone(QStringLiteral("&3. Database destinazione"));
    EditDBDestinazione = new QLineEdit(PanelPrincipale);
    EditDBDestinazione->setMaxLength(128);
    ButtonTabellaDestinazione = bottone(QStringLiteral("&4. Tabella destinazione"));
    EditTabellaDestinazione = new QLineEdit(PanelPrincipale);
    EditTabellaDestinazione->setMaxLength(31);
    ButtonNote = bottone(QStringLiteral("Note"));
    MemoNote = new QPlainTextEdit(PanelPrincipale);
    MemoNote->setMaximumHeight(60);
    ButtonTipo = bottone(QStringLiteral("Tipo elaborazione"));
    ComboTipo = new QComboBox(PanelPrincipale);
    ComboTipo->addItems(kTipiElaborazioneSincro);
    CheckAbilitata = new QCheckBox(QStringLiteral("Elaborazione abilitata"), PanelPrincipale);
    // Row counter for the grid layout: Codice takes row 0, the seven button/field pairs take rows
    // 1 to 7, and the checkbox goes alone in column 1 of row 8.
    int r = 0;
    campi->addWidget(codice, r, 0);
    campi->addWidget(EditCodice, r++, 1);
    for (auto [b, w] : {std::pair<QWidget*, QWidget*>{ButtonTitolo, EditTitolo}, {ButtonDBOrigine, EditDBOrigine},
                        {ButtonTabellaOrigine, EditTabellaOrigine}, {ButtonDBDestinazione, EditDBDestinazione},
                        {ButtonTabellaDestinazione, EditTabellaDestinazione}, {ButtonNote, MemoNote},
                        {ButtonTipo, ComboTipo}}) {
        campi->addWidget(b, r, 0);
        campi->addWidget(w, r++, 1);
    }
    campi->addWidget(CheckAbilitata, r++, 1);
    principale->addLayout(campi);

    auto* bottoni = new QHBoxLayout;
    ButtonNuovo = bottone(QStringLiteral("Nuovo"));
    ButtonEdit = bottone(QStringLiteral("Edit"));
    ButtonMemorizza = bottone(QStringLiteral("Memorizza"));
    ButtonAnnulla = bottone(QStringLiteral("Annulla"));
    ButtonElimina = bottone(QStringLiteral("Elimina"));
    ButtonAggiorna = bottone(QStringLiteral("Aggiorna ±"));
    ButtonElabora = bottone(QStringLiteral("Elabora"));
    ButtonChiudi = bottone(QStringLiteral("Chiudi"));
    for (QPushButton* b : {ButtonNuovo, ButtonEdit, ButtonMemorizza, ButtonAnnulla, ButtonElimina, ButtonAggiorna,
                           ButtonElabora, ButtonChiudi})
        bottoni->addWidget(b);
    principale->addLayout(bottoni);

    LabelElaborazione = new QLabel(this);
    BarraRighe = new QProgressBar(this);
    BarraRighe->setRange(0, 100);
    ButtonInterrompi = new QPushButton(QStringLiteral("Interrompi"), this);
    ButtonInterrompi->setAutoDefault(false);
    auto* avanzamento = new QHBoxLayout;
    avanzamento->addWidget(LabelElaborazione);
    avanzamento->addWidget(new QLabel(QStringLiteral("Avanzamento"), this));
    avanzamento->addWidget(BarraRighe, 1);
    avanzamento->addWidget(ButtonInterrompi);
    layout->addLayout(avanzamento);
    // The progress row stays hidden outside a run; ElaboraClick shows it and hides it again.
    for (QWidget* w : {static_cast<QWidget*>(LabelElaborazione), static_cast<QWidget*>(BarraRighe),
                       static_cast<QWidget*>(ButtonInterrompi)})
        w->hide();
    resize(760, 560);

    connect(ButtonNuovo, &QPushButton::clicked, this, &TAggSincroDBFastForm::NuovoClick);
    connect(ButtonEdit, &QPushButton::clicked, this, &TAggSincroDBFastForm::EditClick);
    connect(ButtonMemorizza, &QPushButton::clicked, this, &TAggSincroDBFastForm::MemorizzaClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TAggSincroDBFastForm::AnnullaClick);
    connect(ButtonElimina, &QPushButton::clicked, this, &TAggSincroDBFastForm::EliminaClick);
    connect(ButtonAggiorna, &QPushButton::clicked, this, &TAggSincroDBFastForm::AggiornaClick);
    connect(ButtonElabora, &QPushButton::clicked, this, &TAggSincroDBFastForm::ElaboraClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::close);
    connect(ButtonInterrompi, &QPushButton::clicked, this, [this] { interrompi_ = true; });
    connect(ButtonDBOrigine, &QPushButton::clicked, this, &TAggSincroDBFastForm::DatabaseOrigineClick);
    connect(ButtonTabellaOrigine, &QPushButton::clicked, this, &TAggSincroDBFastForm::TabellaOrigineClick);
    connect(ButtonDBDestinazione, &QPushButton::clicked, this, &TAggSincroDBFastForm::DatabaseDestinazioneClick);
    connect(ButtonTabellaDestinazione, &QPushButton::clicked, this,
            &TAggSincroDBFastForm::TabellaDestinazioneClick);
    // These three buttons have no dialog of their own; they only move focus to the field beside
    // them.
    connect(ButtonTitolo, &QPushButton::clicked, EditTitolo, [this] { EditTitolo->setFocus(); });
    connect(ButtonNote, &QPushButton::clicked, MemoNote, [this] { MemoNote->setFocus(); });
    connect(ButtonTipo, &QPushButton::clicked, ComboTipo, [this] { ComboTipo->setFocus(); });
    // While editing, a change of current cell must not replace the fields being typed in; in
    // browse mode every selection change shows that job.
    connect(Griglia, &QTableWidget::currentCellChanged, this,
            [this](int riga, int, int, int) { if (!modifica_) mostra(riga); });

    // A failure to create the table is only reported; loading still runs, and its own error
    // message follows if the table is unusable.
    try {
        CreaTabellaSincro(sessione.IBDatabase1(), sessione.IBTransaction1());
    } catch (const fb::Error&) {
        prompter.error(kErroreCreaTabellaSincro);
    }
    ricarica(0);
    impostaModo(false);
}

TAggSincroDBFastForm::~TAggSincroDBFastForm() = default;

// Rebuilds the grid from the stored jobs and selects the row whose code equals codice, or row 0 if
// none does. For example, with codes 3, 5 and 7 and codice 7, row 2 is selected; with codice 0,
// row 0 is selected. On a read error lavori_ stays empty, so the grid is emptied and the fields
// are blanked.
void TAggSincroDBFastForm::ricarica(int codice) {
    lavori_.clear();
    try {
        lavori_ = LeggiLavoriSincro(sessione_->IBDatabase1(), sessione_->IBTransaction1(), false);
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
    }
    // Blocks currentCellChanged while rows are replaced and the current cell is set, so mostra
    // runs once, explicitly, below.
    const QSignalBlocker blocco(Griglia);
    Griglia->setRowCount(int(lavori_.size()));
    int scelta = 0;
    for (int i = 0; i < int(lavori_.size()); ++i) {
        const LavoroSincro& l = lavori_[size_t(i)];
        const QStringList valori = {QString::number(l.codice), l.titolo, l.dbOrigine, l.tabellaOrigine,
                                    l.dbDestinazione, l.tabellaDestinazione, l.note, l.tipoElaborazione,
                                    l.abilitata ? QStringLiteral("1") : QStringLiteral("0")};
        for (int c = 0; c < valori.size(); ++c) Griglia->setItem(i, c, new QTableWidgetItem(valori[c]));
        if (l.codice == codice) scelta = i;
    }
    if (!lavori_.empty()) Griglia->setCurrentCell(scelta, 0);
    // With no jobs, -1 makes mostra clear every field.
    mostra(lavori_.empty() ? -1 : scelta);
}

// Shows row riga in the fields; an index out of range shows a default-constructed job, with the
// code left blank, no type selected and the checkbox off.
void TAggSincroDBFastForm::mostra(int riga) {
    const LavoroSincro l = riga >= 0 && riga < int(lavori_.size()) ? lavori_[size_t(riga)] : LavoroSincro{};
    const bool c = riga >= 0 && riga < int(lavori_.size());
    EditCodice->setText(c ? QString::number(l.codice) : QString());
    EditTitolo->setText(l.titolo);
    EditDBOrigine->setText(l.dbOrigine);
    EditTabellaOrigine->setText(l.tabellaOrigine);
    EditDBDestinazione->setText(l.dbDestinazione);
    EditTabellaDestinazione->setText(l.tabellaDestinazione);
    MemoNote->setPlainText(l.note);
    // A stored type not found among the combo entries gives findText -1, which leaves the combo
    // with no selection.
    ComboTipo->setCurrentIndex(c ? ComboTipo->findText(l.tipoElaborazione) : -1);
    CheckAbilitata->setChecked(c && l.abilitata);
    // Records the shown code, so that salva updates the row under this key even if the code
    // changes, and so that AggiornaClick can reselect it.
    codiceVecchio_ = l.codice;
}

// Edit mode enables the fields and their buttons and disables navigation, deletion, running and
// closing; browse mode does the reverse. Memorizza, Annulla and Aggiorna stay enabled in both
// modes.
void TAggSincroDBFastForm::impostaModo(bool modifica) {
    modifica_ = modifica;
    for (QWidget* w : std::initializer_list<QWidget*>{
             EditTitolo, EditDBOrigine, EditTabellaOrigine, EditDBDestinazione, EditTabellaDestinazione, MemoNote,
             ComboTipo, CheckAbilitata, ButtonTitolo, ButtonNote, ButtonTipo, ButtonDBOrigine,
             ButtonTabellaOrigine, ButtonDBDestinazione, ButtonTabellaDestinazione})
        w->setEnabled(modifica);
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonNuovo, ButtonEdit, ButtonElimina, ButtonElabora,
                                                      ButtonChiudi, Griglia})
        w->setEnabled(!modifica);
    ButtonAggiorna->setProperty("Tag", modifica ? 1 : 0);
}

// Reads the job back from the fields; an empty or non-numeric code becomes 0 through toInt.
LavoroSincro TAggSincroDBFastForm::dalCampi() const {
    LavoroSincro l;
    l.codice = EditCodice->text().toInt();
    l.titolo = EditTitolo->text();
    l.dbOrigine = EditDBOrigine->text();
    l.tabellaOrigine = EditTabellaOrigine->text();
    l.dbDestinazione = EditDBDestinazione->text();
    l.tabellaDestinazione = EditTabellaDestinazione->text();
    l.note = MemoNote->toPlainText();
    l.tipoElaborazione = ComboTipo->currentText();
    l.abilitata = CheckAbilitata->isChecked();
    return l;
}

// Asks the database for the next free code before touching the form, so on error the shown job and
// the mode are unchanged. It then blanks the fields, selects the first processing type, and checks
// "enabled".
void TAggSincroDBFastForm::NuovoClick() {
    int codice = 0;
    try {
        codice = ProssimoCodiceLavoro(sessione_->IBDatabase1(), sessione_->IBTransaction1(), kTabellaSincro);
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        return;
    }
    mostra(-1);
    EditCodice->setText(QString::number(codice));
    ComboTipo->setCurrentIndex(0);
    CheckAbilitata->setChecked(true);
    nuovo_ = true;
    impostaModo(true);
    EditTitolo->setFocus();
}

// With no jobs there is nothing to edit, so the request is ignored.
void TAggSincroDBFastForm::EditClick() {
    if (lavori_.empty()) return;
    nuovo_ = false;
    impostaModo(true);
}

// Writes the job from the fields. A new job is passed with no former key; an edited one passes
// codiceVecchio_ as the key of the row to replace. The enabled flag is stored as the integer 1 or
// 0. On a database error the form stays in edit mode with the entered values intact; on success it
// returns to browse mode and reselects the saved code.
bool TAggSincroDBFastForm::salva() {
    const LavoroSincro l = dalCampi();
    fb::Database& db = sessione_->IBDatabase1();
    fb::Transaction& tr = sessione_->IBTransaction1();
    try {
        SalvaLavoro(db, tr, kTabellaSincro, kColonne, l.codice,
                    {{"TITOLO", l.titolo},
                     {"DBORIGINE", l.dbOrigine},
                     {"TABELLAORIGINE", l.tabellaOrigine},
                     {"DBDESTINAZIONE", l.dbDestinazione},
                     {"TABELLADESTINAZIONE", l.tabellaDestinazione},
                     {"NOTE", l.note, true},
                     {"TIPOELABORAZIONE", l.tipoElaborazione},
                     {"ELABORAZIONEABILITATA", int64_t(l.abilitata ? 1 : 0)}},
                    nuovo_ ? std::nullopt : std::optional<int>(codiceVecchio_));
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        return false;
    }
    nuovo_ = false;
    impostaModo(false);
    ricarica(l.codice);
    return true;
}

// Saving is meaningful only in edit mode; in browse mode the user just gets a notice.
void TAggSincroDBFastForm::MemorizzaClick() {
    if (!modifica_) {
        prompter_->info(QStringLiteral("Non ci sono modifiche da salvare"));
        return;
    }
    salva();
}

// After confirmation it discards the edits through the same path as Aggiorna, which rolls back and
// reloads.
void TAggSincroDBFastForm::AnnullaClick() {
    if (!modifica_) {
        prompter_->info(QStringLiteral("Non ci sono modifiche da annullare"));
        return;
    }
    if (prompter_->question(QStringLiteral("Sicuro di voler annullare le modifiche?"), Prompter::Buttons::YesNo) !=
        Prompter::Answer::Yes)
        return;
    AggiornaClick();
}

// Rolls back the session transaction while keeping it open, so uncommitted changes to the jobs are
// discarded; a rollback error is ignored and the reload still happens. The reload reselects
// codiceVecchio_; after a cancelled new job that code is the default job's, so selection usually
// falls to row 0.
void TAggSincroDBFastForm::AggiornaClick() {
    try {
        sessione_->IBTransaction1().rollbackRetaining();
    } catch (const fb::Error&) {
    }
    nuovo_ = false;
    impostaModo(false);
    ricarica(codiceVecchio_);
}

// Deletes by the code shown in EditCodice, which mostra keeps in step with the selected row. The
// grid reloads to the first row even after a failed delete.
void TAggSincroDBFastForm::EliminaClick() {
    if (lavori_.empty()) {
        prompter_->info(QStringLiteral("Non ci sono record da cancellare!"));
        return;
    }
    if (prompter_->question(QStringLiteral("Sicuro di voler cancellare il record selezionato?"),
                            Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    try {
        EliminaLavoro(sessione_->IBDatabase1(), sessione_->IBTransaction1(), kTabellaSincro,
                      EditCodice->text().toInt());
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
    }
    ricarica(0);
}

// The current path is the dialog's starting point, and the field changes only if the user confirms
// a file.
void TAggSincroDBFastForm::DatabaseOrigineClick() {
    QString percorso = EditDBOrigine->text();
    if (prompter_->chooseOpenFile(QStringLiteral("&1. Database origine"), kFiltroArchivi, percorso))
        EditDBOrigine->setText(percorso);
}

void TAggSincroDBFastForm::DatabaseDestinazioneClick() {
    QString percorso = EditDBDestinazione->text();
    if (prompter_->chooseOpenFile(QStringLiteral("&3. Database destinazione"), kFiltroArchivi, percorso))
        EditDBDestinazione->setText(percorso);
}

// The table list comes from the session's own database, not from the path in EditDBOrigine.
void TAggSincroDBFastForm::TabellaOrigineClick() {
    QString scelta;
    try {
        if (prompter_->chooseTable(QStringLiteral("Tabella origine"), LeggiTabelleUtente(sessione_->IBDatabase1()),
                                   scelta))
            EditTabellaOrigine->setText(scelta);
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
    }
}

// Opens the destination only to list its tables. An empty path is refused. A path beginning with
// '/' is checked on disk first; any other form goes straight to the connection attempt. The
// temporary connection uses the IniOpzioni settings and is closed after the choice.
void TAggSincroDBFastForm::TabellaDestinazioneClick() {
    const QString percorso = EditDBDestinazione->text().trimmed();
    if (percorso.isEmpty()) {
        prompter_->warning(QStringLiteral("Database destinazione non impostato"));
        return;
    }
    if (percorso.startsWith(u'/') && !QFileInfo(percorso).isFile()) {
        prompter_->warning(QStringLiteral("Il database destinazione impostato è inesistente"));
        return;
    }
    fb::Database db;
    if (DatabaseEsterno::daImpostazioni(sessione_->IniOpzioni).apri(db, percorso, *prompter_) !=
        DatabaseEsterno::Esito::Aperto) {
        prompter_->error(QStringLiteral("Errore di connessione al Database destinazione"));
        return;
    }
    QString scelta;
    try {
        if (prompter_->chooseTable(QStringLiteral("Tabella destinazione"), LeggiTabelleUtente(db), scelta))
            EditTabellaDestinazione->setText(scelta);
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
    }
    db.disconnect();
}

// Runs all sync jobs from the session database. The panel is disabled so that jobs cannot be
// edited or started twice while events are processed. The interrupt flag and the bar are reset,
// and the timer is started so stopRequested can throttle event processing.
void TAggSincroDBFastForm::ElaboraClick() {
    PanelPrincipale->setEnabled(false);
    interrompi_ = false;
    for (QWidget* w : {static_cast<QWidget*>(LabelElaborazione), static_cast<QWidget*>(BarraRighe),
                       static_cast<QWidget*>(ButtonInterrompi)})
        w->show();
    BarraRighe->setValue(0);
    eventi_.start();
    {
        const QString& ini = sessione_->IniOpzioni;
        Paths::Mapping mapping;
        if (!ini.isEmpty() && QFileInfo::exists(ini)) mapping = Paths::Mapping::fromIni(IniFile(ini));
        TSincroDB motore(Credenziali::predefinite(ini), std::move(mapping));
        EseguiElaborazioniSincro(sessione_->IBDatabase1(), sessione_->IBTransaction1(), motore, *prompter_, *this);
    }
    for (QWidget* w : {static_cast<QWidget*>(LabelElaborazione), static_cast<QWidget*>(BarraRighe),
                       static_cast<QWidget*>(ButtonInterrompi)})
        w->hide();
    PanelPrincipale->setEnabled(true);
}

// Clamps out-of-range values, for example 130 to 100 and -5 to 0.
void TAggSincroDBFastForm::setPercent(int percent) { BarraRighe->setValue(qBound(0, percent, 100)); }

void TAggSincroDBFastForm::setStatus(const QString& text) { LabelElaborazione->setText(text); }

// Processes pending events at most about every 50 ms, so the bar repaints and an Interrompi click
// can set interrompi_ without slowing each row. It returns the flag that the click sets.
bool TAggSincroDBFastForm::stopRequested() {
    if (!eventi_.isValid() || eventi_.elapsed() >= 50) {
        QCoreApplication::processEvents();
        eventi_.restart();
    }
    return interrompi_;
}

// Entry point for the menu item; the dialog is opened through ApriConSessione.
void ApriSincroDatabase(ContestoStrumento& c) { ApriConSessione<TAggSincroDBFastForm>(c); }

}  // namespace qg
