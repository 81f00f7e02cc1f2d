/*
 * Implements the query-generation dialog. Its quick part holds a database path, a table and a
 * generate button, and a history panel appears after Storico. Opening the history creates a
 * read-committed, no-wait transaction and a dataset that feed the grid. riapri commits and
 * restarts that transaction, reopens the grid and then positions on a code, and most record
 * commands end by calling it. Record work is delegated to StoricoAzioni, whose browse or edit
 * state decides, through aggiornaStato, which buttons, controls and menu entries are enabled.
 * Definition files go through DefinizioneQueryFile, and a text file in the working directory
 * carries them to and from the clipboard. Closing commits the history transaction and is refused
 * while the history actions cannot close.
 */
#include "ui/storico/TIBQGenForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Cp1252.h"
#include "core/common/Paths.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/grid/GridModel.h"
#include "core/session/TTabForm.h"
#include "core/storico/ArchivioQuery.h"
#include "core/storico/DefinizioneQueryFile.h"
#include "core/storico/StoricoAzioni.h"
#include "core/storico/TabellaDaInterrogare.h"
#include "core/storico/TabelleStoricoQuery.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Transaction.h"
#include "ui/grid/TVKSGrid.h"
#include "ui/storico/TMemoNoteForm.h"

namespace qg {

namespace {

QPushButton* bottone(const QString& testo, QWidget* parent) {
    return new QPushButton(testo, parent);
}

// A box that cannot be typed into is drawn on the window's colour, as the browse
// state shows the record.
void sfondoLettura(QWidget* w, bool solaLettura) {
    // Colours come from the application palette, so switching back to editable restores the normal
    // base colour even after an earlier read-only switch. Only the Base role of the widget's own
    // palette is changed.
    const QPalette base = QApplication::palette(w);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, base.color(solaLettura ? QPalette::Window : QPalette::Base));
    w->setPalette(p);
}

}  // namespace

TIBQGenForm::TIBQGenForm(TTabForm& sessione, Prompter& prompter, int utente,
                         const QString& nomeProgetto, const QString& directoryBin,
                         const QString& directoryLavoro, const QString& directoryTemp, Modo modo,
                         QWidget* parent)
    : QDialog(parent),
      sessione_(&sessione),
      prompter_(&prompter),
      utente_(utente),
      nomeProgetto_(nomeProgetto),
      directoryBin_(directoryBin),
      directoryLavoro_(directoryLavoro),
      directoryTemp_(directoryTemp) {
    setWindowTitle(QStringLiteral("Query Generica - Ditta: ") + nomeProgetto);
    // azioni_ is given *archivio_ below, so the archive is created before it.
    archivio_ = std::make_unique<ArchivioQuery>(Credenziali::predefinite(sessione.IniOpzioni),
                                                sessione.mapping());
    // The history tables and both classification tables are prepared before the classifications
    // are read into the combos.
    TabelleStoricoQuery::Prepara(sessione.IBDatabase1(), prompter);
    sessione.CheckTabQueryClass(1);
    sessione.CheckTabQueryClass(2);
    azioni_ = std::make_unique<StoricoAzioni>(sessione.IBDatabase1(), prompter, *archivio_);
    costruisci();
    for (int n : {1, 2}) {
        QStringList voci;
        try {
            voci = TabelleStoricoQuery::Classificazioni(sessione.IBDatabase1(), n);
        } catch (const fb::Error&) {
            // On a database error each pair of combos gets a single empty entry. An empty filter
            // text adds no condition in sqlStorico.
            voci = QStringList{QString()};
        }
        (n == 1 ? ComboClass1 : ComboClass2)->addItems(voci);
        (n == 1 ? ComboFiltro1 : ComboFiltro2)->addItems(voci);
    }
    // Storico needs the widgets built by costruisci, so history mode is entered only after it.
    // aggiornaStato then sets the enabled states for either mode.
    if (modo == Modo::Storico) Storico();
    aggiornaStato();
}

TIBQGenForm::~TIBQGenForm() {
    if (storico_) {
        try {
            // The grid layout is saved only while the history is open. Any exception is swallowed
            // so that none leaves the destructor.
            Grid->logica().SalvaAspetto();
        } catch (...) {
        }
    }
}

void TIBQGenForm::costruisci() {
    auto* layout = new QVBoxLayout(this);
    auto* rapido = new QGridLayout;
    EditPercorso = new QLineEdit(this);
    EditTabella = new QLineEdit(this);
    EditTabella->setReadOnly(true);
    ButtonDatabase = bottone(QStringLiteral("Data&base"), this);
    ButtonTabella = bottone(QStringLiteral("&Tabella da interr."), this);
    ButtonGenera = bottone(QStringLiteral("&>>"), this);
    ButtonGenera->setObjectName(QStringLiteral("ButtonGenera"));
    rapido->addWidget(ButtonDatabase, 0, 0);
    rapido->addWidget(EditPercorso, 0, 1);
    rapido->addWidget(ButtonTabella, 1, 0);
    rapido->addWidget(EditTabella, 1, 1);
    rapido->addWidget(ButtonGenera, 1, 2);
    layout->addLayout(rapido);

    pannelloStorico_ = new QWidget(this);
    auto* ps = new QGridLayout(pannelloStorico_);
    EditCodice = new QLineEdit(pannelloStorico_);
    EditCodice->setReadOnly(true);
    EditTitolo = new QLineEdit(pannelloStorico_);
    EditTitolo->setMaxLength(40);
    EditNomeExport = new QLineEdit(pannelloStorico_);
    EditNomeExport->setMaxLength(31);
    EditNote = new QPlainTextEdit(pannelloStorico_);
    EditNote->setMaximumHeight(60);
    ComboClass1 = new QComboBox(pannelloStorico_);
    ComboClass2 = new QComboBox(pannelloStorico_);
    ComboFiltro1 = new QComboBox(pannelloStorico_);
    ComboFiltro2 = new QComboBox(pannelloStorico_);
    // The captions of the record's fields are buttons: in the browse state they
    // search the list on their column, while editing they move to their control.
    ButtonCodice = bottone(QStringLiteral("Codice Query"), pannelloStorico_);
    ButtonTitolo = bottone(QStringLiteral("Titolo"), pannelloStorico_);
    ButtonClass1 = bottone(QStringLiteral("Classificazione 1"), pannelloStorico_);
    ButtonClass2 = bottone(QStringLiteral("Classificazione 2"), pannelloStorico_);
    ButtonNote = bottone(QStringLiteral("Note"), pannelloStorico_);
    ps->addWidget(ButtonCodice, 0, 0);
    ps->addWidget(EditCodice, 0, 1);
    ps->addWidget(ButtonTitolo, 1, 0);
    ps->addWidget(EditTitolo, 1, 1);
    ps->addWidget(ButtonClass1, 0, 2);
    ps->addWidget(ComboClass1, 0, 3);
    ps->addWidget(ComboFiltro1, 0, 4);
    ps->addWidget(ButtonClass2, 1, 2);
    ps->addWidget(ComboClass2, 1, 3);
    ps->addWidget(ComboFiltro2, 1, 4);
    ps->addWidget(ButtonNote, 2, 0);
    ps->addWidget(EditNote, 2, 1, 1, 4);
    ps->addWidget(new QLabel(QStringLiteral("Nome export"), pannelloStorico_), 3, 0);
    ps->addWidget(EditNomeExport, 3, 1);
    auto* bottoni = new QHBoxLayout;
    ButtonNuovo = bottone(QStringLiteral("&Nuovo"), pannelloStorico_);
    ButtonEdit = bottone(QStringLiteral("Edit &X"), pannelloStorico_);
    ButtonMemorizza = bottone(QStringLiteral("&Memorizza"), pannelloStorico_);
    ButtonAnnulla = bottone(QStringLiteral("&Annulla"), pannelloStorico_);
    ButtonElimina = bottone(QStringLiteral("&Elimina"), pannelloStorico_);
    ButtonDuplica = bottone(QStringLiteral("&Duplica"), pannelloStorico_);
    ButtonChiudiStorico = bottone(QStringLiteral("&Chiudi Storico"), pannelloStorico_);
    for (QPushButton* b : {ButtonNuovo, ButtonEdit, ButtonMemorizza, ButtonAnnulla, ButtonElimina,
                           ButtonDuplica, ButtonChiudiStorico})
        bottoni->addWidget(b);
    ps->addLayout(bottoni, 4, 0, 1, 5);
    Grid = new TVKSGrid(*prompter_, pannelloStorico_);
    ps->addWidget(Grid, 5, 0, 1, 5);
    layout->addWidget(pannelloStorico_);

    auto* fondo = new QHBoxLayout;
    ButtonStorico = bottone(QStringLiteral("&Storico"), this);
    ButtonChiudi = bottone(QStringLiteral("Ch&iudi"), this);
    fondo->addStretch();
    fondo->addWidget(ButtonStorico);
    fondo->addWidget(ButtonChiudi);
    layout->addLayout(fondo);
    // The history panel starts hidden at the small size 637x161. Storico enlarges the window to
    // 651x475, and ChiudiStorico returns to 637x161.
    pannelloStorico_->hide();
    resize(637, 161);

    PopupMenu = new QMenu(this);
    auto voce = [&](const QString& t, const QKeySequence& k, void (TIBQGenForm::*f)()) {
        QAction* a = PopupMenu->addAction(t);
        if (!k.isEmpty()) a->setShortcut(k);
        // Each action is also added to the dialog, so F9 to F12 work anywhere in the window, not
        // only while the popup menu is open.
        addAction(a);
        connect(a, &QAction::triggered, this, f);
    };
    voce(QStringLiteral("Salva Query su File"), QKeySequence(Qt::Key_F9),
         &TIBQGenForm::SalvaSuFileClick);
    voce(QStringLiteral("Carica Query da File"), QKeySequence(Qt::Key_F10),
         &TIBQGenForm::CaricaDaFileClick);
    voce(QStringLiteral("Copia Query in ritaglio"), QKeySequence(Qt::Key_F11),
         &TIBQGenForm::CopiaInRitaglioClick);
    voce(QStringLiteral("Carica Query da ritaglio"), QKeySequence(Qt::Key_F12),
         &TIBQGenForm::CaricaDaRitaglioClick);
    // Renumbering has no shortcut key and is reached only from the grid's popup menu.
    voce(QStringLiteral("Riassegna numero query"), {}, &TIBQGenForm::RiassegnaClick);
    Grid->setPopupMenu(PopupMenu);

    // Each caption button passes its grid column name and its edit control to CampoStoricoClick.
    auto campo = [this](QPushButton* b, const char* colonna, QWidget* controllo) {
        connect(b, &QPushButton::clicked, this,
                [this, colonna, controllo] { CampoStoricoClick(QLatin1StringView(colonna), controllo); });
    };
    campo(ButtonCodice, "CODICE", EditCodice);
    campo(ButtonTitolo, "TITOLO", EditTitolo);
    campo(ButtonClass1, "CLASSIFICAZIONE1", ComboClass1);
    campo(ButtonClass2, "CLASSIFICAZIONE2", ComboClass2);
    connect(ButtonNote, &QPushButton::clicked, this, &TIBQGenForm::NoteClick);
    connect(ButtonDatabase, &QPushButton::clicked, this, &TIBQGenForm::DatabaseClick);
    connect(ButtonTabella, &QPushButton::clicked, this, &TIBQGenForm::TabellaClick);
    connect(ButtonGenera, &QPushButton::clicked, this, &TIBQGenForm::GeneraClick);
    connect(ButtonStorico, &QPushButton::clicked, this, &TIBQGenForm::Storico);
    connect(ButtonChiudiStorico, &QPushButton::clicked, this, &TIBQGenForm::ChiudiStorico);
    connect(ButtonNuovo, &QPushButton::clicked, this, &TIBQGenForm::NuovoClick);
    connect(ButtonEdit, &QPushButton::clicked, this, &TIBQGenForm::EditClick);
    connect(ButtonMemorizza, &QPushButton::clicked, this, &TIBQGenForm::MemorizzaClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TIBQGenForm::AnnullaClick);
    connect(ButtonElimina, &QPushButton::clicked, this, &TIBQGenForm::EliminaClick);
    connect(ButtonDuplica, &QPushButton::clicked, this, &TIBQGenForm::DuplicaClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TIBQGenForm::ChiudiClick);
    // Any change of the table text, whether typed or set by a record or a choice, re-evaluates
    // whether the path may be edited.
    connect(EditTabella, &QLineEdit::textChanged, this, &TIBQGenForm::tabellaCambiata);
    for (QComboBox* c : {ComboFiltro1, ComboFiltro2})
        connect(c, &QComboBox::activated, this, [this] { riapri(codiceCorrente()); });
}

void TIBQGenForm::tabellaCambiata() {
    // The database cannot change under a chosen table.
    const bool libero = EditTabella->text().isEmpty();
    const bool modificabile = !storico_ || azioni_->stato() != StoricoAzioni::Consultazione;
    // In the browse state of the history the button searches the list instead.
    ButtonDatabase->setEnabled((libero && modificabile) || !modificabile);
    EditPercorso->setReadOnly(!libero || !modificabile);
    sfondoLettura(EditPercorso, EditPercorso->isReadOnly());
    // The table box always looks read-only, because only TabellaClick or a shown record fills it.
    sfondoLettura(EditTabella, true);
}

void TIBQGenForm::aggiornaStato() {
    // Outside the history consulta is true, so quick mode keeps Genera and Chiudi enabled and
    // Memorizza and Annulla disabled.
    const bool consulta = !storico_ || azioni_->stato() == StoricoAzioni::Consultazione;
    for (QPushButton* b :
         {ButtonNuovo, ButtonEdit, ButtonElimina, ButtonDuplica, ButtonChiudiStorico})
        b->setEnabled(consulta);
    ButtonGenera->setEnabled(consulta);
    ButtonChiudi->setEnabled(consulta);
    ButtonMemorizza->setEnabled(!consulta);
    ButtonAnnulla->setEnabled(!consulta);
    // The Storico button is hidden once the history is open and comes back after ChiudiStorico.
    ButtonStorico->setVisible(!storico_);
    Grid->setEnabled(consulta);
    // The definition file commands (F9 to F12) and the renumbering work on the list:
    // not while a record is being edited.
    for (QAction* a : PopupMenu->actions())
        if (a->parent() == PopupMenu) a->setEnabled(consulta);
    // The record controls change read-only state only in history mode. In quick mode they keep
    // what costruisci set.
    if (storico_) {
        for (QLineEdit* e : {EditTitolo, EditNomeExport}) e->setReadOnly(consulta);
        EditNote->setReadOnly(consulta);
        for (QWidget* w : {static_cast<QWidget*>(EditTitolo), static_cast<QWidget*>(EditNomeExport),
                           static_cast<QWidget*>(EditNote)})
            sfondoLettura(w, consulta);
        sfondoLettura(EditCodice, true);
        ComboClass1->setEnabled(!consulta);
        ComboClass2->setEnabled(!consulta);
    }
    // The Tabella button stays enabled in every state, because while browsing it searches instead
    // of choosing.
    ButtonTabella->setEnabled(true);
    tabellaCambiata();
}

bool TIBQGenForm::inConsultazione() const {
    return storico_ && azioni_->stato() == StoricoAzioni::Consultazione;
}

void TIBQGenForm::CampoStoricoClick(const QString& colonna, QWidget* controllo) {
    // When not browsing the history (while editing, or in quick mode) the button only moves the
    // focus, and only in history mode. The Database and Tabella buttons pass no control, so for
    // them nothing happens.
    if (!inConsultazione()) {
        if (controllo && storico_) controllo->setFocus();
        return;
    }
    if (!dsStorico_ || !dsStorico_->active()) return;
    // The search runs only if the grid finds and selects the named column.
    if (Grid->selezionaCampo(colonna)) Grid->RicercaCampoCorrente();
}

void TIBQGenForm::NoteClick() {
    TMemoNoteForm::Modifica(*EditNote, this);
}

void TIBQGenForm::DatabaseClick() {
    // While browsing the history this button searches the list on PERCORSO instead of choosing a
    // file.
    if (inConsultazione()) {
        CampoStoricoClick(QStringLiteral("PERCORSO"), nullptr);
        return;
    }
    QString percorso = EditPercorso->text();
    const QString cartella = Paths::extractFilePath(percorso);
    // The file dialog starts in the current path's folder. When that folder is empty or is not an
    // existing directory, it starts in the folder of the session's archive instead.
    if (cartella.isEmpty() || !QFileInfo(Paths::toLocalPath(cartella)).isDir())
        percorso = Paths::extractFilePath(sessione_->Archivio);
    if (!prompter_->chooseOpenFile(QStringLiteral("Data&base"),
                                   QStringLiteral("Archivi Interbase (*.gdb *.fdb)"), percorso))
        return;
    EditPercorso->setText(percorso);
    // In history mode a newly chosen database file replaces the code with one computed from the
    // current code for that database.
    if (storico_ && !percorso.isEmpty())
        EditCodice->setText(
            QString::number(azioni_->CodicePerAltroDatabase(percorso, EditCodice->text().toInt())));
}

void TIBQGenForm::TabellaClick() {
    if (inConsultazione()) {
        CampoStoricoClick(QStringLiteral("TABELLA"), nullptr);
        return;
    }
    QString scelta;
    // A cancelled choice leaves the table unchanged. A chosen table locks the path through
    // tabellaCambiata.
    if (!TabellaDaInterrogare::Scegli(sessione_->IBDatabase1(), EditPercorso->text(), *prompter_,
                                      *archivio_, scelta))
        return;
    EditTabella->setText(scelta);
    // Next comes the query window: Enter opens it.
    if (ButtonGenera->isEnabled()) ButtonGenera->setFocus();
}

void TIBQGenForm::GeneraClick() {
    QString tabella = EditTabella->text(), percorso = EditPercorso->text();
    AperturaFinestraQuery a;
    a.utente = utente_;
    a.nomeProgetto = nomeProgetto_;
    a.directoryBin = directoryBin_;
    // In history mode the table, path and export name come from the stored record of the grid's
    // current code, not from the controls. The record is first repositioned, and a failure stops
    // the generation.
    if (storico_) {
        if (!dsStorico_ || !dsStorico_->active() || !codiceCorrente()) {
            prompter_->warning(QStringLiteral("Selezionare un record"));
            return;
        }
        const auto codice = codiceCorrente();
        if (!azioni_->Riposiziona(codice)) return;
        const auto r = azioni_->leggi(*codice);
        tabella = r->Tabella;
        percorso = r->Percorso;
        a.storico = true;
        a.codice = *codice;
        a.nomeExport = r->NomeExport;
    }
    // The query window works in the database file's folder, or in the working directory when the
    // path is empty.
    a.directory = percorso.isEmpty() ? directoryLavoro_ : Paths::extractFilePath(percorso);
    // Any active work in the session transaction is committed before the table is opened.
    if (sessione_->IBTransaction1().active()) sessione_->IBTransaction1().commit();
    auto aperta = TabellaDaInterrogare::Apri(sessione_->IBDatabase1(), tabella, percorso,
                                             *prompter_, *archivio_);
    if (!aperta) return;
    // The callback is optional. The table is closed as soon as the callback returns, so the query
    // window must finish inside it.
    if (ApriFinestraQuery) ApriFinestraQuery(*aperta, a);
    aperta->chiudi();
}

void TIBQGenForm::sqlStorico() {
    // The base statement selects every STOQUER row that has a code. Each non-empty filter combo
    // appends an AND line with its quoted text. Example: filter 1 set and filter 2 empty gives the
    // six base lines plus "  AND" and "  CLASSIFICAZIONE1=" followed by the quoted value.
    QStringList sql{QStringLiteral("SELECT"), QStringLiteral("  *"),
                    QStringLiteral("FROM"),   QStringLiteral("  STOQUER"),
                    QStringLiteral("WHERE"),  QStringLiteral("  CODICE IS NOT NULL")};
    if (!ComboFiltro1->currentText().isEmpty())
        sql << QStringLiteral("  AND")
            << QStringLiteral("  CLASSIFICAZIONE1=") +
                   SqlText::quoteString(ComboFiltro1->currentText());
    if (!ComboFiltro2->currentText().isEmpty())
        sql << QStringLiteral("  AND")
            << QStringLiteral("  CLASSIFICAZIONE2=") +
                   SqlText::quoteString(ComboFiltro2->currentText());
    // The statement is stored as a list of lines, which the grid uses the next time it opens.
    Grid->logica().SQLIniziale = sql;
}

void TIBQGenForm::Storico() {
    // Only the first call creates the transaction and dataset and configures the grid. After
    // ChiudiStorico a later call reuses them.
    if (!storico_) {
        fb::Database& db = sessione_->IBDatabase1();
        trStorico_ = std::make_unique<fb::Transaction>(
            db, fb::TransactionOptions::readCommitted().noWait());
        dsStorico_ = std::make_unique<fb::Dataset>(db, *trStorico_);
        TVKSGridLogica& g = Grid->logica();
        g.CodiceProgetto = sessione_->CodiceProgetto;
        g.setSituazione(sessione_->SituazioneStorico);
        g.Utente = utente_;
        g.TabellaPiccola = true;
        g.DatabaseImpostazioni = &db;
        g.CreaTabelleAspetto();
        // The SQL is rebuilt from the filters before every open, unless a grid search is active;
        // in that case the search keeps its own statement.
        g.PrimaDiAprire = [this] {
            if (!Grid->logica().ricercaAttiva()) sqlStorico();
        };
        sqlStorico();
        g.SorgenteDati(dsStorico_.get());
        // Moving the grid's current row refreshes the record controls, which mostraRecord does
        // only while browsing.
        connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { mostraRecord(); });
    }
    storico_ = true;
    pannelloStorico_->show();
    resize(651, 475);
    // The list opens with no code to position on.
    riapri(std::nullopt);
    aggiornaStato();
}

void TIBQGenForm::ChiudiStorico() {
    // The history is left open while the record actions cannot close.
    if (!azioni_->PuoChiudere()) return;
    try {
        Grid->logica().SalvaAspetto();
        Grid->logica().Chiudi();
    } catch (const fb::Error&) {
    }
    if (trStorico_ && trStorico_->active()) trStorico_->commit();
    storico_ = false;
    pannelloStorico_->hide();
    resize(637, 161);
    aggiornaStato();
}

std::optional<int> TIBQGenForm::codiceCorrente() {
    if (!dsStorico_ || !dsStorico_->active() || dsStorico_->isEmpty()) return std::nullopt;
    // With no current index, row 0 is used. The view row is mapped to a dataset row because the
    // grid model can order rows differently. For example, view row 2 mapped to source row 7 reads
    // CODICE from record 7.
    const int riga = Grid->currentIndex().isValid() ? Grid->currentIndex().row() : 0;
    const int sorgente = Grid->logica().model()->rigaSorgente(riga);
    // A mapped row outside the dataset's records gives no code.
    if (sorgente < 0 || sorgente >= dsStorico_->recordCount()) return std::nullopt;
    return int(dsStorico_->rowValue(sorgente, dsStorico_->fieldIndex("CODICE")).asInt64());
}

bool TIBQGenForm::posiziona(int codice) {
    if (!dsStorico_ || !dsStorico_->active()) return false;
    const int campo = dsStorico_->fieldIndex("CODICE");
    auto* m = Grid->logica().model();
    // The model shows the rows it has fetched: it must know them all.
    while (m->canFetchMore({})) m->fetchMore({});
    for (int riga = 0; riga < m->rowCount(); ++riga) {
        const int s = m->rigaSorgente(riga);
        if (dsStorico_->rowValue(s, campo).asInt64() == codice) {
            // The current column is kept. An invalid index has column -1, so std::max falls back
            // to column 0.
            Grid->setCurrentIndex(m->index(riga, std::max(0, Grid->currentIndex().column())));
            // forza fills the controls even while a record is being edited, which NuovoClick
            // relies on.
            mostraRecord(true);
            return true;
        }
    }
    return false;
}

// Must only run after Storico has created trStorico_. The grid layout is saved before closing, and
// the transaction is committed and started again before the grid reopens on it.
void TIBQGenForm::riapri(std::optional<int> codice) {
    try {
        TVKSGridLogica& g = Grid->logica();
        if (g.aperta()) {
            g.SalvaAspetto();
            g.Chiudi();
        }
        if (trStorico_->active()) trStorico_->commit();
        trStorico_->start();
        g.Apri();
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Errore interno durante l'apertura dello storico:\n") +
                         QString::fromStdString(e.text()));
        // After an error nothing is positioned and the controls are not refreshed.
        return;
    }
    if (codice) posiziona(*codice);
    mostraRecord();
}

void TIBQGenForm::mostraRecord(bool forza) {
    // Nothing is shown outside the history, and nothing while editing unless forza is set, so
    // typed changes are not overwritten by grid movement.
    if (!storico_ || (!forza && azioni_->stato() != StoricoAzioni::Consultazione)) return;
    const auto codice = codiceCorrente();
    RecordStoquer r;
    if (codice) {
        const int riga =
            Grid->logica().model()->rigaSorgente(std::max(0, Grid->currentIndex().row()));
        auto s = [&](const char* c) {
            const int i = dsStorico_->fieldIndex(c);
            // A column missing from the dataset gives empty text. With no code, the default record
            // clears every control.
            return i < 0 ? QString()
                         : QString::fromStdString(dsStorico_->rowValue(riga, i).asString());
        };
        r = RecordStoquer{*codice,
                          s("TITOLO"),
                          s("TABELLA"),
                          s("PERCORSO"),
                          s("CLASSIFICAZIONE1"),
                          s("CLASSIFICAZIONE2"),
                          s("NOMEEXPORT"),
                          s("NOTE")};
    }
    EditCodice->setText(codice ? QString::number(r.Codice) : QString());
    EditTitolo->setText(r.Titolo);
    EditTabella->setText(r.Tabella);
    EditPercorso->setText(r.Percorso);
    EditNomeExport->setText(r.NomeExport);
    EditNote->setPlainText(r.Note);
    ComboClass1->setCurrentText(r.Classificazione1);
    ComboClass2->setCurrentText(r.Classificazione2);
}

RecordStoquer TIBQGenForm::recordDaControlli() const {
    // toInt gives 0 when the code box is empty or not a number.
    return RecordStoquer{EditCodice->text().toInt(), EditTitolo->text(),
                         EditTabella->text(),        EditPercorso->text(),
                         ComboClass1->currentText(), ComboClass2->currentText(),
                         EditNomeExport->text(),     EditNote->toPlainText()};
}

void TIBQGenForm::NuovoClick() {
    // The new record takes the current filter classifications. No code means nothing was created.
    const auto codice = azioni_->Nuovo(ComboFiltro1->currentText(), ComboFiltro2->currentText());
    if (!codice) return;
    riapri(codice);
    // If the new code cannot be found in the reopened list, the pending action is cancelled
    // through azioni_ and the state is left unchanged.
    if (!posiziona(*codice)) {
        prompter_->warning(QStringLiteral(
            "Errore interno durante il riposizionamento sul nuovo record, riprovare"));
        azioni_->Annulla();
        return;
    }
    aggiornaStato();
}

void TIBQGenForm::EditClick() {
    const auto codice = codiceCorrente();
    // The list is reopened on the current code first, so editing starts from the stored record.
    // The controls are forced to it only if editing was granted.
    riapri(codice);
    if (azioni_->Edit(codice)) mostraRecord(true);
    aggiornaStato();
}

void TIBQGenForm::MemorizzaClick() {
    const RecordStoquer r = recordDaControlli();
    // On failure the record stays in edit mode with the typed values.
    if (!azioni_->Memorizza(r)) return;
    // Filters and any search are cleared so the saved record is in the list when riapri positions
    // on its code.
    ComboFiltro1->setCurrentIndex(0);
    ComboFiltro2->setCurrentIndex(0);
    Grid->logica().AnnullaRicerca();
    aggiornaStato();
    riapri(r.Codice);
    // Back to the list: the focus leaves the disabled "Memorizza" for the grid, not
    // for the next button ("Elimina").
    Grid->setFocus();
}

void TIBQGenForm::AnnullaClick() {
    azioni_->Annulla();
    aggiornaStato();
    // The list is reopened on the same code so the discarded edits are replaced by the stored
    // values.
    riapri(codiceCorrente());
    Grid->setFocus();
}

void TIBQGenForm::EliminaClick() {
    // The code is read before the list is reopened, because reopening can move the current row.
    const auto codice = codiceCorrente();
    azioni_->Elimina(codice);
    riapri(std::nullopt);
}

void TIBQGenForm::DuplicaClick() {
    const auto nuovo = azioni_->Duplica(codiceCorrente());
    // The list is positioned on the duplicate if one was created, otherwise on the current row.
    riapri(nuovo ? nuovo : codiceCorrente());
}

void TIBQGenForm::RiassegnaClick() {
    // Renumbering is reached from the grid menu but acts only in history mode. The list is
    // reopened only when a new number is returned.
    if (!storico_) return;
    const auto nuovo = azioni_->RiassegnaNumero(codiceCorrente());
    if (nuovo) riapri(nuovo);
}

// nonVuoto is used by the commands that need a current record (saving and copying). Loading needs
// only an open history.
bool TIBQGenForm::storicoPronto(bool nonVuoto) {
    if (!storico_ || !dsStorico_ || !dsStorico_->active()) {
        prompter_->warning(QStringLiteral("Bisogna aprire lo storico."));
        return false;
    }
    if (nonVuoto && !codiceCorrente()) {
        prompter_->warning(QStringLiteral("Lo storico è vuoto!"));
        return false;
    }
    return true;
}

QString TIBQGenForm::fileRitaglio() const {
    // The clipboard commands pass the definition through qrydef.txt in the working directory.
    return Paths::toLocalPath(directoryLavoro_, sessione_->mapping()) +
           QStringLiteral("qrydef.txt");
}

void TIBQGenForm::SalvaSuFileClick() {
    if (!storicoPronto(true)) return;
    QString nome = Paths::toLocalPath(directoryLavoro_, sessione_->mapping());
    if (!prompter_->chooseSaveFile(QStringLiteral("Salva Query su File"),
                                   QStringLiteral("File Testo (*.txt)"), nome))
        return;
    // A name without an extension gets ".txt", so "export" becomes "export.txt" while "export.sql"
    // is kept.
    if (QFileInfo(nome).suffix().isEmpty()) nome += QStringLiteral(".txt");
    DefinizioneQueryFile d(sessione_->IBDatabase1(), *prompter_, *archivio_);
    // storicoPronto(true) has already ensured that a current code exists.
    if (d.Scrivi(*codiceCorrente(), nome))
        prompter_->warning(QStringLiteral("Creato file per esportazione."));
}

void TIBQGenForm::CopiaInRitaglioClick() {
    if (!storicoPronto(true)) return;
    const QString nome = fileRitaglio();
    DefinizioneQueryFile d(sessione_->IBDatabase1(), *prompter_, *archivio_);
    if (!d.Scrivi(*codiceCorrente(), nome)) return;
    QFile f(nome);
    // The definition is read back and decoded from CP1252 into the clipboard, and the file is
    // removed afterwards.
    if (f.open(QIODevice::ReadOnly))
        QApplication::clipboard()->setText(Cp1252::decode(f.readAll()));
    f.close();
    QFile::remove(nome);
    prompter_->warning(QStringLiteral("Copia in ritaglio effettuata!"));
}

void TIBQGenForm::CaricaDaFileClick() {
    if (!storicoPronto(false)) return;
    QString nome = Paths::toLocalPath(directoryLavoro_, sessione_->mapping());
    if (!prompter_->chooseOpenFile(QStringLiteral("Carica Query da File"),
                                   QStringLiteral("File Testo (*.txt)"), nome))
        return;
    DefinizioneQueryFile d(sessione_->IBDatabase1(), *prompter_, *archivio_);
    // When nothing is imported, the list reopens on the current record.
    const auto codice = d.Importa(nome);
    riapri(codice ? codice : codiceCorrente());
}

void TIBQGenForm::CaricaDaRitaglioClick() {
    if (!storicoPronto(false)) return;
    const QString nome = fileRitaglio();
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly)) {
        prompter_->warning(QStringLiteral("Errore in creazione file \"") + nome +
                           QStringLiteral("\"!"));
        return;
    }
    QString testo = QApplication::clipboard()->text();
    // Line endings are first reduced to LF and then all turned into CRLF, so "a\r\nb\nc" becomes
    // "a\r\nb\r\nc". The file is written in CP1252, matching what CopiaInRitaglioClick decodes.
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    f.write(Cp1252::encode(testo));
    f.close();
    DefinizioneQueryFile d(sessione_->IBDatabase1(), *prompter_, *archivio_);
    const auto codice = d.Importa(nome);
    riapri(codice ? codice : codiceCorrente());
}

void TIBQGenForm::ChiudiClick() { close(); }

// Escape is routed through close, so the same checks as the Chiudi button apply.
void TIBQGenForm::reject() { close(); }

void TIBQGenForm::closeEvent(QCloseEvent* e) {
    // Closing is refused while the history actions cannot close.
    if (storico_ && !azioni_->PuoChiudere()) {
        e->ignore();
        return;
    }
    if (storico_) {
        try {
            Grid->logica().SalvaAspetto();
        } catch (...) {
        }
    }
    if (trStorico_ && trStorico_->active()) trStorico_->commit();
    e->accept();
    // done(Accepted) makes exec report acceptance however the window was closed.
    QDialog::done(QDialog::Accepted);
}

}  // namespace qg
