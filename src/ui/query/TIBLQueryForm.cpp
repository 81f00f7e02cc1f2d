/*
 * Runs the query window. One stacked page edits the definition grid; the other shows the result,
 * either as a grid or, with Record on, as a name/value list for the current row. The definition is
 * def_, or in history mode the one held by catena_; definizione() picks between them, every edit
 * goes through it, and defModel_ is told of changed rows. EseguiQuery restarts the default
 * transaction, runs the engine and calls SettaFormRisposta to bind risModel_ and switch pages.
 * Chiudi, reject and F11 go through domandeChiusura, which compares with salvata_ or with the
 * stored history before the window or a step goes.
 */
#include "ui/query/TIBLQueryForm.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/common/Formats.h"
#include "core/common/MemTable.h"
#include "core/common/Prompter.h"
#include "core/batch/EsecuzioneDefinizione.h"
#include "core/grafici/SorgenteGraficoRisultato.h"
#include "core/session/TSemaforiSituazioni.h"
#include "core/query/CatenaQuery.h"
#include "core/query/CodiciRaggruppamento.h"
#include "core/query/MotoreQuery.h"
#include "core/query/OrdinamentoTotali.h"
#include "core/query/QueryCollegate.h"
#include "core/query/SommaRaggruppamento.h"
#include "core/query/StoricoQuery.h"
#include "core/query/SommaRisultato.h"
#include "core/query/TotaliColonna.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Table.h"
#include "fb/Transaction.h"
#include "report/SorgenteStampaDataset.h"
#include "report/SorgenteStampaMemoria.h"
#include "report/StatoStampaQuery.h"
#include "ui/export/EsportaRisultato.h"
#include "ui/grafici/TGraficoForm.h"
#include "ui/query/AzioniDefinizione.h"
#include "ui/query/DefinizioneModel.h"
#include "ui/query/RisultatoModel.h"
#include "ui/query/TIBFQuerForm.h"
#include "ui/query/TCalcSommaForm.h"
#include "ui/query/TOrdETotForm.h"
#include "ui/query/TQRaggruppamentiForm.h"
#include "ui/query/TSommaForm.h"
#include "ui/query/TMostraMemoForm.h"
#include "ui/query/VistaRecord.h"
#include "ui/report/StampaRisultato.h"
#include "ui/report/UscitaStampaQt.h"

namespace qg {

namespace {

// Auto-default is off, so Enter in the grids is not taken as a click on the last focused button.
QPushButton* nuovoPulsante(const QString& testo, QWidget* parent, QLayout* l) {
    auto* b = new QPushButton(testo, parent);
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
}

// A column that shows a field name of 31 characters in full (the names of the
// catalogue are at most 31 long).
int larghezzaNome(const QTableView& g) {
    // The width is 31 wide 'N' glyphs plus 16 pixels of padding.
    return g.fontMetrics().horizontalAdvance(QString(31, u'N')) + 16;
}

QLabel* etichetta(const QString& testo, QWidget* parent, QLayout* l) {
    auto* e = new QLabel(testo, parent);
    l->addWidget(e);
    return e;
}

}  // namespace

// Only the definition is built here. History mode, the initial condition and an automatic run wait
// for Attiva, which the first show calls.
TIBLQueryForm::TIBLQueryForm(fb::Database& db, fb::Table& tabella, const AperturaQuery& apertura,
                             Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      apertura_(apertura),
      utente_(apertura.utente),
      db_(&db),
      ditta_(apertura.nomeProgetto),
      dirBase_(apertura.directory),
      dirBin_(apertura.directoryBin),
      tabella_(QString::fromStdString(tabella.tableName())),
      prompter_(&prompter),
      motore_(std::make_unique<MotoreQuery>(db, prompter)),
      azioni_(std::make_unique<AzioniDefinizione>(*this)),
      statoStampa_(
          std::make_unique<StatoStampaQuery>(std::make_unique<UscitaStampaQt>(this), prompter)) {
    setWindowTitle(QStringLiteral("Query"));
    resize(640, 650);
    QStringList campi;
    for (const auto& f : tabella.fieldDefs()) campi << QString::fromStdString(f.name);
    def_ = DefinizioneIniziale(campi);
    // Rows are sorted by Numero so the grid shows them in that order.
    std::sort(def_.begin(), def_.end(),
              [](const RigaDefinizione& a, const RigaDefinizione& b) { return a.Numero < b.Numero; });
    // salvata_ is the baseline that domandeChiusura compares with to detect user changes.
    salvata_ = def_;

    auto* l = new QVBoxLayout(this);
    pagine_ = new QStackedWidget(this);
    l->addWidget(pagine_);
    costruisciDefinizione();
    costruisciRisultato();
    pagine_->setCurrentIndex(0);
}

TIBLQueryForm::~TIBLQueryForm() {
    // The grids stop reading their models, and the definition's model goes, before
    // the chain that holds the definition it reads: a visible grid asks its model for
    // data while the window's children are being destroyed.
    if (defGrid_) defGrid_->setModel(nullptr);
    delete defModel_;
    defModel_ = nullptr;
    risModel_->imposta(nullptr);
    catena_.reset();
    semaforo_.reset();  // releases the successive-query semaphore
}

// Every reader and editor of the definition goes through here, so in history mode edits land on
// the chain's current step, not on def_.
Definizione& TIBLQueryForm::definizione() { return catena_ ? catena_->definizione() : def_; }

// A Blocco row locks the show/hide choices: both F3 and the select-all buttons check this first.
bool TIBLQueryForm::bloccata() const {
    const Definizione& d = catena_ ? catena_->definizione() : def_;
    return std::any_of(d.begin(), d.end(),
                       [](const RigaDefinizione& r) { return r.Mostra == TipoRiga::Blocco; });
}

QPushButton* TIBLQueryForm::pulsante(const QString& testo) const {
    // "&Chiudi" is on both views: the one that shows comes first.
    QPushButton* nascosto = nullptr;
    // A matching button that is hidden is kept only as a fallback. The result is null when no
    // button has that text.
    for (auto* b : findChildren<QPushButton*>()) {
        if (b->text() != testo) continue;
        if (b->isVisible()) return b;
        if (!nascosto) nascosto = b;
    }
    return nascosto;
}

// ---- construction of the views

void TIBLQueryForm::costruisciDefinizione() {
    auto* pagina = new QWidget(pagine_);
    auto* l = new QHBoxLayout(pagina);
    // The model reads def_ directly. Attiva replaces it when history mode brings its own
    // definition.
    defModel_ = new DefinizioneModel(def_, this);
    defGrid_ = new QTableView(pagina);
    defGrid_->setModel(defModel_);
    defGrid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing, F2 or a click on a selected cell opens the editor. A double click is not an edit
    // trigger because it is wired to F3.
    defGrid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                              QAbstractItemView::SelectedClicked);
    defGrid_->horizontalHeader()->setStretchLastSection(true);
    defGrid_->verticalHeader()->hide();
    impostaColonneDefinizione();
    // F3 to F10 on the grid arrive through eventFilter.
    defGrid_->installEventFilter(this);
    connect(defGrid_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { F3Definizione(i.row()); });
    l->addWidget(defGrid_, 1);

    popupDef_ = new QMenu(this);
    azionePrec_ = popupDef_->addAction(QStringLiteral("Precedente"));
    connect(azionePrec_, &QAction::triggered, this, &TIBLQueryForm::Precedente);
    azioneSucc_ = popupDef_->addAction(QStringLiteral("Successiva"));
    connect(azioneSucc_, &QAction::triggered, this, &TIBLQueryForm::Successiva);
    // The entries show their keys; the keys themselves are the window's (F11 and
    // F12 work anywhere in it), so the shortcuts act only inside the open menu.
    azionePrec_->setShortcut(QKeySequence(Qt::Key_F11));
    azioneSucc_->setShortcut(QKeySequence(Qt::Key_F12));
    for (QAction* a : {azionePrec_, azioneSucc_}) a->setShortcutContext(Qt::WidgetShortcut);
    connect(popupDef_->addAction(QStringLiteral("Copia Sql nel clipboard")), &QAction::triggered,
            this, &TIBLQueryForm::CopiaSql);
    connect(popupDef_->addAction(QStringLiteral("Inserisci somma con raggruppamento corrente")),
            &QAction::triggered, this, &TIBLQueryForm::InserisciSommaRaggruppamento);
    // The menu opens at the click point, mapped from viewport to screen coordinates.
    defGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(defGrid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popupDef_->popup(defGrid_->viewport()->mapToGlobal(p)); });

    auto* pannello = new QWidget(pagina);
    auto* p = new QVBoxLayout(pannello);
    connect(nuovoPulsante(QStringLiteral("&Esegui Query"), pannello, p), &QPushButton::clicked,
            this, [this] { EseguiQuery(); });
    connect(nuovoPulsante(QStringLiteral("&Seleziona Tutto"), pannello, p), &QPushButton::clicked,
            this, [this] { SelezionaTutto(true); });
    connect(nuovoPulsante(QStringLiteral("&Deselez. Tutto"), pannello, p), &QPushButton::clicked,
            this, [this] { SelezionaTutto(false); });
    // The definition dialogs.
    connect(nuovoPulsante(QStringLiteral("&Aggiungi tabella"), pannello, p), &QPushButton::clicked,
            this, &TIBLQueryForm::AggiungiTabella);
    connect(nuovoPulsante(QStringLiteral("E&limina tabella "), pannello, p), &QPushButton::clicked,
            this, &TIBLQueryForm::EliminaTabella);
    connect(nuovoPulsante(QStringLiteral("Elab. a&vanzate"), pannello, p), &QPushButton::clicked,
            this, &TIBLQueryForm::ElaborazioniAvanzate);
    connect(nuovoPulsante(QStringLiteral("COUNT"), pannello, p), &QPushButton::clicked, this,
            [this] { InserisciTotale(false); });
    connect(nuovoPulsante(QStringLiteral("SUM"), pannello, p), &QPushButton::clicked, this,
            [this] { InserisciTotale(true); });
    connect(nuovoPulsante(QStringLiteral("&Chiudi"), pannello, p), &QPushButton::clicked, this,
            &TIBLQueryForm::Chiudi);
    // The legend is plain labels; the keys themselves are handled in eventFilter.
    for (const char* t : {"F3 Selez/Deselez", "F4 ins.parentesi", "F5 ins.nome campo", "F6 ins. range",
                          "F7 ins. formule", "F8 Estr.Anni/Mesi", "F9 Editor condiz.", "F10 Ins. valore",
                          "OPERATORI:", "like, IS NULL", "<, >, =, <>", "AND, OR, NOT", "+,-,*,/",
                          "FORMATO DATE:", "'gg/mm/aaaa'"})
        etichetta(QString::fromUtf8(t), pannello, p);
    legendaPrec_ = etichetta(QStringLiteral("F11 Prec."), pannello, p);
    legendaSucc_ = etichetta(QStringLiteral("F12 Succ."), pannello, p);
    // The F11/F12 legends stay hidden until aggiornaLegendaPassi finds a previous or successive
    // step.
    legendaPrec_->hide();
    legendaSucc_->hide();
    p->addStretch();
    l->addWidget(pannello);
    pagine_->addWidget(pagina);
}

void TIBLQueryForm::impostaColonneDefinizione() {
    // Numero is hidden; Nome holds a 31-character name; the kind column is narrow;
    // Condizione takes the rest.
    defGrid_->setColumnHidden(DefinizioneModel::ColNumero, true);
    defGrid_->setColumnWidth(DefinizioneModel::ColNome, larghezzaNome(*defGrid_));
    const QFontMetrics titoli = defGrid_->horizontalHeader()->fontMetrics();
    // The kind column is as wide as the wider of a '0' in the cells and an 'M' in the header, plus
    // 16 pixels.
    defGrid_->setColumnWidth(DefinizioneModel::ColMostra,
                             std::max(defGrid_->fontMetrics().horizontalAdvance(u'0'),
                                      titoli.horizontalAdvance(u'M')) +
                                 16);
}

void TIBLQueryForm::costruisciRisultato() {
    auto* pagina = new QWidget(pagine_);
    auto* l = new QVBoxLayout(pagina);
    auto* barra = new QHBoxLayout;
    l->addLayout(barra);
    connect(nuovoPulsante(QStringLiteral("N.Rec."), pagina, barra), &QPushButton::clicked, this,
            &TIBLQueryForm::NumeroRecord);
    connect(nuovoPulsante(QStringLiteral("Font"), pagina, barra), &QPushButton::clicked, this,
            &TIBLQueryForm::ScegliFont);
    connect(nuovoPulsante(QStringLiteral("Record"), pagina, barra), &QPushButton::clicked, this,
            &TIBLQueryForm::VistaRecordOnOff);
    auto* somma = nuovoPulsante(QStringLiteral("So&mma"), pagina, barra);
    connect(somma, &QPushButton::clicked, this, &TIBLQueryForm::Somma);
    auto* ordTot = nuovoPulsante(QStringLiteral("&Ord./Tot."), pagina, barra);
    connect(ordTot, &QPushButton::clicked, this, &TIBLQueryForm::OrdinamentoTotali);
    auto* grafico = nuovoPulsante(QStringLiteral("&Grafico"), pagina, barra);
    connect(grafico, &QPushButton::clicked, this, &TIBLQueryForm::Grafico);
    connect(nuovoPulsante(QStringLiteral("&Stampa"), pagina, barra), &QPushButton::clicked, this,
            &TIBLQueryForm::Stampa);
    auto* esporta = nuovoPulsante(QStringLiteral("&Esporta"), pagina, barra);
    connect(esporta, &QPushButton::clicked, this, &TIBLQueryForm::Esporta);
    ritornaQuery_ = nuovoPulsante(QStringLiteral("&Ritorna a Query"), pagina, barra);
    connect(ritornaQuery_, &QPushButton::clicked, this, &TIBLQueryForm::RitornaAQuery);
    connect(nuovoPulsante(QStringLiteral("&Chiudi"), pagina, barra), &QPushButton::clicked, this,
            &TIBLQueryForm::Chiudi);
    // Ritorna sets DatiRitornati and accepts, while Chiudi ends in reject. The button shows only
    // when the opener sets MostraRitorna.
    ritorna_ = nuovoPulsante(QStringLiteral("Ritorna"), pagina, barra);
    connect(ritorna_, &QPushButton::clicked, this, [this] {
        DatiRitornati = true;
        accept();
    });
    ritorna_->hide();
    // These buttons hide while the record view is on; aggiornaPulsantiRecord applies this.
    nascostiInRecord_ = {somma, ordTot, esporta, grafico, ritornaQuery_};

    pagineRisultato_ = new QStackedWidget(pagina);
    risModel_ = new RisultatoModel(this);
    // Errors the model meets while reading rows reach the user through the prompter.
    connect(risModel_, &RisultatoModel::letturaFallita, this,
            [this](const QString& errore) { prompter_->error(errore); });
    risGrid_ = new QTableView(pagineRisultato_);
    risGrid_->setModel(risModel_);
    risGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns may be dragged; the record view follows the header's visual order.
    risGrid_->horizontalHeader()->setSectionsMovable(true);
    // A title wider than a capped column loses its end, never its beginning.
    risGrid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    risGrid_->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    risGrid_->installEventFilter(this);
    popupRis_ = new QMenu(this);
    risGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(risGrid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The menu has entries only when the result has memo fields, and it does not open when
        // empty.
        if (!popupRis_->isEmpty()) popupRis_->popup(risGrid_->viewport()->mapToGlobal(p));
    });
    pagineRisultato_->addWidget(risGrid_);

    // The record page: column 0 holds the field name and column 1 its value, with one row per line
    // of a memo.
    recGrid_ = new QTableWidget(0, 2, pagineRisultato_);
    recGrid_->setHorizontalHeaderLabels({QStringLiteral("NomeCampo"), QStringLiteral("Dato")});
    recGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recGrid_->verticalHeader()->hide();
    recGrid_->horizontalHeader()->setStretchLastSection(true);
    recGrid_->installEventFilter(this);
    pagineRisultato_->addWidget(recGrid_);
    l->addWidget(pagineRisultato_, 1);

    auto* legenda = new QHBoxLayout;
    l->addLayout(legenda);
    for (const char* t : {"F3: elimina campo", "F4: aspetto base", "F5: raggruppa cifre"})
        etichetta(QString::fromUtf8(t), pagina, legenda);
    legenda->addStretch();
    pagine_->addWidget(pagina);
}

// ---- activation

void TIBLQueryForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The first show triggers Attiva, after the base class has made the window visible.
    if (!attivata_) Attiva();
}

void TIBLQueryForm::Attiva() {
    // attivata_ makes Attiva run only once, whether it is called directly or from showEvent.
    if (attivata_) return;
    attivata_ = true;
    if (!ditta_.isEmpty()) setWindowTitle(QStringLiteral("Query - Ditta: ") + ditta_);
    // In history mode the chain takes over from def_. The old model is deleted later rather than
    // at once, because the grid still points at it until setModel.
    if (apertura_.storico) {
        catena_ = std::make_unique<CatenaQuery>(*motore_, *prompter_, utente_, tabella_,
                                                apertura_.area, apertura_.codice, def_);
        salvata_ = catena_->definizione();
        defModel_->deleteLater();
        defModel_ = new DefinizioneModel(catena_->definizione(), this);
        defGrid_->setModel(defModel_);
        impostaColonneDefinizione();
    }
    // CondizioneIniziale's first value is a row Numero. Its second is the condition written into
    // every row with that number.
    if (CondizioneIniziale) {
        for (auto& r : definizione())
            if (r.Numero == CondizioneIniziale->first) r.Condizione = CondizioneIniziale->second;
        defModel_->ricarica();
    }
    // What the opener gave is not a change of the user's.
    if (!catena_) salvata_ = def_;
    ritornaQuery_->setVisible(!SoloRisposta);
    ritorna_->setVisible(MostraRitorna);
    aggiornaLegendaPassi();
    // With eseguiSubito or SoloRisposta the query runs at once. If the run succeeds, MostraRecord
    // then switches to the record view.
    if (apertura_.eseguiSubito || SoloRisposta) {
        if (EseguiQuery() && MostraRecord && !vistaRecord_) VistaRecordOnOff();
    }
}

// ---- definition view

int TIBLQueryForm::rigaCorrenteDefinizione() const {
    // Returns -1 when no cell is current; the F-key handlers treat that as no row.
    const QModelIndex i = defGrid_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TIBLQueryForm::postaModifica() {
    // Moving the current cell ends the cell editor and keeps what was typed.
    const QModelIndex i = defGrid_->currentIndex();
    defGrid_->setCurrentIndex(QModelIndex());
    defGrid_->setCurrentIndex(i);
}

void TIBLQueryForm::F3Definizione(int riga) {
    Definizione& d = definizione();
    // Only field rows in range toggle, and a locked query refuses with a warning.
    if (riga < 0 || riga >= int(d.size()) || !d[size_t(riga)].eCampo()) return;
    if (bloccata()) {
        prompter_->warning(kMsgQueryBloccata);
        return;
    }
    RigaDefinizione& r = d[size_t(riga)];
    // Nascosto becomes Mostrato; any other kind becomes Nascosto.
    r.Mostra = r.Mostra == TipoRiga::Nascosto ? TipoRiga::Mostrato : TipoRiga::Nascosto;
    defModel_->rigaCambiata(riga);
}

void TIBLQueryForm::F4Definizione(int riga) {
    Definizione& d = definizione();
    if (riga < 0 || riga >= int(d.size()) || !d[size_t(riga)].eCampo()) return;
    QString& c = d[size_t(riga)].Condizione;
    bool apri = true;
    // There are three cases. An empty condition becomes "(" and the editor opens. One starting
    // with "(" gets ")" appended, with no editor. Any other is prefixed with "(" and the editor
    // opens. Example: "X>1" becomes "(X>1", and a second F4 makes it "(X>1)".
    if (c.isEmpty()) {
        c = QStringLiteral("(");
    } else if (c.startsWith(u'(')) {
        c += u')';
        apri = false;
    } else {
        c.prepend(u'(');
    }
    defModel_->rigaCambiata(riga);
    if (apri) {
        const QModelIndex i = defModel_->index(riga, DefinizioneModel::ColCondizione);
        defGrid_->setCurrentIndex(i);
        defGrid_->edit(i);
    }
}

void TIBLQueryForm::F5Definizione(int riga) {
    Definizione& d = definizione();
    if (riga < 0 || riga >= int(d.size()) || !d[size_t(riga)].eCampo()) return;
    // The field's own name is appended at the end of its condition, not at the cursor.
    d[size_t(riga)].Condizione += d[size_t(riga)].Nome;
    defModel_->rigaCambiata(riga);
}

void TIBLQueryForm::SelezionaTutto(bool seleziona) {
    if (bloccata()) {
        prompter_->warning(kMsgQueryBloccata);
        return;
    }
    for (auto& r : definizione()) {
        // Only the two selectable kinds change; other row kinds stay as they are.
        if (seleziona && r.Mostra == TipoRiga::Nascosto) r.Mostra = TipoRiga::Mostrato;
        else if (!seleziona && r.Mostra == TipoRiga::Mostrato) r.Mostra = TipoRiga::Nascosto;
    }
    defModel_->ricarica();
}

bool TIBLQueryForm::EseguiQuery() {
    // A cell still being edited is committed before the engine reads the definition.
    postaModifica();
    motore_->setModoCopia(false);
    // The model lets go of the old result first, so the grid does not read it while the engine
    // replaces it.
    risModel_->imposta(nullptr);
    bool ok = false;
    try {
        // Every run reads the data as they are now: the default transaction is
        // ended and started again.
        motore_->rilascia();
        fb::Transaction& tr = db_->defaultTransaction();
        if (tr.active()) tr.commit();
        tr.start();
        if (catena_) {
            ok = catena_->esegui();
        } else {
            // Linked queries are checked first. A failed check returns false before any run.
            if (!TestQueryCollegate(*db_, *prompter_, def_)) return false;
            ok = motore_->EseguiInterrogazione(def_, parametriEsecuzione());
        }
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.what()));
        ok = false;
    }
    // On failure the window stays on the definition page.
    if (!ok) return false;
    statoStampa_->invalidaLayout();
    SettaFormRisposta();
    return true;
}

void TIBLQueryForm::CopiaSql() {
    postaModifica();
    // In copy mode the engine composes the statement into testoCopia instead of running it. The
    // mode is turned off again whatever the outcome.
    motore_->setModoCopia(true);
    bool ok = false;
    try {
        // Composed with the very parameters of a run, so that the text is the
        // statement "Esegui Query" sends, union blocks included.
        ok = TestQueryCollegate(*db_, *prompter_, definizione()) &&
             motore_->EseguiInterrogazione(definizione(), parametriEsecuzione());
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.what()));
    }
    motore_->setModoCopia(false);
    if (!ok) return;
    TIBFQuerForm appoggio(motore_->testoCopia(), this);
    // The info message appears only when the support form was closed with Ok, that is, after the
    // copy.
    if (appoggio.exec() == QDialog::Accepted) prompter_->info(kScriptCopiato);
}

void TIBLQueryForm::InserisciTotale(bool somma) {
    // The current row, possibly -1, goes to the dialog. The model reloads only if the dialog
    // reports a change.
    if (TQRaggruppamentiForm::Esegui(definizione(), rigaCorrenteDefinizione(),
                                     somma ? Aggregato::Somma : Aggregato::Conteggio, this))
        defModel_->ricarica();
}

void TIBLQueryForm::InserisciSommaRaggruppamento() {
    QStringList campi;
    try {
        // The aggregable fields are read for the main table only.
        campi = SommaRaggruppamento::campiAggregabili(*db_, tabella_);
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.what()));
        return;
    }
    if (TCalcSommaForm::Esegui(definizione(), campi, this)) defModel_->ricarica();
}

// ---- result view

void TIBLQueryForm::SettaFormRisposta() {
    // The model is bound to the engine's result. Every column is unhidden, then server-dataset
    // columns marked not visible are hidden again. A local result shows every column.
    risModel_->imposta(motore_.get());
    for (int c = 0; c < risModel_->campi(); ++c) {
        risGrid_->setColumnHidden(c, false);
        if (!motore_->risultatoLocale()) {
            const auto& f = motore_->risultato().fieldDefs()[size_t(c)];
            if (!f.visible) risGrid_->setColumnHidden(c, true);
        }
    }
    QFont f = font();
    // One specific font family is swapped for the same family at 9 points, bold; any other window
    // font is used as it is.
    if (f.family() == QLatin1StringView("BorlandTE")) f = QFont(QStringLiteral("BorlandTE"), 9, QFont::Bold);
    risGrid_->setFont(f);
    impostaLarghezzeRisultato();
    aggiornaPopupRisultato();
    pagine_->setCurrentIndex(1);
    pagineRisultato_->setCurrentIndex(0);
    vistaRecord_ = false;
    aggiornaPulsantiRecord();
    vista_ = Vista::Risultato;
    // The first cell becomes current, so the record view and the F-keys have a row and field to
    // act on.
    if (risModel_->rowCount() > 0) risGrid_->setCurrentIndex(risModel_->index(0, 0));
}

// Each column fits the larger of the field's width in '0' digits and its title, plus margins,
// capped at kLarghezzaMassima digits. Example: a 10-digit field, 7-pixel digits and a header
// margin of 2 give 70 + 12 = 82 pixels, unless the title is wider.
void TIBLQueryForm::impostaLarghezzeRisultato() {
    const QFontMetrics celle(risGrid_->font());
    const QFontMetrics titoli(risGrid_->horizontalHeader()->font());
    const int carattere = celle.horizontalAdvance(u'0');
    const int margine = 2 * risGrid_->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    const int massima = RisultatoModel::kLarghezzaMassima * carattere + margine;
    for (int c = 0; c < risModel_->campi(); ++c) {
        const QString titolo = risModel_->headerData(c, Qt::Horizontal).toString();
        const int larghezza = std::max(risModel_->larghezzaCampo(c) * carattere,
                                       titoli.horizontalAdvance(titolo)) +
                              margine;
        risGrid_->setColumnWidth(c, std::min(larghezza, massima));
    }
}

void TIBLQueryForm::aggiornaPopupRisultato() {
    popupRis_->clear();
    for (int c = 0; c < risModel_->campi(); ++c) {
        // Only memo fields get a menu entry. c is captured by value, so each entry opens its own
        // field.
        if (!risModel_->eMemo(c)) continue;
        connect(popupRis_->addAction(QStringLiteral("Mostra campo ") + risModel_->nomeCampo(c)),
                &QAction::triggered, this, [this, c] { MostraCampo(c); });
    }
}

void TIBLQueryForm::MostraCampo(int campo) {
    const QModelIndex i = risGrid_->currentIndex();
    // With no current cell the first row is used; an empty result shows nothing.
    const int riga = i.isValid() ? i.row() : 0;
    if (riga >= risModel_->rowCount()) return;
    TMostraMemoForm f(risModel_->nomeCampo(campo), risModel_->testoCompleto(riga, campo), this);
    f.exec();
}

int TIBLQueryForm::campoCorrenteRisultato() const {
    const QModelIndex i = risGrid_->currentIndex();
    return i.isValid() ? i.column() : -1;
}

void TIBLQueryForm::NumeroRecord() {
    prompter_->info(kNumeroRecord + Formats::formatCount(risModel_->contaRecord()));
}

void TIBLQueryForm::ScegliFont() {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, risGrid_->font(), this);
    if (!ok) return;
    risGrid_->setFont(f);
    impostaLarghezzeRisultato();
    // fontScelto_ passes this font on to the print, and the print layout is invalidated because
    // the widths changed.
    fontScelto_ = true;
    statoStampa_->invalidaLayout();
}

void TIBLQueryForm::F3Risultato(int campo) {
    if (campo < 0 || campo >= risModel_->campi()) return;
    // The last visible column is never hidden: with only one left, F3 does nothing.
    int visibili = 0;
    for (int c = 0; c < risModel_->campi(); ++c)
        if (!risGrid_->isColumnHidden(c)) ++visibili;
    if (visibili <= 1) return;
    risGrid_->setColumnHidden(campo, true);
    // The field leaves the result for the print, the export and the stored look too.
    if (!motore_->risultatoLocale() && motore_->risultato().active())
        motore_->risultato().fieldDef(campo).visible = false;
    statoStampa_->invalidaLayout();
}

void TIBLQueryForm::F4Risultato() {
    if (!motore_) return;
    // Close and reopen: every column back to its plain look.
    if (!motore_->risultatoLocale() && motore_->risultato().active()) {
        // The model is detached during close and open, so the grid never reads a closed dataset.
        risModel_->imposta(nullptr);
        fb::Dataset& ds = motore_->risultato();
        try {
            ds.close();
            ds.open();
        } catch (const fb::Error& e) {
            prompter_->error(QString::fromStdString(e.what()));
            return;
        }
        // Labels, widths and visibility are reset on every field, which undoes earlier F3 hides.
        for (int c = 0; c < ds.fieldCount(); ++c) {
            fb::FieldDef& f = ds.fieldDef(c);
            f.displayLabel.clear();
            f.displayWidth = 0;
            f.visible = true;
        }
    }
    risModel_->imposta(motore_.get());
    // After every column is unhidden, the header is reset, and the widths and memo menu are
    // rebuilt for the reopened data.
    for (int c = 0; c < risModel_->campi(); ++c) risGrid_->setColumnHidden(c, false);
    risGrid_->horizontalHeader()->reset();
    impostaLarghezzeRisultato();
    aggiornaPopupRisultato();
    statoStampa_->invalidaLayout();
}

void TIBLQueryForm::F5Risultato(int campo) {
    if (campo < 0 || campo >= risModel_->campi()) return;
    // The model cycles the field's display format. Only the viewport repaints; column widths stay.
    risModel_->cicla(campo);
    risGrid_->viewport()->update();
}

void TIBLQueryForm::aggiornaPulsantiRecord() {
    for (auto* b : nascostiInRecord_) b->setVisible(!vistaRecord_);
    // Leaving the record view, "Ritorna a Query" shows again only when the window is not
    // result-only.
    if (!vistaRecord_) ritornaQuery_->setVisible(!SoloRisposta);
}

void TIBLQueryForm::VistaRecordOnOff() {
    // The toggle needs the result page; from the definition it is ignored.
    if (vista_ == Vista::Definizione) return;
    vistaRecord_ = !vistaRecord_;
    if (vistaRecord_) {
        // The list is refilled at each switch, so it shows the row that is current at that moment.
        riempiVistaRecord();
        pagineRisultato_->setCurrentIndex(1);
        vista_ = Vista::Record;
    } else {
        pagineRisultato_->setCurrentIndex(0);
        vista_ = Vista::Risultato;
    }
    aggiornaPulsantiRecord();
    statoStampa_->invalidaLayout();
}

void TIBLQueryForm::riempiVistaRecord() {
    recGrid_->setRowCount(0);
    const QModelIndex i = risGrid_->currentIndex();
    const int riga = i.isValid() ? i.row() : 0;
    // With no row to show, the record list stays empty.
    if (riga >= risModel_->rowCount()) return;
    auto aggiungi = [this](const QString& nome, const QString& dato) {
        const int r = recGrid_->rowCount();
        recGrid_->insertRow(r);
        recGrid_->setItem(r, 0, new QTableWidgetItem(nome.left(40)));
        recGrid_->setItem(r, 1, new QTableWidgetItem(dato));
    };
    QHeaderView* h = risGrid_->horizontalHeader();
    // Columns follow the header's visual order and skip hidden ones, so the list matches what the
    // grid shows.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (risGrid_->isColumnHidden(c)) continue;
        const QString nome = risModel_->nomeCampo(c);
        if (risModel_->eMemo(c)) {
            // A memo is split into lines, each on its own row under the same field name. Other
            // values are shortened by VistaRecord::taglia.
            for (const QString& pezzo : VistaRecord::aCapo(risModel_->testoCompleto(riga, c)))
                aggiungi(nome, pezzo);
        } else {
            aggiungi(nome, VistaRecord::taglia(risModel_->testo(riga, c)));
        }
    }
    recGrid_->setColumnWidth(0, 270);
}

void TIBLQueryForm::Somma() {
    // With no fields in the result there is nothing to sum.
    if (risModel_->campi() == 0) return;
    TSommaForm f(*motore_, *prompter_, this);
    f.exec();
}

void TIBLQueryForm::OrdinamentoTotali() {
    if (risModel_->campi() == 0) return;
    // The sort and total settings start from the engine's result fields. Nothing changes unless
    // the dialog is accepted.
    qg::OrdinamentoTotali ord(qg::OrdinamentoTotali::campiRisultato(*motore_), *prompter_);
    TOrdETotForm f(ord, this);
    if (f.exec() != QDialog::Accepted) return;
    // The model detaches while the engine reorders and totals; SettaFormRisposta then binds it
    // again.
    risModel_->imposta(nullptr);
    ord.applica(*motore_);
    SettaFormRisposta();
    statoStampa_->invalidaLayout();
}

namespace {

// Maps the local table's column types onto print kinds; any type not listed prints as text.
TipoCampoStampa tipoStampa(QMetaType t) {
    switch (t.id()) {
        case QMetaType::Short:
            return TipoCampoStampa::SmallInt;
        case QMetaType::Int:
        case QMetaType::LongLong:
            return TipoCampoStampa::Integer;
        case QMetaType::Double:
            return TipoCampoStampa::Float;
        case QMetaType::Bool:
            return TipoCampoStampa::Boolean;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return TipoCampoStampa::Data;
        default:
            return TipoCampoStampa::Testo;
    }
}

}  // namespace

void TIBLQueryForm::Stampa() {
    if (risModel_->campi() == 0) return;
    RichiestaStampaRisultato r;
    r.ditta = ditta_;
    r.tabella = tabella_;
    r.dirBin = dirBin_;
    r.dirLavoro = dirBase_;
    r.vistaRecord = vistaRecord_;
    // The value width in characters is the record grid's width minus the 270-pixel name column, at
    // 8 pixels per character, plus one. Example: 750 pixels gives 480 / 8 + 1 = 61.
    r.larghezzaVistaRecord = (recGrid_->width() - 270) / 8 + 1;
    if (fontScelto_) r.fontGriglia = risGrid_->font();
    // There are three sources, tried in this order: the record view's rows, the local table, then
    // the server dataset.
    if (vistaRecord_) {
        // The record view prints as it shows: field names and values.
        QList<QVariantList> righe;
        for (int i = 0; i < recGrid_->rowCount(); ++i)
            righe << QVariantList{recGrid_->item(i, 0)->text(), recGrid_->item(i, 1)->text()};
        CampoStampa campo{QStringLiteral("Campo"), {}, 40};
        CampoStampa valore{QStringLiteral("Valore"), {}, r.larghezzaVistaRecord};
        SorgenteStampaMemoria sorgente({campo, valore}, righe);
        StampaRisultato(this, *prompter_, sorgente, r, *statoStampa_);
        return;
    }
    if (motore_->risultatoLocale()) {
        // Running sums and integer parts live in the local table.
        const MemTable& t = motore_->tabellaLocale();
        QList<CampoStampa> campi;
        for (int c = 0; c < t.fieldCount(); ++c) {
            CampoStampa f;
            f.nome = t.field(c).name;
            f.tipo = tipoStampa(t.field(c).type);
            // The print width is the name's length, with a minimum of 10 characters.
            f.larghezza = std::max<int>(10, int(f.nome.size()));
            // Digit grouping and the total flag come from the grouping code at the same column
            // index.
            f.cifre = CodiciRaggruppamento::tipoCifre(motore_->raggruppa().codice(c));
            f.totale = CodiciRaggruppamento::totale(motore_->raggruppa().codice(c));
            campi << f;
        }
        QList<QVariantList> righe;
        for (int i = 0; i < t.rowCount(); ++i) righe << t.row(i);
        SorgenteStampaMemoria sorgente(campi, righe);
        StampaRisultato(this, *prompter_, sorgente, r, *statoStampa_);
        return;
    }
    // An inactive dataset prints nothing and shows no message.
    if (!motore_->risultato().active()) return;
    SorgenteStampaDataset sorgente(motore_->risultato(), &motore_->raggruppa());
    StampaRisultato(this, *prompter_, sorgente, r, *statoStampa_);
}

void TIBLQueryForm::Grafico() {
    if (risModel_->campi() == 0) return;
    // Every row read first; a row the server cannot deliver has been told.
    risModel_->contaRecord();
    if (!risModel_->erroreLettura().isEmpty()) return;
    // The chart reads from a source built over the engine's result.
    const std::unique_ptr<SorgenteGrafico> sorgente = creaSorgenteGrafico(*motore_);
    TGraficoForm f(this, *sorgente, *prompter_);
    f.exec();
}

void TIBLQueryForm::Esporta() {
    if (risModel_->campi() == 0) return;
    // When the opener gives no export name, it defaults to the main table's name in upper case
    // plus ".CSV".
    const QString nome = apertura_.nomeExport.trimmed().isEmpty()
                             ? tabella_.toUpper() + QStringLiteral(".CSV")
                             : apertura_.nomeExport.trimmed();
    EsportaRisultato(this, *motore_, ditta_, apertura_.fileImpostazioni, nome);
}

void TIBLQueryForm::mostraDefinizione() {
    pagine_->setCurrentIndex(0);
    vistaRecord_ = false;
    vista_ = Vista::Definizione;
}

void TIBLQueryForm::RitornaAQuery() {
    std::vector<RigaAspetto> aspetto;
    // The look is offered only in history mode with a chain, outside the no-look area, and with a
    // result present.
    if (apertura_.storico && catena_ && apertura_.area != kAreaSenzaAspetto && risModel_->campi() > 0)
        aspetto = motore_->SalvaAspetto();
    // The definition page comes back before any question, whatever the user answers.
    mostraDefinizione();
    if (aspetto.empty()) return;
    try {
        StoricoQuery storico(*db_);
        const int area = catena_->areaCorrente();
        const double codice = catena_->codiceCorrente();
        // The look is stored only if it differs from the stored one and the user confirms.
        if (storico.aspettoCambiato(area, codice, aspetto) &&
            prompter_->question(kAggiornareAspetto, Prompter::OkCancel) == Prompter::Answer::Ok)
            storico.salvaAspetto(area, codice, aspetto);
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.what()));
    }
}

// ---- closing

void TIBLQueryForm::Chiudi() {
    // From the record view, Chiudi only goes back to the result grid.
    if (vista_ == Vista::Record) {
        VistaRecordOnOff();
        return;
    }
    if (!domandeChiusura()) return;
    // Past the first step of a chain, closing moves back one step instead of closing the window.
    if (catena_ && catena_->livello() > 0) {
        // The questions about this step were asked above.
        try {
            catena_->PassaAQueryPrecedente(!apertura_.storico);
        } catch (const fb::Error& e) {
            prompter_->error(QString::fromStdString(e.what()));
            return;
        }
        dopoCambioPasso();
        return;
    }
    // The model is detached and the engine released before the dialog ends.
    risModel_->imposta(nullptr);
    motore_->rilascia();
    QDialog::reject();
}

bool TIBLQueryForm::domandeChiusura() {
    if (!apertura_.storico || !catena_) {
        // Nothing is stored outside history mode: a changed definition goes only
        // when the user says so.
        if (definizione() == salvata_) return true;
        return prompter_->question(kChiudereQueryModificata, Prompter::OkCancel) ==
               Prompter::Answer::Ok;
    }
    try {
        StoricoQuery storico(*db_);
        const int area = catena_->areaCorrente();
        const double codice = catena_->codiceCorrente();
        // soloRisultato is true for a result-only window that is closing from the result view.
        const bool soloRisultato = vista_ == Vista::Risultato && SoloRisposta;
        // The result's look, as "Ritorna a Query" would offer it (the result-only
        // view always: it has no other way to keep it).
        if (vista_ == Vista::Risultato && risModel_->campi() > 0 &&
            (soloRisultato || apertura_.area != kAreaSenzaAspetto)) {
            const auto aspetto = motore_->SalvaAspetto();
            if (storico.aspettoCambiato(area, codice, aspetto) &&
                prompter_->question(kAggiornareAspetto, Prompter::OkCancel) == Prompter::Answer::Ok)
                storico.salvaAspetto(area, codice, aspetto);
        }
        // The definition, whichever view the window is closed from.
        if (soloRisultato || !storico.interrogazioneCambiata(area, codice, catena_->definizione()))
            return true;
        const Definizione& d = catena_->definizione();
        // A Catena row named kQuerySuccessiva marks a step that depends on this one, so validation
        // is offered instead of a plain save.
        const bool successiva = std::any_of(d.begin(), d.end(), [](const RigaDefinizione& r) {
            return r.Mostra == TipoRiga::Catena && r.Nome == kQuerySuccessiva;
        });
        if (!successiva) {
            if (prompter_->question(kAggiornareStorico, Prompter::OkCancel) == Prompter::Answer::Ok)
                catena_->salva();
        } else if (prompter_->question(kControlloValidazione, Prompter::OkCancel) ==
                   Prompter::Answer::Ok) {
            // The changed step runs and its successor must still fit the new
            // result before the window goes; the validation compares with the
            // stored step, so it also asks "Aggiornare lo storico
            // interrogazioni?" and stores the step itself.
            if (!EseguiQuery()) return false;
            if (!catena_->ValidazioneNuovaRisposta()) {
                mostraDefinizione();
                defModel_->ricarica();
                return false;
            }
        } else if (prompter_->question(kSalvataggioSenzaValidazione, Prompter::OkCancel) ==
                   Prompter::Answer::Ok) {
            catena_->salva();
        }
        return true;
    } catch (const fb::Error& e) {
        // Nothing was stored: the window stays, with the definition as edited.
        prompter_->error(QString::fromStdString(e.what()));
        return false;
    }
}

// Escape and the title-bar close go through Chiudi, so they get the same questions and step
// handling.
void TIBLQueryForm::reject() { Chiudi(); }

// ---- keys

bool TIBLQueryForm::eventFilter(QObject* o, QEvent* e) {
    // Non-key events go straight to the base filter.
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // F11 works anywhere in the window: back one step, or "Chiudi" at the first;
    // F12 while the definition shows.
    if (k->key() == Qt::Key_F11) {
        Precedente();
        return true;
    }
    // F12 acts only on the definition page.
    if (k->key() == Qt::Key_F12 && vista_ == Vista::Definizione) {
        Successiva();
        return true;
    }
    if (o == defGrid_) {
        const int riga = rigaCorrenteDefinizione();
        switch (k->key()) {
        case Qt::Key_F3:
            F3Definizione(riga);
            return true;
        case Qt::Key_F4:
            F4Definizione(riga);
            return true;
        case Qt::Key_F5:
            F5Definizione(riga);
            return true;
        case Qt::Key_F6:
            F6Definizione(riga);
            return true;
        case Qt::Key_F7:
            F7Definizione(riga);
            return true;
        case Qt::Key_F8:
            F8Definizione(riga);
            return true;
        case Qt::Key_F9:
            F9Definizione(riga);
            return true;
        case Qt::Key_F10:
            F10Definizione(riga);
            return true;
        case Qt::Key_Insert:
            return true;  // rows are never inserted from the grid
        default:
            break;
        }
    } else if (o == risGrid_ || o == recGrid_) {
        switch (k->key()) {
        case Qt::Key_F3:
            // F3, F4 and F5 act only on the result grid but are swallowed on the record grid too.
            // F7 toggles the view from either grid.
            if (o == risGrid_) F3Risultato(campoCorrenteRisultato());
            return true;
        case Qt::Key_F4:
            if (o == risGrid_) F4Risultato();
            return true;
        case Qt::Key_F5:
            if (o == risGrid_) F5Risultato(campoCorrenteRisultato());
            return true;
        case Qt::Key_F7:
            VistaRecordOnOff();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TIBLQueryForm::keyPressEvent(QKeyEvent* e) {
    // F11 and F12 pressed elsewhere reuse the filter's handling, with the window passed as the
    // object.
    if (e->key() == Qt::Key_F11 || e->key() == Qt::Key_F12) {
        eventFilter(this, e);
        return;
    }
    // The result view's keys work whichever of its controls has the focus (a
    // toolbar button, the legend): they act on the grid's current field.
    if (vista_ != Vista::Definizione) {
        switch (e->key()) {
        case Qt::Key_F3:
        case Qt::Key_F4:
        case Qt::Key_F5:
        case Qt::Key_F7:
            // The key is routed as if it came from the grid of the current view. In the record
            // view, only F7 acts there.
            eventFilter(vista_ == Vista::Record ? static_cast<QObject*>(recGrid_) : risGrid_, e);
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(e);
}

// ---- definition dialogs

void TIBLQueryForm::F6Definizione(int riga) { azioni_->Range(riga); }
// F6 to F10 and the three definition buttons pass to AzioniDefinizione, which was built on this
// window.
void TIBLQueryForm::F7Definizione(int riga) { azioni_->Formule(riga); }
void TIBLQueryForm::F8Definizione(int riga) { azioni_->AnniMesi(riga); }
void TIBLQueryForm::F9Definizione(int riga) { azioni_->EditorCondizione(riga); }
void TIBLQueryForm::F10Definizione(int riga) { azioni_->Valore(riga); }
void TIBLQueryForm::AggiungiTabella() { azioni_->AggiungiTabella(); }
void TIBLQueryForm::EliminaTabella() { azioni_->EliminaTabella(); }
void TIBLQueryForm::ElaborazioniAvanzate() { azioni_->ElaborazioniAvanzate(); }

ParametriEsecuzione TIBLQueryForm::parametriEsecuzione() const {
    // In a chain the parameters are the chain's. Otherwise they come from the opener, plus the
    // union flag of def_.
    if (catena_) return catena_->parametri();
    ParametriEsecuzione p;
    p.tabellaPrincipale = tabella_;
    p.area = apertura_.area;
    p.codice = apertura_.codice;
    p.utente = utente_;
    p.unione = StoricoQuery::flag(def_).unione;
    return p;
}

int TIBLQueryForm::livello() const { return catena_ ? catena_->livello() : 0; }

// ---- successive steps

bool TIBLQueryForm::occupaSemaforo() {
    // A semaphore already held is reused. The object is created, and its tables made, only on
    // first need.
    if (semaforo_ && semaforo_->Occupata()) return true;
    if (!semaforo_) {
        auto s = std::make_unique<TSemaforiSituazioni>(nullptr, int16_t(utente_), *db_);
        QString messaggio;
        if (!s->CreaTabelle(messaggio)) {
            prompter_->error(messaggio);
            return false;
        }
        semaforo_ = std::move(s);
    }
    // The name carries the user number padded to four digits: user 7 gives QUERY_SUCC_0007. If the
    // semaphore cannot be taken, the step is refused.
    if (!semaforo_->Occupa(QStringLiteral("QUERY_SUCC_%1").arg(utente_, 4, 10, QChar(u'0')))) {
        prompter_->warning(kSemaforoSuccessive);
        return false;
    }
    return true;
}

void TIBLQueryForm::aggiornaLegendaPassi() {
    const FlagDefinizione fl = StoricoQuery::flag(definizione());
    const bool prec = catena_ && catena_->livello() > 0;
    legendaPrec_->setVisible(prec);
    // The F12 legend follows the definition's flag, whether or not a chain exists.
    legendaSucc_->setVisible(fl.haSuccessiva);
}

void TIBLQueryForm::dopoCambioPasso() {
    defModel_->ricarica();
    // The new step becomes the baseline for change checks.
    salvata_ = definizione();
    mostraDefinizione();
    aggiornaLegendaPassi();
    // Back at the first step, the semaphore is freed.
    if (livello() == 0 && semaforo_) semaforo_->Libera();
}

void TIBLQueryForm::Successiva() {
    // This works only from the definition page. In history mode the semaphore must be taken before
    // the chain moves.
    if (vista_ != Vista::Definizione) return;
    postaModifica();
    if (apertura_.storico && catena_) {
        if (!occupaSemaforo()) return;
        bool ok = false;
        try {
            ok = catena_->PassaAQuerySuccessiva();
        } catch (const fb::Error& e) {
            prompter_->error(QString::fromStdString(e.what()));
        }
        // dopoCambioPasso runs whatever the outcome; only a successful step goes on to run the
        // query.
        dopoCambioPasso();
        if (!ok) return;
    }
    EseguiQuery();
}

void TIBLQueryForm::Precedente() {
    // On the definition page past the first step, F11 goes back without the closing questions.
    // Anywhere else it acts as Chiudi.
    if (vista_ == Vista::Definizione && catena_ && catena_->livello() > 0) {
        try {
            catena_->PassaAQueryPrecedente(true);
        } catch (const fb::Error& e) {
            prompter_->error(QString::fromStdString(e.what()));
        }
        dopoCambioPasso();
        return;
    }
    Chiudi();
}

}  // namespace qg
