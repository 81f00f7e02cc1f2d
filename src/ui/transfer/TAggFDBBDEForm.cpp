/*
 * Manages stored jobs that update a Paradox table from a table of the company database by script.
 * One dialog holds a read-only job grid, detail fields, a log and a progress bar, and a second
 * dialog shows the script syntax. The job list comes from LeggiLavoriAggFdbBde and is written
 * through SalvaLavoro and EliminaLavoro on the session's default transaction; ricarica rebuilds
 * the grid and mostra fills the fields. impostaModo switches between browse and edit, while
 * nuovo_, modifica_ and codiceVecchio_ tell salva whether to insert and which code to update. The
 * check and the run both build an AggiornamentoFdbBde with this window, which receives progress
 * through setPercent and polls for a stop through stopRequested.
 */
#include "ui/transfer/TAggFDBBDEForm.h"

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
#include "core/common/IniFile.h"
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

// Sets the column order of both the grid and the stored table. The values list in ricarica follows
// the same order.
const QStringList kColonne = {"CODICE", "TITOLO", "NOMETABELLAFDB", "NOMETABELLAPX",
                              "PERCORSOTABELLAPX", "NOTE", "SCRIPT"};
QString testo(const fb::Error& e) { return QString::fromStdString(e.text()); }

}  // namespace

// ---------------------------------------------------------------------- help

THelpAggFDBBDEForm::THelpAggFDBBDEForm(const QString& ditta, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Help sintassi script - Ditta: ") + ditta);
    auto* l = new QVBoxLayout(this);
    // The help text is fixed and read-only. The title carries the company name.
    Memo = new QPlainTextEdit(testo(), this);
    Memo->setReadOnly(true);
    l->addWidget(Memo);
    auto* chiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::accept);
    l->addWidget(chiudi, 0, Qt::AlignRight);
    resize(720, 560);
}

// Returns the whole syntax help as one string, with \n line breaks.
QString THelpAggFDBBDEForm::testo() {
    return QStringLiteral(
        "SINTASSI DELLO SCRIPT\n"
        "Ogni istruzione va scritta su una sola riga. La tabella FDB è quella del database della\n"
        "ditta (l'origine), la tabella PX è la tabella Paradox da aggiornare.\n\n"
        "Assegnazioni (una per campo della tabella Paradox):\n"
        "  NomeCampoPX=NomeCampoFDB\n"
        "  NomeCampoPX=Formula         (un'espressione sui campi Firebird che il motore SQL sa\n"
        "                               calcolare, per esempio PREZZO-(PREZZO/100*SCONTO1))\n"
        "  NomeCampoPX='Costante'      (una riga che contiene un apice è sempre una costante)\n"
        "I campi chiave della tabella Paradox vanno sempre assegnati, scritti come li nomina\n"
        "l'indice primario. In alternativa\n"
        "  LocateSecondario=nomeCampoPx1,NomeCampoPX2,NomeCampoPx3;NomeIndice\n"
        "cerca i record per un elenco di campi non chiave ma indicizzati dall'indice secondario\n"
        "NomeIndice, a rischio dell'operatore; i campi vanno poi assegnati nelle righe seguenti.\n\n"
        "Condizioni (predefinite a NO):\n"
        "  (AGGIORNA=SI)    aggiorna i record già presenti, trovati per chiave primaria\n"
        "  (AGGIUNGI=SI)    aggiunge i record mancanti\n\n"
        "Filtri:\n"
        "  FiltroFDB=NomeCampoFDB;'Valore';Opzioni    Opzioni: includi oppure escludi\n"
        "  FiltroPX=NomeCampoPX;'Valore';Opzioni      (sul record trovato nella tabella Paradox)\n\n"
        "Ricalcoli, eseguiti in ordine dopo l'aggiornamento come\n"
        "\"UPDATE TabellaPx SET NomeCampoPX=(Formula) WHERE (Filtro)\":\n"
        "  RicalcolaCampoPX=NomeCampoPX;(Formula);(Filtro)\n"
        "Formula e Filtro usano i campi della tabella Paradox, numeri, testi tra apici, NULL,\n"
        "+ - * / e le parentesi, i confronti = <> < <= > >=, AND, OR, NOT, IS NULL e\n"
        "IS NOT NULL. Un ricalcolo senza filtro o con altre forme non viene eseguito e il\n"
        "registro lo segnala come fallito.\n\n"
        "ESEMPI\n"
        "  Codice=CODICE\n"
        "  FornitorePrincipale=CODICEFORN\n"
        "  PrimaDescrizione=PRIMADESCRIZIONE\n"
        "  SecondaDescrizione=SECONDADESCRIZIONE\n"
        "  PercSconto1=SCONTO1\n"
        "  PercSconto2='30'\n"
        "  Note=NOTE\n"
        "  PrezzoListinoFornitore=PREZZOLISTINOINVALUTA\n"
        "  PrezzoAcquistoNetto=PREZZOLISTINOINVALUTA-(PREZZOLISTINOINVALUTA/100*SCONTO1)\n"
        "  NettoPiuOneri=PREZZOLISTINOINVALUTA-(PREZZOLISTINOINVALUTA/100*SCONTO1)\n"
        "  (AGGIORNA=SI)\n"
        "  FiltroFDB=CODICEFORN;'0272';Includi\n"
        "  RICALCOLACAMPOPX=PercSconto2;(((PercSconto2+PercSconto2)/2)+15);((PercSconto2='30')AND(FornitorePrincipale='0272'))\n"
        "  RICALCOLACAMPOPX=PercSconto2;(PercSconto2+1);((PercSconto2='45')AND(FornitorePrincipale='0272'))\n\n"
        "  LocateSecondario=Codice2;Codice2\n"
        "  Codice2=CodiceIB\n\n"
        "ESECUZIONE\n"
        "La tabella Paradox resta riservata all'elaborazione fino alla fine (una tabella aperta\n"
        "da un altro programma non viene modificata). Le modifiche vengono salvate tutte insieme\n"
        "alla fine: \"Interrompi\" o un errore di scrittura lasciano la tabella com'era\n"
        "(\"Nessuna modifica salvata\"). Un record con un valore non accettato da un campo, o con\n"
        "una chiave già presente, viene segnalato nel registro e gli altri restano.\n");
}

// ---------------------------------------------------------------------- window

TAggFDBBDEForm::TAggFDBBDEForm(TTabForm& sessione, Prompter& prompter, QWidget* parent)
    : QDialog(parent), sessione_(&sessione), prompter_(&prompter) {
    setWindowTitle(QStringLiteral("Aggiornamenti da FDB a BDE - Ditta: ") + sessione.NomeProgetto);
    // The path mapping is read only when the options file is set and exists; otherwise mappatura_
    // stays as default-constructed.
    if (!sessione.IniOpzioni.isEmpty() && QFileInfo::exists(sessione.IniOpzioni))
        mappatura_ = Paths::Mapping::fromIni(IniFile(sessione.IniOpzioni));
    auto* layout = new QVBoxLayout(this);
    Barra = new QProgressBar(this);
    Barra->setRange(0, 100);
    Barra->hide();
    layout->addWidget(Barra);
    PanelPrincipale = new QWidget(this);
    auto* principale = new QVBoxLayout(PanelPrincipale);
    principale->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PanelPrincipale);
    // The grid has one column per name in kColonne, seven in all.
    Griglia = new QTableWidget(0, kColonne.size(), PanelPrincipale);
    Griglia->setHorizontalHeaderLabels(kColonne);
    TitoliLeggibili(Griglia);
    Griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    Griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    Griglia->verticalHeader()->hide();
    Griglia->setMaximumHeight(140);
    principale->addWidget(Griglia);

    // Every button made here has auto-default off, so Enter in a field does not press one. Its
    // parent is the main panel, so disabling the panel disables them all.
    auto bottone = [this](const QString& t) {
        auto* b = new QPushButton(t, PanelPrincipale);
        b->setAutoDefault(false);
        return b;
    };
    auto* campi = new QGridLayout;
    EditCodice = new QLineEdit(PanelPrincipale);
    EditCodice->setReadOnly(true);
    ButtonTitolo = bottone(QStringLiteral("Titolo"));
    EditTitolo = new QLineEdit(PanelPrincipale);
    EditTitolo->setMaxLength(40);
    ButtonTabellaFdb = bottone(QStringLiteral("Tabella FDB"));
    EditTabellaFdb = new QLineEdit(PanelPrincipale);
    EditTabellaFdb->setMaxLength(31);
    ButtonTabellaPx = bottone(QStringLiteral("Tabella PX"));
    EditPercorsoPx = new QLineEdit(PanelPrincipale);
    EditPercorsoPx->setMaxLength(128);
    EditTabellaPx = new QLineEdit(PanelPrincipale);
    EditTabellaPx->setMaxLength(31);
    MemoNote = new QPlainTextEdit(PanelPrincipale);
    MemoNote->setMaximumHeight(50);
    ButtonScript = bottone(QStringLiteral("Script"));
    MemoScript = new QPlainTextEdit(PanelPrincipale);
    MemoScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    CheckIgnora = new QCheckBox(PanelPrincipale);
    LabelIgnora = new QLabel(QStringLiteral("Ignora controllo\nvalidità campi\nper il ricalcolo\ncampo PX"),
                             PanelPrincipale);
    LabelRaccomandazione =
        new QLabel(QStringLiteral("Raccomandazione:\nOgni istruzione\nva sviluppata\nsu una sola riga"), PanelPrincipale);
    // r counts the grid rows of the detail layout. The script row also carries the side column at
    // column 2.
    int r = 0;
    campi->addWidget(new QLabel(QStringLiteral("Codice"), PanelPrincipale), r, 0);
    campi->addWidget(EditCodice, r++, 1);
    campi->addWidget(ButtonTitolo, r, 0);
    campi->addWidget(EditTitolo, r++, 1);
    campi->addWidget(ButtonTabellaFdb, r, 0);
    campi->addWidget(EditTabellaFdb, r++, 1);
    campi->addWidget(ButtonTabellaPx, r, 0);
    auto* px = new QHBoxLayout;
    px->addWidget(EditPercorsoPx, 3);
    px->addWidget(EditTabellaPx, 1);
    campi->addLayout(px, r++, 1);
    campi->addWidget(new QLabel(QStringLiteral("Note"), PanelPrincipale), r, 0);
    campi->addWidget(MemoNote, r++, 1);
    campi->addWidget(ButtonScript, r, 0, Qt::AlignTop);
    campi->addWidget(MemoScript, r, 1);
    auto* lato = new QVBoxLayout;
    auto* ignora = new QHBoxLayout;
    ignora->addWidget(CheckIgnora);
    ignora->addWidget(LabelIgnora);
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

    MemoLog = new QPlainTextEdit(this);
    MemoLog->setReadOnly(true);
    MemoLog->setFont(QFont(QStringLiteral("Tahoma")));
    MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoLog->setMaximumHeight(140);
    layout->addWidget(MemoLog);
    // Interrompi is parented to the dialog, not to the main panel, so it stays usable while
    // ElaboraClick disables the panel.
    ButtonInterrompi = new QPushButton(QStringLiteral("Interrompi"), this);
    ButtonInterrompi->setAutoDefault(false);
    ButtonInterrompi->setEnabled(false);
    layout->addWidget(ButtonInterrompi, 0, Qt::AlignRight);
    resize(820, 720);

    connect(ButtonNuovo, &QPushButton::clicked, this, &TAggFDBBDEForm::NuovoClick);
    connect(ButtonEdit, &QPushButton::clicked, this, &TAggFDBBDEForm::EditClick);
    connect(ButtonMemorizza, &QPushButton::clicked, this, &TAggFDBBDEForm::MemorizzaClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TAggFDBBDEForm::AnnullaClick);
    connect(ButtonElimina, &QPushButton::clicked, this, &TAggFDBBDEForm::EliminaClick);
    connect(ButtonAggiorna, &QPushButton::clicked, this, &TAggFDBBDEForm::AggiornaClick);
    connect(ButtonControllo, &QPushButton::clicked, this, &TAggFDBBDEForm::ControlloClick);
    connect(ButtonElabora, &QPushButton::clicked, this, &TAggFDBBDEForm::ElaboraClick);
    connect(ButtonInterrompi, &QPushButton::clicked, this, &TAggFDBBDEForm::InterrompiClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TAggFDBBDEForm::HelpClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::close);
    connect(ButtonTitolo, &QPushButton::clicked, this, [this] { EditTitolo->setFocus(); });
    connect(ButtonScript, &QPushButton::clicked, this, [this] { MemoScript->setFocus(); });
    connect(ButtonTabellaFdb, &QPushButton::clicked, this, &TAggFDBBDEForm::TabellaFdbClick);
    connect(ButtonTabellaPx, &QPushButton::clicked, this, &TAggFDBBDEForm::TabellaPxClick);
    // While editing, a row change would overwrite the fields being edited, so it is ignored.
    connect(Griglia, &QTableWidget::currentCellChanged, this,
            [this](int riga, int, int, int) { if (!modifica_) mostra(riga); });

    // The job table is set up before the first read. On failure a fixed message is shown, and
    // ricarica then reports its own read error.
    try {
        CreaTabellaAggFdbBde(sessione.IBDatabase1(), sessione.IBTransaction1());
    } catch (const fb::Error&) {
        prompter.error(kErroreCreaTabellaAggFdbBde);
    }
    // Code 0 picks the first row, unless a job has code 0.
    ricarica(0);
    impostaModo(false);
}

TAggFDBBDEForm::~TAggFDBBDEForm() = default;

void TAggFDBBDEForm::ricarica(int codice) {
    // The list is cleared first, so a failed read leaves an empty grid instead of the old rows.
    lavori_.clear();
    try {
        lavori_ = LeggiLavoriAggFdbBde(sessione_->IBDatabase1(), sessione_->IBTransaction1());
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
    }
    // Signals are blocked so that filling the grid does not call mostra per row. mostra runs once
    // at the end with the chosen row.
    const QSignalBlocker blocco(Griglia);
    Griglia->setRowCount(int(lavori_.size()));
    int scelta = 0;
    for (int i = 0; i < int(lavori_.size()); ++i) {
        const LavoroAggFdbBde& l = lavori_[size_t(i)];
        const QStringList valori = {QString::number(l.codice), l.titolo, l.tabellaFdb, l.tabellaPx,
                                    l.percorsoPx, l.note, l.script};
        for (int c = 0; c < valori.size(); ++c) Griglia->setItem(i, c, new QTableWidgetItem(valori[c]));
        // The last match wins, and with no match the first row is chosen. Example: with codes 3,
        // 7, 9 and codice 7, row 1 is selected.
        if (l.codice == codice) scelta = i;
    }
    if (!lavori_.empty()) Griglia->setCurrentCell(scelta, 0);
    // -1 blanks every field when there are no jobs.
    mostra(lavori_.empty() ? -1 : scelta);
}

void TAggFDBBDEForm::mostra(int riga) {
    const bool c = riga >= 0 && riga < int(lavori_.size());
    // An out-of-range row shows a default-constructed job, so the text fields come out empty.
    const LavoroAggFdbBde l = c ? lavori_[size_t(riga)] : LavoroAggFdbBde{};
    EditCodice->setText(c ? QString::number(l.codice) : QString());
    EditTitolo->setText(l.titolo);
    EditTabellaFdb->setText(l.tabellaFdb);
    EditPercorsoPx->setText(l.percorsoPx);
    EditTabellaPx->setText(l.tabellaPx);
    MemoNote->setPlainText(l.note);
    MemoScript->setPlainText(l.script);
    // Records the shown job's code. salva uses it as the key of the row to update, and
    // AggiornaClick uses it to reselect.
    codiceVecchio_ = l.codice;
}

// In edit, the editable fields and their buttons are on. In browse, the browse commands and the
// grid are on. Memorizza, Annulla, Aggiorna, Controllo and Help stay on in both, so Memorizza and
// Annulla test modifica_ themselves.
void TAggFDBBDEForm::impostaModo(bool modifica) {
    modifica_ = modifica;
    for (QWidget* w : std::initializer_list<QWidget*>{EditTitolo, EditTabellaFdb, EditPercorsoPx, EditTabellaPx,
                                                      MemoNote, MemoScript, ButtonTitolo, ButtonTabellaFdb,
                                                      ButtonTabellaPx, ButtonScript})
        w->setEnabled(modifica);
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonNuovo, ButtonEdit, ButtonElimina, ButtonElabora,
                                                      ButtonChiudi, Griglia})
        w->setEnabled(!modifica);
}

LavoroAggFdbBde TAggFDBBDEForm::dalCampi() const {
    LavoroAggFdbBde l;
    // Empty or non-numeric text gives 0.
    l.codice = EditCodice->text().toInt();
    l.titolo = EditTitolo->text();
    // Table names and the path are trimmed; title, notes and script are kept as typed. The
    // checkbox state is included.
    l.tabellaFdb = EditTabellaFdb->text().trimmed();
    l.percorsoPx = EditPercorsoPx->text().trimmed();
    l.tabellaPx = EditTabellaPx->text().trimmed();
    l.note = MemoNote->toPlainText();
    l.script = MemoScript->toPlainText();
    l.ignoraControllo = CheckIgnora->isChecked();
    return l;
}

ControlloAggiornamento TAggFDBBDEForm::controlla() {
    // This checker has no log callback, so only the returned result matters.
    AggiornamentoFdbBde a(sessione_->IBDatabase1(), *prompter_, *this, {}, mappatura_);
    ControlloAggiornamento c = a.controlla(dalCampi());
    // A table error is shown at once as an error and its text cleared. Callers then read a failed
    // check with empty text as already reported.
    if (a.erroreTabella()) {
        prompter_->error(c.segnalazione);
        c.segnalazione.clear();
    }
    return c;
}

void TAggFDBBDEForm::ControlloClick() {
    const ControlloAggiornamento c = controlla();
    // Success gives an info message. A failure with text gives a warning, and one without text was
    // already shown by controlla.
    if (c.esito == ControlloAggiornamento::Esito::Corretto)
        prompter_->info(QStringLiteral("Lo script è formalmente corretto"));
    else if (!c.segnalazione.isEmpty())
        prompter_->warning(c.segnalazione);
}

void TAggFDBBDEForm::NuovoClick() {
    int codice = 0;
    try {
        // The next code is read before the form changes, so a failure leaves browse untouched.
        codice = ProssimoCodiceLavoro(sessione_->IBDatabase1(), sessione_->IBTransaction1(), kTabellaAggFdbBde);
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        return;
    }
    // mostra(-1) blanks every field, then the reserved code is put in.
    mostra(-1);
    EditCodice->setText(QString::number(codice));
    nuovo_ = true;
    impostaModo(true);
    EditTitolo->setFocus();
}

void TAggFDBBDEForm::EditClick() {
    // Without jobs there is nothing to edit, so the window stays in browse.
    if (lavori_.empty()) return;
    nuovo_ = false;
    impostaModo(true);
}

// Deletes or saves the job in the fields on the session's default transaction. On success it
// leaves edit mode and reloads the list.
void TAggFDBBDEForm::salva(bool elimina) {
    const LavoroAggFdbBde l = dalCampi();
    fb::Database& db = sessione_->IBDatabase1();
    fb::Transaction& tr = sessione_->IBTransaction1();
    try {
        if (elimina)
            EliminaLavoro(db, tr, kTabellaAggFdbBde, l.codice);
        else
            SalvaLavoro(db, tr, kTabellaAggFdbBde, kColonne, l.codice,
                        {
                             {"TITOLO", l.titolo},
                             {"NOMETABELLAFDB", l.tabellaFdb},
                             {"NOMETABELLAPX", l.tabellaPx},
                             {"PERCORSOTABELLAPX", l.percorsoPx},
                             {"NOTE", l.note, true},
                             {"SCRIPT", l.script, true}},
                        nuovo_ ? std::nullopt : std::optional<int>(codiceVecchio_));
    } catch (const fb::Error& e) {
        // On error the window stays in edit with the typed values, so the user can correct them
        // and try again.
        prompter_->error(testo(e));
        return;
    }
    nuovo_ = false;
    impostaModo(false);
    // After a delete the list goes back to code 0, which is normally the first row. After a save
    // it reselects the saved code.
    ricarica(elimina ? 0 : l.codice);
}

void TAggFDBBDEForm::MemorizzaClick() {
    if (!modifica_) {
        prompter_->info(QStringLiteral("Non ci sono modifiche da salvare"));
        return;
    }
    // The script is checked before saving. A failed check with a message asks whether to save
    // anyway.
    const ControlloAggiornamento c = controlla();
    if (c.esito != ControlloAggiornamento::Esito::Corretto) {
        if (c.segnalazione.isEmpty()) return;  // the table's error has been shown
        // If segnalazione is "X", the question reads "X. Salvare comunque le modifiche?".
        if (prompter_->question(c.segnalazione + QStringLiteral(". Salvare comunque le modifiche?"),
                                Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
            return;
    }
    salva(false);
}

void TAggFDBBDEForm::AnnullaClick() {
    if (!modifica_) {
        prompter_->info(QStringLiteral("Non ci sono modifiche da annullare"));
        return;
    }
    if (prompter_->question(QStringLiteral("Sicuro di voler annullare le modifiche?"), Prompter::Buttons::YesNo) !=
        Prompter::Answer::Yes)
        return;
    // Cancelling reuses Aggiorna: it rolls back, leaves edit mode and reloads on the last shown
    // code.
    AggiornaClick();
}

void TAggFDBBDEForm::AggiornaClick() {
    try {
        // Errors from the rollback are ignored, so leaving edit mode and reloading below always
        // happen.
        sessione_->IBTransaction1().rollbackRetaining();
    } catch (const fb::Error&) {
    }
    nuovo_ = false;
    impostaModo(false);
    // Reselects the job whose code mostra last recorded.
    ricarica(codiceVecchio_);
}

void TAggFDBBDEForm::EliminaClick() {
    // This check works on the loaded list, not on the selection.
    if (lavori_.empty()) {
        prompter_->info(QStringLiteral("Non ci sono record da cancellare!"));
        return;
    }
    if (prompter_->question(QStringLiteral("Sicuro di voler cancellare il record selezionato?"),
                            Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    // salva(true) deletes by the code in EditCodice, which mostra set from the selected row.
    salva(true);
}

void TAggFDBBDEForm::TabellaFdbClick() {
    QString scelta;
    try {
        // The table list is read from the database each time the button is pressed. The field
        // changes only when the user confirms a choice.
        if (prompter_->chooseTable(QStringLiteral("Tabella FDB"), LeggiTabelleUtente(sessione_->IBDatabase1()), scelta))
            EditTabellaFdb->setText(scelta);
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
    }
}

void TAggFDBBDEForm::TabellaPxClick() {
    // The stored path is turned into a local one through the mapping and joined to the table name
    // before the file dialog opens. With an empty path the dialog gets an empty start.
    QString percorso = EditPercorsoPx->text().isEmpty()
                           ? QString()
                           : Paths::toLocalPath(EditPercorsoPx->text(), mappatura_) + EditTabellaPx->text();
    if (!prompter_->chooseOpenFile(QStringLiteral("Tabella PX"), QStringLiteral("Tabelle Paradox (*.DB)|*.DB"),
                                   percorso))
        return;
    EditPercorsoPx->setText(Paths::withTrailingBackslash(Paths::extractFilePath(percorso)));
    EditTabellaPx->setText(Paths::extractFileName(percorso));
}

void TAggFDBBDEForm::HelpClick() {
    THelpAggFDBBDEForm help(sessione_->NomeProgetto, this);
    help.exec();
}

void TAggFDBBDEForm::ElaboraClick() {
    // Elabora is disabled while editing, so dalCampi here gives the selected job as shown, plus
    // the state of the checkbox.
    if (lavori_.empty()) {
        prompter_->warning(QStringLiteral("La tabella è vuota: si prega di inserire almeno un record"));
        return;
    }
    if (prompter_->question(QStringLiteral("Eseguire l'elaborazione?"), Prompter::Buttons::YesNo) !=
        Prompter::Answer::Yes)
        return;
    MemoLog->clear();
    // The panel is disabled so no other command runs during the job.
    PanelPrincipale->setEnabled(false);
    Barra->setValue(0);
    Barra->show();
    ButtonInterrompi->setEnabled(true);
    // The stop flag is cleared before the run, so a stop asked for earlier does not carry over.
    interrompi_ = false;
    inCorso_ = true;
    // Starts the timer that stopRequested uses to pace event processing.
    eventi_.start();
    {
        AggiornamentoFdbBde a(sessione_->IBDatabase1(), *prompter_, *this,
                              [this](const QString& r) { MemoLog->appendPlainText(r); }, mappatura_);
        a.esegui(dalCampi());
    }
    // Clearing inCorso_ lets the window close again and stops stopRequested from processing
    // events.
    inCorso_ = false;
    Barra->setValue(0);
    Barra->hide();
    ButtonInterrompi->setEnabled(false);
    PanelPrincipale->setEnabled(true);
}

void TAggFDBBDEForm::InterrompiClick() {
    // Only sets the flag. The updater sees it at its next stopRequested call.
    if (prompter_->question(QStringLiteral("Interrompere l'elaborazione?"), Prompter::Buttons::YesNo) ==
        Prompter::Answer::Yes)
        interrompi_ = true;
}

// The value is clamped, so 130 shows as 100 and -5 as 0.
void TAggFDBBDEForm::setPercent(int percent) { Barra->setValue(qBound(0, percent, 100)); }

// Called by the updater while it works. It lets the event loop run at most once every 50 ms, so
// the window repaints and Interrompi can be clicked, and it returns the flag that InterrompiClick
// sets.
bool TAggFDBBDEForm::stopRequested() {
    // An invalid timer makes events run at once. Outside a run, no events are processed.
    if (inCorso_ && (!eventi_.isValid() || eventi_.elapsed() >= 50)) {
        QCoreApplication::processEvents();
        eventi_.restart();
    }
    return interrompi_;
}

void TAggFDBBDEForm::closeEvent(QCloseEvent* e) {
    // Closing is refused while editing, with a warning, and while a job runs, without one.
    if (modifica_ || inCorso_) {
        if (modifica_)
            prompter_->warning(
                QStringLiteral("Si prega di salvare o annullare le modifiche prima di chiudere la finestra"));
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TAggFDBBDEForm::reject() {
    if (modifica_ || inCorso_) {
        // Escape goes through close so that closeEvent applies the same refusal and warning.
        close();
        return;
    }
    QDialog::reject();
}

void ApriAggiornamentiFdbBde(ContestoStrumento& c) { ApriConSessione<TAggFDBBDEForm>(c); }

}  // namespace qg
