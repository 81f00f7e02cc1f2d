/*
 * Runs the "Travaso Tabelle" window: the user opens an origin and a destination database, picks
 * origin tables or generators by double click, F3 or "Sel.", and then compares or copies them.
 * Each opening makes a private connection and refills both lists for that side. The commands go
 * through esegui, which builds an Avanzamento, disables the other buttons and runs the core job
 * synchronously. For the two copy commands, Avanzamento::stopRequested lets events through every
 * 50 ms, so a second click on the same button ("Inte&rrompi") re-enters Travaso or
 * TravasoGeneratori during the loop and sets the stop flag. Log lines from the job go to the
 * "Riepilogo" page.
 */
#include "ui/transfer/TDumpDataForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/common/Formats.h"
#include "core/common/Paths.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/PrompterSenzaScelte.h"
#include "core/session/DatabaseEsterno.h"
#include "core/session/TTabForm.h"
#include "core/transfer/TravasoGeneratori.h"
#include "core/transfer/TravasoTabelle.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "ui/common/ContestoStrumento.h"
#include "ui/common/SegnaliWorkbench.h"

namespace qg {

namespace {

// File dialog filter for both "Origine" and "Destinazione".
const QString kFiltro = QStringLiteral("Archivi Interbase (*.gdb *.fdb)");
// Caption swapped onto the running copy button; esegui puts the old caption back from didascalia_
// when the job ends.
const QString kInterrompi = QStringLiteral("Inte&rrompi");

// The opening's own message is kept for the window's box, which comes first.
class PrompterMuto final : public PrompterSenzaScelte {
public:
    // Every message is swallowed and every question answered No.
    void info(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString&) override {}
    Answer question(const QString&, Buttons) override { return Answer::No; }
};

// Builds the read-only, single-row-selection, two-column list used for the four grids; `seconda`
// is the heading of the count or value column.
QTableWidget* griglia(QWidget* owner, const QString& seconda) {
    auto* g = new QTableWidget(0, 2, owner);
    g->setHorizontalHeaderLabels({QStringLiteral("Nome"), seconda});
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setColumnWidth(0, 220);
    return g;
}

// Auto-default is switched off so that Enter in the dialog does not fire the first button.
QPushButton* pulsante(const QString& testo, QWidget* owner) {
    auto* b = new QPushButton(testo, owner);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The progress panel: bar 1 and its label per table or generator, bar 2 and its label
// per row; asking for a stop lets the window process its events (at most every 50 ms).
class TDumpDataForm::Avanzamento final : public Progress {
public:
    // The clock starts at construction, so the first stopRequested processes events only once 50
    // ms have passed.
    explicit Avanzamento(TDumpDataForm& f) : f_(f) { orologio_.start(); }
    void setPercent(int p) override { f_.ProgressBar1->setValue(p); }
    void log(const QString&) override {}
    void setStatus(const QString& testo) override {
        f_.Label1->setText(testo);
        f_.Label2->setText(QStringLiteral("Calcolo in corso ..."));
        f_.ProgressBar2->setValue(0);
    }
    // Row progress, rounded to the nearest percent. For example, n=250 and totale=1000 give 25,
    // and n=1 and totale=3 give 33. A zero total shows 100 instead of dividing by zero.
    void riga(qint64 n, qint64 totale) {
        f_.Label2->setText(QStringLiteral("Record ") + QString::number(n) + QStringLiteral(" di ") +
                           QString::number(totale));
        f_.ProgressBar2->setValue(totale > 0 ? int(std::lround(n * 100.0 / totale)) : 100);
    }
    // This is the only place events are processed during a job. That is why a click on
    // "Inte&rrompi" can reach Travaso and set fermare. It also stops if SegnaliWorkbench reports
    // an interruption.
    bool stopRequested() override {
        if (orologio_.elapsed() >= 50) {
            QCoreApplication::processEvents();
            orologio_.restart();
        }
        return fermare || SegnaliWorkbench::interruzione();
    }
    // Set by Travaso or TravasoGeneratori when the user confirms the stop; a new Avanzamento
    // starts with it false.
    bool fermare = false;

private:
    TDumpDataForm& f_;
    QElapsedTimer orologio_;
};

TDumpDataForm::TDumpDataForm(QWidget* owner, TTabForm& sessione, Prompter& prompter)
    : QDialog(owner), sessione_(&sessione), prompter_(&prompter) {
    setObjectName(QStringLiteral("DumpDataForm"));
    setWindowTitle(QStringLiteral("Travaso dati - Ditta: ") + sessione.NomeProgetto);
    // The log writes each line into MemoRiepilogo and empties it on clearing. MemoRiepilogo is
    // created a few lines below, and these lambdas read it only when they run.
    registro_ = RegistroTravaso([this](const QString& r) { MemoRiepilogo->appendPlainText(r); });
    registro_.setSuPulizia([this] { MemoRiepilogo->clear(); });

    PageControl = new QTabWidget(this);
    auto* tabelle = new QWidget;
    auto* generatori = new QWidget;
    MemoRiepilogo = new QPlainTextEdit;
    MemoRiepilogo->setReadOnly(true);
    PageControl->addTab(tabelle, QStringLiteral("Tabelle"));
    PageControl->addTab(generatori, QStringLiteral("Generatori"));
    PageControl->addTab(MemoRiepilogo, QStringLiteral("Riepilogo"));

    ButtonOrigine = pulsante(QStringLiteral("&Origine"), this);
    ButtonDestinazione = pulsante(QStringLiteral("&Destinazione"), this);
    LabelOrigine = new QLabel(this);
    LabelDestinazione = new QLabel(this);

    GridTabOrigine = griglia(tabelle, QStringLiteral("Record"));
    GridTabDestinazione = griglia(tabelle, QStringLiteral("Record"));
    CheckBoxTotOrigine = new QCheckBox(QStringLiteral("Mostra totale record"), tabelle);
    CheckBoxTotDestinazione = new QCheckBox(QStringLiteral("Mostra totale record"), tabelle);
    ButtonSelTab = pulsante(QStringLiteral("Sel."), tabelle);
    ButtonDeselTab = pulsante(QStringLiteral("Desel."), tabelle);
    CheckBoxAzzera = new QCheckBox(QStringLiteral("Azzera tab. in dest."), tabelle);
    CheckBoxAzzera->setChecked(true);
    CheckBoxRicrea = new QCheckBox(QStringLiteral("Ricrea tab. in dest."), tabelle);
    // Starts disabled because Azzera and Crea start checked, the same rule opzioniCambiate keeps
    // afterwards.
    CheckBoxRicrea->setEnabled(false);
    CheckBoxCrea = new QCheckBox(QStringLiteral("Crea tab. mancanti in dest."), tabelle);
    CheckBoxCrea->setChecked(true);
    ButtonCompara = pulsante(QStringLiteral("&1. Compara"), tabelle);
    ButtonTravaso = pulsante(QStringLiteral("&2. Travaso"), tabelle);
    auto* lt = new QGridLayout(tabelle);
    lt->addWidget(GridTabOrigine, 0, 0, 1, 3);
    lt->addWidget(GridTabDestinazione, 0, 3, 1, 3);
    lt->addWidget(CheckBoxTotOrigine, 1, 0);
    lt->addWidget(ButtonSelTab, 1, 1);
    lt->addWidget(ButtonDeselTab, 1, 2);
    lt->addWidget(CheckBoxTotDestinazione, 1, 3);
    lt->addWidget(CheckBoxAzzera, 2, 0);
    lt->addWidget(CheckBoxRicrea, 2, 1);
    lt->addWidget(CheckBoxCrea, 2, 2);
    lt->addWidget(ButtonCompara, 2, 3);
    lt->addWidget(ButtonTravaso, 2, 4);

    GridGenOrigine = griglia(generatori, QStringLiteral("Valore"));
    GridGenDestinazione = griglia(generatori, QStringLiteral("Valore"));
    CheckBoxValOrigine = new QCheckBox(QStringLiteral("Mostra valore"), generatori);
    CheckBoxValDestinazione = new QCheckBox(QStringLiteral("Mostra valore"), generatori);
    ButtonSelGen = pulsante(QStringLiteral("Sel."), generatori);
    ButtonDeselGen = pulsante(QStringLiteral("Desel."), generatori);
    CheckBoxCreaGen = new QCheckBox(QStringLiteral("Crea gen. mancanti in dest."), generatori);
    CheckBoxCreaGen->setChecked(true);
    ButtonComparaGen = pulsante(QStringLiteral("&3. Compara"), generatori);
    ButtonTravasoGen = pulsante(QStringLiteral("&4. Travaso"), generatori);
    ButtonAzzeraGen = pulsante(QStringLiteral("Azzera gen"), generatori);
    auto* lg = new QGridLayout(generatori);
    lg->addWidget(GridGenOrigine, 0, 0, 1, 3);
    lg->addWidget(GridGenDestinazione, 0, 3, 1, 3);
    lg->addWidget(CheckBoxValOrigine, 1, 0);
    lg->addWidget(ButtonSelGen, 1, 1);
    lg->addWidget(ButtonDeselGen, 1, 2);
    lg->addWidget(CheckBoxValDestinazione, 1, 3);
    lg->addWidget(CheckBoxCreaGen, 2, 0);
    lg->addWidget(ButtonAzzeraGen, 2, 2);
    lg->addWidget(ButtonComparaGen, 2, 3);
    lg->addWidget(ButtonTravasoGen, 2, 4);

    PanelAvanzamento = new QWidget(this);
    Label1 = new QLabel(PanelAvanzamento);
    Label2 = new QLabel(PanelAvanzamento);
    ProgressBar1 = new QProgressBar(PanelAvanzamento);
    ProgressBar2 = new QProgressBar(PanelAvanzamento);
    for (QProgressBar* b : {ProgressBar1, ProgressBar2}) b->setRange(0, 100);
    auto* lp = new QGridLayout(PanelAvanzamento);
    lp->addWidget(Label1, 0, 0);
    lp->addWidget(ProgressBar1, 0, 1);
    lp->addWidget(Label2, 1, 0);
    lp->addWidget(ProgressBar2, 1, 1);
    // Hidden until esegui shows it for the length of one command.
    PanelAvanzamento->hide();
    ButtonChiudi = pulsante(QStringLiteral("Ch&iudi"), this);

    auto* file = new QGridLayout;
    file->addWidget(ButtonOrigine, 0, 0);
    file->addWidget(LabelOrigine, 0, 1);
    file->addWidget(ButtonDestinazione, 0, 2);
    file->addWidget(LabelDestinazione, 0, 3);
    file->setColumnStretch(1, 1);
    file->setColumnStretch(3, 1);
    auto* fondo = new QHBoxLayout;
    fondo->addWidget(PanelAvanzamento, 1);
    fondo->addStretch();
    fondo->addWidget(ButtonChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addWidget(PageControl, 1);
    layout->addLayout(fondo);
    resize(900, 600);

    connect(ButtonOrigine, &QPushButton::clicked, this, &TDumpDataForm::ScegliOrigine);
    connect(ButtonDestinazione, &QPushButton::clicked, this, &TDumpDataForm::ScegliDestinazione);
    // Ticking or unticking a "Mostra" box reloads that side's list with or without counts or
    // values, which means querying the database again.
    connect(CheckBoxTotOrigine, &QCheckBox::toggled, this, [this] { caricaTabelle(true); });
    connect(CheckBoxTotDestinazione, &QCheckBox::toggled, this, [this] { caricaTabelle(false); });
    connect(CheckBoxValOrigine, &QCheckBox::toggled, this, [this] { caricaGeneratori(true); });
    connect(CheckBoxValDestinazione, &QCheckBox::toggled, this, [this] { caricaGeneratori(false); });
    // Only the origin grids take choices; double clicks on the destination grids are not
    // connected.
    for (QTableWidget* g : {GridTabOrigine, GridGenOrigine})
        connect(g, &QTableWidget::cellDoubleClicked, this,
                [this, g](int riga, int) { Seleziona(g, riga); });
    connect(ButtonSelTab, &QPushButton::clicked, this, [this] { Sel(GridTabOrigine); });
    connect(ButtonDeselTab, &QPushButton::clicked, this, [this] { Desel(GridTabOrigine); });
    connect(ButtonSelGen, &QPushButton::clicked, this, [this] { Sel(GridGenOrigine); });
    connect(ButtonDeselGen, &QPushButton::clicked, this, [this] { Desel(GridGenOrigine); });
    // Connected to clicked rather than toggled, so the setChecked calls inside opzioniCambiate do
    // not fire it again.
    for (QCheckBox* c : {CheckBoxAzzera, CheckBoxRicrea, CheckBoxCrea})
        connect(c, &QCheckBox::clicked, this, [this, c] { opzioniCambiate(c); });
    connect(ButtonCompara, &QPushButton::clicked, this, &TDumpDataForm::Compara);
    connect(ButtonTravaso, &QPushButton::clicked, this, &TDumpDataForm::Travaso);
    connect(ButtonComparaGen, &QPushButton::clicked, this, &TDumpDataForm::ComparaGeneratori);
    connect(ButtonTravasoGen, &QPushButton::clicked, this, &TDumpDataForm::TravasoGeneratori);
    connect(ButtonAzzeraGen, &QPushButton::clicked, this, &TDumpDataForm::AzzeraGeneratori);
    // Goes through the reject override below, so Chiudi and Escape do nothing while a command
    // runs.
    connect(ButtonChiudi, &QPushButton::clicked, this, &TDumpDataForm::reject);
}

TDumpDataForm::~TDumpDataForm() = default;

void TDumpDataForm::reject() {
    // inCorso_ is set only inside esegui, so closing is refused until the job has returned.
    if (inCorso_) return;  // "Inte&rrompi" first
    QDialog::reject();
}

// ------------------------------------------------------------------- connections

bool TDumpDataForm::apri(const QString& file, bool origine) {
    // The new connection is built apart and moved in only after it opens. A failed attempt
    // therefore leaves the side's previous connection, file name and lists as they were.
    auto db = std::make_unique<fb::Database>();
    PrompterMuto muto;
    DatabaseEsterno esterno = DatabaseEsterno::daImpostazioni(sessione_->IniOpzioni);
    if (esterno.apri(*db, file, muto) != DatabaseEsterno::Esito::Aperto) {
        // DatabaseEsterno's own reason is appended to the fixed message.
        prompter_->error(QStringLiteral("Impossibile effettuare la connessione al database indicato\n") +
                         esterno.messaggio());
        return false;
    }
    (origine ? origine_ : destinazione_) = std::move(db);
    (origine ? fileOrigine_ : fileDestinazione_) = file;
    (origine ? LabelOrigine : LabelDestinazione)->setText(file);
    // Choices are names from the previous origin, so they are dropped when a new origin is opened.
    // Opening a destination keeps them.
    if (origine) {
        tabelleScelte_.clear();
        generatoriScelti_.clear();
    }
    // Both lists of the opened side are refilled; an error while listing is reported by the loader
    // and does not undo the opening.
    caricaTabelle(origine);
    caricaGeneratori(origine);
    return true;
}

bool TDumpDataForm::ApriOrigine(const QString& file) { return apri(file, true); }
bool TDumpDataForm::ApriDestinazione(const QString& file) { return apri(file, false); }

void TDumpDataForm::scegli(bool origine) {
    const QString& proprio = origine ? fileOrigine_ : fileDestinazione_;
    const QString& altro = origine ? fileDestinazione_ : fileOrigine_;
    // Starting folder for the file dialog: this side's current file, else the other side's file,
    // else the session's archive. Each gives only its folder.
    QString percorso = !proprio.isEmpty() ? Paths::extractFilePath(proprio)
                       : !altro.isEmpty() ? Paths::extractFilePath(altro)
                                          : Paths::extractFilePath(sessione_->percorsoLocale(sessione_->Archivio));
    if (!prompter_->chooseOpenFile(origine ? QStringLiteral("Origine") : QStringLiteral("Destinazione"),
                                   kFiltro, percorso))
        return;
    // Whatever percorso holds after the dialog is opened; a cancelled dialog returns above and
    // nothing changes.
    apri(percorso, origine);
}

void TDumpDataForm::ScegliOrigine() { scegli(true); }
void TDumpDataForm::ScegliDestinazione() { scegli(false); }

// ------------------------------------------------------------------------- lists

void TDumpDataForm::riempi(QTableWidget* lista, const std::vector<VoceTravaso>& voci) {
    // Column 0 carries the item's error flag in UserRole, and dipingi and Seleziona read it from
    // there. Column 1 stays blank for entries whose value was not read.
    lista->setRowCount(int(voci.size()));
    for (int r = 0; r < int(voci.size()); ++r) {
        const VoceTravaso& v = voci[size_t(r)];
        auto* nome = new QTableWidgetItem(v.nome);
        nome->setData(Qt::UserRole, v.errore);
        lista->setItem(r, 0, nome);
        lista->setItem(r, 1,
                       new QTableWidgetItem(v.letto ? Formats::formatCount(v.valore) : QString()));
    }
    // Repainted at once so choices that still match a name keep their highlight after a reload.
    dipingi(lista);
}

void TDumpDataForm::caricaTabelle(bool origine) {
    fb::Database* db = origine ? origine_.get() : destinazione_.get();
    QTableWidget* lista = origine ? GridTabOrigine : GridTabDestinazione;
    const bool conteggi = (origine ? CheckBoxTotOrigine : CheckBoxTotDestinazione)->isChecked();
    try {
        // With no connection on that side the list is emptied. If listing throws, the message is
        // shown and the grid keeps its previous rows, because riempi is never reached.
        riempi(lista, db ? ElenchiTravaso::tabelle(*db, conteggi) : std::vector<VoceTravaso>{});
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.text()));
    }
}

void TDumpDataForm::caricaGeneratori(bool origine) {
    fb::Database* db = origine ? origine_.get() : destinazione_.get();
    QTableWidget* lista = origine ? GridGenOrigine : GridGenDestinazione;
    const bool valori = (origine ? CheckBoxValOrigine : CheckBoxValDestinazione)->isChecked();
    try {
        // Same rule as caricaTabelle, for the generator list with or without current values.
        riempi(lista, db ? ElenchiTravaso::generatori(*db, valori) : std::vector<VoceTravaso>{});
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.text()));
    }
}

QStringList& TDumpDataForm::scelte(QTableWidget* lista) {
    // Any grid other than GridGenOrigine maps to the table choices; callers pass only the two
    // origin grids.
    return lista == GridGenOrigine ? generatoriScelti_ : tabelleScelte_;
}

// Rows that could not be read red, selected ones in the selection colour.
void TDumpDataForm::dipingi(QTableWidget* lista) {
    // Destination grids never show a choice; only the error colour or the default applies to them.
    const bool origine = lista == GridTabOrigine || lista == GridGenOrigine;
    for (int r = 0; r < lista->rowCount(); ++r) {
        QTableWidgetItem* nome = lista->item(r, 0);
        const bool errore = nome->data(Qt::UserRole).toBool();
        // A choice is matched by name, so it survives reloads as long as the name is still listed.
        const bool scelta = origine && scelte(lista).contains(nome->text());
        for (int c = 0; c < 2; ++c) {
            QTableWidgetItem* it = lista->item(r, c);
            // An unreadable row is red even if its name is among the choices, and Seleziona and
            // Sel refuse such rows.
            if (errore) {
                it->setBackground(Qt::red);
            } else if (scelta) {
                it->setBackground(palette().color(QPalette::Highlight));
                it->setForeground(palette().color(QPalette::HighlightedText));
            } else {
                it->setBackground(QBrush());
                it->setForeground(QBrush());
            }
        }
    }
}

void TDumpDataForm::Seleziona(QTableWidget* lista, int riga) {
    // An empty grid gives currentRow -1 on F3, which is rejected here.
    if (riga < 0 || riga >= lista->rowCount()) return;
    QTableWidgetItem* nome = lista->item(riga, 0);
    if (nome->data(Qt::UserRole).toBool()) return;
    QStringList& s = scelte(lista);
    // Toggles the name: a second double click removes it. removeAll also clears any duplicates.
    if (s.contains(nome->text()))
        s.removeAll(nome->text());
    else
        s.append(nome->text());
    dipingi(lista);
}

void TDumpDataForm::Sel(QTableWidget* lista) {
    QStringList& s = scelte(lista);
    for (int r = 0; r < lista->rowCount(); ++r) {
        QTableWidgetItem* nome = lista->item(r, 0);
        // Each name once: a table is copied once however often it was chosen.
        if (!nome->data(Qt::UserRole).toBool() && !s.contains(nome->text())) s.append(nome->text());
    }
    dipingi(lista);
}

void TDumpDataForm::Desel(QTableWidget* lista) {
    // Clears every choice of that kind, including names no longer listed.
    scelte(lista).clear();
    dipingi(lista);
}

void TDumpDataForm::keyReleaseEvent(QKeyEvent* e) {
    // F3 toggles the current row of whichever origin grid has focus; with focus elsewhere it is
    // swallowed and does nothing.
    if (e->key() == Qt::Key_F3) {
        for (QTableWidget* g : {GridTabOrigine, GridGenOrigine})
            if (g->hasFocus()) Seleziona(g, g->currentRow());
        return;
    }
    QDialog::keyReleaseEvent(e);
}

void TDumpDataForm::opzioniCambiate(QCheckBox* toccata) {
    // "Ricrea" excludes the other two. Ticking it unticks Azzera and Crea. Ticking Azzera or Crea
    // unticks Ricrea. Ricrea can be ticked only while both others are off, for example after the
    // user unticks Azzera and then Crea.
    if (toccata == CheckBoxRicrea && CheckBoxRicrea->isChecked()) {
        CheckBoxAzzera->setChecked(false);
        CheckBoxCrea->setChecked(false);
    } else if (toccata != CheckBoxRicrea && toccata->isChecked()) {
        CheckBoxRicrea->setChecked(false);
    }
    CheckBoxRicrea->setEnabled(!CheckBoxAzzera->isChecked() && !CheckBoxCrea->isChecked());
}

// ---------------------------------------------------------------------- commands

void TDumpDataForm::esegui(QPushButton* pulsante, const std::function<void()>& lavoro) {
    // The log page is brought forward before the job starts so its lines are visible as they
    // arrive.
    PageControl->setCurrentWidget(MemoRiepilogo);
    avanzamento_ = std::make_unique<Avanzamento>(*this);
    inCorso_ = pulsante;
    didascalia_ = pulsante->text();
    // Only the two copy commands can be stopped. Their button stays enabled with the "Inte&rrompi"
    // caption, while every other listed button, Chiudi included, is disabled.
    const bool interrompibile = pulsante == ButtonTravaso || pulsante == ButtonTravasoGen;
    if (interrompibile) pulsante->setText(kInterrompi);
    const QList<QWidget*> altri = {ButtonOrigine,   ButtonDestinazione, ButtonCompara,
                                   ButtonTravaso,   ButtonComparaGen,   ButtonTravasoGen,
                                   ButtonAzzeraGen, ButtonChiudi,       ButtonSelTab,
                                   ButtonDeselTab,  ButtonSelGen,       ButtonDeselGen};
    for (QWidget* w : altri)
        if (w != pulsante || !interrompibile) w->setEnabled(false);
    PanelAvanzamento->show();
    // Runs synchronously. Events are handled only when the job calls stopRequested, and a click on
    // the stop button re-enters Travaso or TravasoGeneratori from inside this call.
    lavoro();
    PanelAvanzamento->hide();
    // Everything is re-enabled, the caption is restored, and the progress object is destroyed; no
    // exception handling surrounds lavoro.
    for (QWidget* w : altri) w->setEnabled(true);
    pulsante->setText(didascalia_);
    inCorso_ = nullptr;
    avanzamento_.reset();
}

void TDumpDataForm::Compara() {
    esegui(ButtonCompara, [this] {
        qg::TravasoTabelle t(origine_.get(), destinazione_.get(), *prompter_, *avanzamento_,
                             registro_);
        t.compara(tabelleScelte_);
    });
}

void TDumpDataForm::Travaso() {
    // Reached only re-entrantly, while the copy is running: a confirmed Yes sets the flag that the
    // next stopRequested returns, and No lets the copy go on.
    if (inCorso_ == ButtonTravaso) {
        if (prompter_->question(QStringLiteral("Interrompere l'elaborazione?"), Prompter::YesNo) ==
            Prompter::Answer::Yes)
            avanzamento_->fermare = true;
        return;
    }
    esegui(ButtonTravaso, [this] {
        qg::TravasoTabelle t(origine_.get(), destinazione_.get(), *prompter_, *avanzamento_,
                             registro_);
        // Row counts from the copy go to the second bar and label.
        t.setSuRiga([this](qint64 n, qint64 totale) { avanzamento_->riga(n, totale); });
        const OpzioniTravaso opzioni{.azzera = CheckBoxAzzera->isChecked(),
                                     .ricrea = CheckBoxRicrea->isChecked(),
                                     .creaMancanti = CheckBoxCrea->isChecked()};
        // The destination list is reloaded when the copy finished, even with errors, so the new
        // record counts are shown.
        const auto esito = t.travasa(tabelleScelte_, opzioni);
        if (esito == qg::TravasoTabelle::Esito::Completato ||
            esito == qg::TravasoTabelle::Esito::CompletatoConErrori)
            caricaTabelle(false);
    });
}

void TDumpDataForm::ComparaGeneratori() {
    esegui(ButtonComparaGen, [this] {
        qg::TravasoGeneratori g(origine_.get(), destinazione_.get(), *prompter_, *avanzamento_,
                                registro_);
        g.compara(generatoriScelti_);
    });
}

void TDumpDataForm::TravasoGeneratori() {
    // Same re-entrant stop as Travaso, for the generator copy.
    if (inCorso_ == ButtonTravasoGen) {
        if (prompter_->question(QStringLiteral("Interrompere l'elaborazione?"), Prompter::YesNo) ==
            Prompter::Answer::Yes)
            avanzamento_->fermare = true;
        return;
    }
    esegui(ButtonTravasoGen, [this] {
        qg::TravasoGeneratori g(origine_.get(), destinazione_.get(), *prompter_, *avanzamento_,
                                registro_);
        // The checkbox decides whether generators missing in the destination are created. Only a
        // full completion reloads the destination list.
        if (g.travasa(generatoriScelti_, CheckBoxCreaGen->isChecked()) ==
            qg::TravasoGeneratori::Esito::Completato)
            caricaGeneratori(false);
    });
}

void TDumpDataForm::AzzeraGeneratori() {
    esegui(ButtonAzzeraGen, [this] {
        qg::TravasoGeneratori g(origine_.get(), destinazione_.get(), *prompter_, *avanzamento_,
                                registro_);
        // After a complete reset the origin generator list is reloaded.
        if (g.azzera(generatoriScelti_) == qg::TravasoGeneratori::Esito::Completato)
            caricaGeneratori(true);
    });
}

void ApriTravasoTabelle(ContestoStrumento& contesto) {
    // The window is modal-like on the stack and lives only while contesto.mostra shows it.
    TDumpDataForm f(contesto.proprietario, contesto.s(), contesto.prompter);
    contesto.mostra(f);
}

}  // namespace qg
