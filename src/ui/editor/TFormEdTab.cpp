/*
 * Builds the main table editor window around one owned EditorTabella and starts the other editor
 * dialogs from it. The grid shows the editor through ModelloEditor. After nearly every action the
 * form calls aggiorna, which reloads the model, keeps the cursor cell, refreshes the status panel,
 * sizes columns once per newly chosen table, enables controls by whether a table is open and
 * modifiable, and rebuilds the memo context menu. Dialogs that change rows run modally and are
 * followed by aggiorna; the import dialogs are also followed by riapri and aggiornaConteggio.
 * ApriEditaTabelle connects the session when needed and shows the form maximized.
 */
#include "ui/editor/TFormEdTab.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/editor/EditorTabella.h"
#include "core/query/RigaDefinizione.h"
#include "core/query/MotoreQuery.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Table.h"
#include "fb/Transaction.h"
#include "ui/common/ContestoStrumento.h"
#include "ui/common/TAvanzamentoForm.h"
#include "ui/editor/ModelloEditor.h"
#include "ui/editor/TAzioniForm.h"
#include "ui/editor/TEdTabIBImportForm.h"
#include "ui/editor/TEdTabIBListTabForm.h"
#include "ui/editor/TEditMemoForm.h"
#include "ui/editor/TGenProForm.h"
#include "ui/editor/TMemo1Form.h"
#include "ui/editor/TSostApForm.h"
#include "ui/query/AperturaQuery.h"
#include "ui/query/ApriFormQuery.h"
#include "ui/query/TIBLQueryForm.h"

namespace qg {

TFormEdTab::TFormEdTab(TTabForm& sessione, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      sessione_(&sessione),
      prompter_(&prompter),
      editor_(std::make_unique<EditorTabella>(sessione.IBDatabase1(), prompter)) {
    setWindowTitle(QStringLiteral("Edita tabelle"));
    // Adds maximize and minimize buttons, which a dialog does not get by default.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* l = new QVBoxLayout(this);
    MenuPrincipale = new QMenuBar(this);
    l->setMenuBar(MenuPrincipale);
    MenuElaborazioni = MenuPrincipale->addMenu(QStringLiteral("&Elaborazioni"));
    SostituzioneAccenti1 = MenuElaborazioni->addAction(QStringLiteral("&Sostituzione Accenti"));
    AzzeraTabella1 = MenuElaborazioni->addAction(QStringLiteral("Azzera Tabella"));
    Azioni1 = MenuElaborazioni->addAction(QStringLiteral("Azioni"));
    GeneraProgressivo1 = MenuElaborazioni->addAction(QStringLiteral("Genera progressivo"));

    auto* barra = new QHBoxLayout;
    auto pulsante = [&](const QString& testo) {
        auto* b = new QPushButton(testo, this);
        // autoDefault is off, so Enter pressed in the grid does not click a bar button.
        b->setAutoDefault(false);
        barra->addWidget(b);
        return b;
    };
    ButtonSelezione = pulsante(QStringLiteral("Selezione tabella"));
    ButtonAnnullaFiltro = pulsante(QStringLiteral("Annulla filtro"));
    ButtonFiltro = pulsante(QStringLiteral("Filtro"));
    ButtonF3 = pulsante(QStringLiteral("F3 = ripeti"));
    ButtonF5 = pulsante(QStringLiteral("F5 = zeri"));
    // Shown with an icon only; the tooltip names it.
    ButtonQuery = pulsante(QString());
    ButtonQuery->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ButtonQuery->setToolTip(QStringLiteral("Query"));
    ButtonImportExport = pulsante(QStringLiteral("Import/Export"));
    ButtonHelp = pulsante(QStringLiteral("Help"));
    barra->addStretch();
    l->addLayout(barra);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    modello_ = new ModelloEditor(*editor_, this);
    DBGrid1->setModel(modello_);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // One line per row; a title wider than its capped column loses its end, never its
    // beginning.
    DBGrid1->setWordWrap(false);
    // Each row is one line of the font plus 6 pixels.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DBGrid1->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    l->addWidget(DBGrid1, 1);
    Panel2 = new QLabel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);
    l->addWidget(Panel2);
    PopupMemo = new QMenu(this);

    connect(ButtonSelezione, &QPushButton::clicked, this, &TFormEdTab::SelezioneTabellaClick);
    connect(ButtonAnnullaFiltro, &QPushButton::clicked, this, &TFormEdTab::AnnullaFiltroClick);
    connect(ButtonFiltro, &QPushButton::clicked, this, &TFormEdTab::FiltroClick);
    connect(ButtonF3, &QPushButton::clicked, this, &TFormEdTab::F3Click);
    connect(ButtonF5, &QPushButton::clicked, this, &TFormEdTab::F5Click);
    connect(ButtonQuery, &QPushButton::clicked, this, &TFormEdTab::QueryClick);
    connect(ButtonImportExport, &QPushButton::clicked, this, &TFormEdTab::ImportExportClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormEdTab::HelpClick);
    connect(SostituzioneAccenti1, &QAction::triggered, this, &TFormEdTab::SostituzioneAccentiClick);
    connect(AzzeraTabella1, &QAction::triggered, this, &TFormEdTab::AzzeraTabellaClick);
    connect(Azioni1, &QAction::triggered, this, &TFormEdTab::AzioniClick);
    connect(GeneraProgressivo1, &QAction::triggered, this, &TFormEdTab::GeneraProgressivoClick);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The menu appears only when the current table has memo fields for aggiorna to list.
        if (!PopupMemo->isEmpty()) PopupMemo->popup(DBGrid1->viewport()->mapToGlobal(p));
    });
    resize(1000, 700);
    // The first refresh runs with no table, so the table-only buttons and menu items start
    // disabled.
    aggiorna();
}

TFormEdTab::~TFormEdTab() {
    // The grid and its model go before the editor whose rows they show.
    hide();
    DBGrid1->setModel(nullptr);
    delete modello_;
    modello_ = nullptr;
}

// The function keys work wherever the focus is: the controls leave them to the window.
void TFormEdTab::keyPressEvent(QKeyEvent* e) {
    // Only the plain keys are taken; F3 or F5 with a modifier go on to QDialog.
    if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier) {
        F3Click();
        return;
    }
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        F5Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormEdTab::aggiorna() {
    // The cursor cell is read before the reload because its row and column are reused once the
    // model has been refreshed.
    const QModelIndex corrente = DBGrid1->currentIndex();
    modello_->ricarica();
    // The cursor stays on its cell when the cell is still there.
    if (corrente.isValid() && corrente.row() < modello_->rowCount() && corrente.column() < modello_->columnCount())
        DBGrid1->setCurrentIndex(modello_->index(corrente.row(), corrente.column()));
    Panel2->setText(editor_->stato());
    const bool tabella = editor_->haTabella();
    // Widths are recalculated only when the table changes, so columns resized by hand keep their
    // widths across refreshes of the same table.
    if (tabella && editor_->tabella() != tabellaDimensionata_) impostaLarghezze();
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonAnnullaFiltro, ButtonFiltro, ButtonF3, ButtonF5,
                                                      ButtonQuery})
        w->setEnabled(tabella);
    // Accent replacement and progressive generation need a dataset that can be modified; Azzera
    // Tabella needs only an open table.
    const bool modificabile = tabella && editor_->dataset().canModify();
    SostituzioneAccenti1->setEnabled(modificabile);
    AzzeraTabella1->setEnabled(tabella);
    GeneraProgressivo1->setEnabled(modificabile);
    // The menu is rebuilt on each refresh; each action captures its field name by value, so it
    // stays valid after the list it came from is gone.
    PopupMemo->clear();
    if (tabella)
        for (const QString& campo : editor_->campiMemo())
            connect(PopupMemo->addAction(QStringLiteral("Edita campo ") + campo), &QAction::triggered, this,
                    [this, campo] { EditaCampo(campo); });
}

// Each column as wide as its field's values and its title, capped at 40 characters.
void TFormEdTab::impostaLarghezze() {
    constexpr int kMassimaCaratteri = 40;
    const QFontMetrics celle(DBGrid1->font());
    const QFontMetrics titoli(DBGrid1->horizontalHeader()->font());
    const int carattere = celle.horizontalAdvance(u'0');
    // Padding for the header text plus 8 pixels, added to every column.
    const int margine = 2 * DBGrid1->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    const auto& campi = editor_->dataset().fieldDefs();
    for (int col = 0; col < modello_->columnCount(); ++col) {
        const int c = modello_->campo(col);
        // A column with no field keeps its default width.
        if (c < 0) continue;
        const fb::FieldDef& f = campi[size_t(c)];
        // Character count: the display width when it is set, otherwise the field size. Blobs use 8
        // characters. Numbers with no size use 12, and anything else with no size uses 10.
        int caratteri = f.displayWidth > 0 ? f.displayWidth : f.size;
        if (f.type.isBlob()) caratteri = 8;
        else if (f.type.isNumeric() && caratteri <= 0) caratteri = 12;
        else if (caratteri <= 0) caratteri = 10;  // dates and times
        const int titolo = titoli.horizontalAdvance(modello_->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString());
        // Example with '0' 7 px wide and a 16 px margin: a 60-character field gives
        // min(60,40)*7=280, against a 50 px title, so 296. A 5-character field with a 120 px title
        // gives max(35,120)+16=136. The cap below is 40*7+16=296, so a wider title is cut off at
        // its end.
        const int larghezza = std::max(std::min(caratteri, kMassimaCaratteri) * carattere, titolo) + margine;
        DBGrid1->setColumnWidth(col, std::min(larghezza, kMassimaCaratteri * carattere + margine));
    }
    // Records the table just sized, so aggiorna skips resizing for it.
    tabellaDimensionata_ = editor_->tabella();
}

// Maps the view column to a field index, which can be negative for a column with no field.
int TFormEdTab::colonnaCorrente() const { return modello_->campo(DBGrid1->currentIndex().column()); }

bool TFormEdTab::ImpostaTabella(const QString& tabella) {
    // aggiorna runs even when the table could not be set, so the status panel shows the outcome.
    const bool ok = editor_->impostaTabella(tabella);
    aggiorna();
    return ok;
}

void TFormEdTab::SelezioneTabellaClick() {
    TEdTabIBListTabForm lista(sessione_->IBDatabase1(), *prompter_, this);
    if (lista.exec() != QDialog::Accepted) return;
    // In import mode the new table is opened first; the import follows only when the table has a
    // key and the editor holds a table.
    ImpostaTabella(lista.Tabella());
    if (lista.ModoImport() && lista.ConChiave() && editor_->haTabella()) {
        TEdTabIBImportForm imp(sessione_->IBDatabase1(), *prompter_, editor_->tabella(), sessione_->NomeProgetto,
                               this);
        imp.ImpostaFileFisso(lista.FileImport());
        imp.exec();
        // The table is reopened and recounted so that the imported rows appear, and then the grid
        // is refreshed.
        editor_->riapri();
        editor_->aggiornaConteggio();
        aggiorna();
    }
}

void TFormEdTab::AnnullaFiltroClick() {
    editor_->annullaFiltro();
    aggiorna();
}

void TFormEdTab::FiltroClick() {
    if (!editor_->haTabella()) {
        Panel2->setText(QStringLiteral("Selezionare una tabella ... "));
        return;
    }
    fb::Database& db = sessione_->IBDatabase1();
    QString filtro;
    QStringList righe;
    bool ritornato = false;
    try {
        // A read transaction and a table are opened only to feed the query form; both are closed
        // or committed after the form closes.
        fb::Transaction tr(db, fb::TransactionOptions::reading());
        fb::Table t(db, tr);
        t.setTableName(editor_->tabella().toStdString());
        t.open();
        AperturaQuery a;
        a.nomeProgetto = sessione_->NomeProgetto;
        a.directory = sessione_->DirectoryLavoro;
        a.directoryBin = sessione_->DirectoryBin;
        TIBLQueryForm f(db, t, a, *prompter_, this);
        // The conditions of the filter in force.
        for (const QString& r : editor_->righeFiltro()) {
            const int tab = r.indexOf(u'\t');
            const int numero = r.left(tab).toInt();
            for (RigaDefinizione& d : f.definizione())
                if (d.Numero == numero) d.Condizione = r.mid(tab + 1);
        }
        // The first stored condition is also handed over as the form's starting condition.
        if (!editor_->righeFiltro().isEmpty()) {
            const QString& r = editor_->righeFiltro().first();
            f.CondizioneIniziale = std::make_pair(r.left(r.indexOf(u'\t')).toInt(), r.mid(r.indexOf(u'\t') + 1));
        }
        if (QPushButton* esegui = f.pulsante(QStringLiteral("&Esegui Query"))) {
            // The button's own handlers are removed, so Ritorna only runs the query and returns
            // the filter without the form's usual execution.
            esegui->disconnect();
            esegui->setText(QStringLiteral("&Ritorna"));
            connect(esegui, &QPushButton::clicked, &f, [&] {
                // If the query fails, the form stays open and nothing is returned.
                if (!f.EseguiQuery()) return;
                // The locals are captured by reference and read only after exec returns. Only
                // conditions that are not blank are kept for the next opening.
                filtro = EditorTabella::filtroDaSql(f.motore().sql());
                righe.clear();
                for (const RigaDefinizione& d : f.definizione())
                    if (!d.Condizione.trimmed().isEmpty())
                        righe << QString::number(d.Numero) + u'\t' + d.Condizione;
                ritornato = true;
                f.accept();
            });
        }
        f.exec();
        t.close();
        // Commits only when the transaction is still active.
        if (tr.active()) tr.commit();
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.text()));
        return;
    }
    // Closing the query form without Ritorna leaves the current filter in place.
    if (!ritornato) return;
    editor_->impostaFiltro(filtro, righe);
    aggiorna();
}

void TFormEdTab::F3Click() {
    if (!editor_->haTabella()) return;
    // The field index can be negative when the cursor is on a column with no field; EditorTabella
    // receives it as is.
    editor_->ripetiValore(colonnaCorrente());
    aggiorna();
}

void TFormEdTab::F5Click() {
    if (!editor_->haTabella()) return;
    editor_->formattaZeri(colonnaCorrente());
    aggiorna();
}

void TFormEdTab::QueryClick() {
    if (!editor_->haTabella()) return;
    // The table object is built on the session database and handed to the query form, together
    // with the session's project and folders.
    fb::Table t(sessione_->IBDatabase1());
    t.setTableName(editor_->tabella().toStdString());
    RichiestaQuery r;
    r.dirBin = sessione_->DirectoryBin;
    r.ditta = sessione_->NomeProgetto;
    r.dirLavoro = sessione_->DirectoryLavoro;
    ApriFormQuery(t, r, *prompter_, this);
}

void TFormEdTab::ImportExportClick() {
    if (!editor_->haTabella()) {
        prompter_->warning(QStringLiteral("Selezionare prima una tabella"));
        return;
    }
    TEdTabIBImportForm imp(sessione_->IBDatabase1(), *prompter_, editor_->tabella(), sessione_->NomeProgetto, this);
    imp.exec();
    editor_->riapri();
    editor_->aggiornaConteggio();
    aggiorna();
}

void TFormEdTab::HelpClick() {
    TMemo1Form note(this);
    note.exec();
}

void TFormEdTab::SostituzioneAccentiClick() {
    if (!editor_->haTabella()) return;
    TSostApForm f(*editor_, this);
    f.exec();
    aggiorna();
}

void TFormEdTab::AzzeraTabellaClick() {
    if (!editor_->haTabella()) return;
    editor_->azzeraTabella();
    aggiorna();
}

void TFormEdTab::AzioniClick() {
    if (!editor_->haTabella()) {
        prompter_->info(QStringLiteral("Selezionare una tabella per eseguire delle azioni"));
        return;
    }
    TAzioniForm f(*editor_, this);
    f.exec();
    aggiorna();
}

void TFormEdTab::GeneraProgressivoClick() {
    // Nothing is generated without a table or on an empty dataset.
    if (!editor_->haTabella() || editor_->dataset().isEmpty()) return;
    QString colonna;
    // The field under the cursor is proposed; with no such field the name stays empty.
    if (const int c = colonnaCorrente(); c >= 0)
        colonna = QString::fromStdString(editor_->dataset().fieldDefs()[size_t(c)].name);
    TGenProForm f(*editor_, colonna, this);
    if (f.exec() != QDialog::Accepted) return;
    TAvanzamentoForm avanzamento(this);
    avanzamento.setWindowTitle(QStringLiteral("Generazione progressivo"));
    // The progress window is shown before the synchronous generation and hidden when it returns.
    avanzamento.show();
    editor_->generaProgressivo(f.Campo(), f.Progressivo(), avanzamento);
    avanzamento.hide();
    // The editor's status is read right after generation because aggiorna reloads and replaces the
    // panel text; the saved message is put back afterwards.
    const QString stato = editor_->stato();
    aggiorna();
    Panel2->setText(stato);
}

void TFormEdTab::EditaCampo(const QString& campo) {
    if (!editor_->haTabella()) return;
    // With no current cell the first row is used; a row beyond the record count, as on an empty
    // dataset, opens nothing.
    const int riga = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    if (riga >= editor_->dataset().recordCount()) return;
    TEditMemoForm f(*editor_, riga, campo, sessione_->NomeProgetto, this);
    f.exec();
    // Only the model is reloaded; cursor, widths and menus stay as they are.
    modello_->ricarica();
}

void ApriEditaTabelle(ContestoStrumento& c) {
    TTabForm& s = c.s();
    // Connects only when needed and gives up if the connection fails.
    if (!s.IBDatabase1().connected() && !s.ConnettiDatabase()) return;
    TFormEdTab f(s, c.prompter, c.proprietario);
    // Opens maximized, adding that state to the existing window state.
    f.setWindowState(f.windowState() | Qt::WindowMaximized);
    c.mostra(f);
}

}  // namespace qg
