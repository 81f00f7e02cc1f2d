/*
 * Shows the grid logic's model through a GridColoriProxy in a read-only view and keeps the view
 * and the logic in step both ways. User resizes and moves go to the logic. applicaAspetto pushes
 * the logic's widths, order and visibility to the header under applicando_, so those changes are
 * not sent back. The commands are widget actions, listed in the grid's own menu or the owner's,
 * and aggiornaMenu sets their states when a menu opens.
 */
#include "ui/grid/TVKSGrid.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

#include "core/common/Prompter.h"
#include "core/grid/GridSorgenteDataset.h"
#include "core/grid/GridSorgenteMemTable.h"
#include "core/grid/TabellaAppoggio.h"
#include "ui/query/ApriFormQuery.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Table.h"
#include "ui/grid/GridColoriProxy.h"
#include "ui/grid/TPVKSGridForm.h"
#include "ui/grid/TRVKSGridForm.h"

namespace qg {

TVKSGrid::TVKSGrid(Prompter& prompter, QWidget* parent)
    : QTableView(parent),
      prompter_(&prompter),
      logica_(std::make_unique<TVKSGridLogica>(prompter)) {
    proxy_ = new GridColoriProxy(this);
    proxy_->setSourceModel(logica_->model());
    setModel(proxy_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);  // the grid is read-only
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);

    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &TVKSGrid::titoloDoppioClick);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int sezione, int, int nuova) {
                // Ignored while applicaAspetto resizes, and for sections beyond the logic's
                // columns.
                if (!applicando_ && size_t(sezione) < logica_->colonne().size())
                    logica_->setLarghezza(sezione, nuova);
            });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        // The handler reads the whole visual order, not the single move.
        if (!applicando_) sezioneMossa();
    });
    connect(logica_.get(), &TVKSGridLogica::aspettoCambiato, this, &TVKSGrid::applicaAspetto);
    connect(logica_.get(), &TVKSGridLogica::selezionaCampo, this, [this](int campo) {
        // With no current cell the row falls back to 0; fields out of range are ignored.
        const int riga = std::max(0, currentIndex().row());
        if (campo >= 0 && campo < proxy_->columnCount())
            setCurrentIndex(proxy_->index(riga, campo));
    });

    proprio_ = new QMenu(this);
    // Until setPopupMenu is called, the grid's own menu is the popup.
    popup_ = proprio_;
    auto azione = [this](const char* testo, QKeySequence tasto, auto fn) {
        auto* a = new QAction(QString::fromUtf8(testo), this);
        a->setShortcut(tasto);
        // Because the actions are added to the widget, their keys work without the menu open, but
        // only while the grid or a child has focus.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, fn);
        addAction(a);
        return a;
    };
    AzioneRicerca =
        azione("Ricerca su campo Corrente", Qt::Key_F5, &TVKSGrid::RicercaCampoCorrente);
    AzioneAnnulla = azione("Annulla ricerca", Qt::Key_F6, &TVKSGrid::AnnullaRicerca);
    AzioneQuery = azione("Query", Qt::Key_F8, [this] {
        if (ApriQuery) ApriQuery(*this);
    });
    // The query window on the grid's table, through its own connection.
    ApriQuery = [](TVKSGrid& g) {
        TVKSGridLogica& l = g.logica();
        RichiestaQuery r;
        r.dirBin = l.DirectoryBin;
        r.utente = l.Utente;
        r.fileImpostazioni = l.FileImpostazioni;
        r.ditta = l.SezioneImpostazioni;
        r.dirLavoro = l.DirectoryLavoro;
        // Without a support table nothing opens. A copy error is shown through the grid's prompter
        // and also opens nothing.
        if (auto* m = dynamic_cast<GridSorgenteMemTable*>(l.sorgente())) {
            // Rows that live only in memory are queried through the support table.
            if (!l.TabellaAppoggio) return;
            try {
                CopiaInTabellaAppoggio(m->tabella(), *l.TabellaAppoggio);
            } catch (const fb::Error& e) {
                g.prompter().error(QString::fromStdString(e.what()));
                return;
            }
            ApriFormQuery(*l.TabellaAppoggio, r, g.prompter(), g.window());
            return;
        }
        auto* s = dynamic_cast<GridSorgenteDataset*>(l.sorgente());
        if (!s) return;
        // A dataset bound to a table opens on it; a dataset that is neither bound to a table nor
        // has a query table name opens nothing.
        if (s->tabella()) {
            ApriFormQuery(*s->tabella(), r, g.prompter(), g.window());
            return;
        }
        // A query: the window works on the table it reads.
        const QString nome = l.tabellaQuery();
        if (nome.isEmpty()) return;
        // Builds a table object on the dataset's own database and transaction, named after the
        // query's table.
        fb::Table t(s->dataset().database(), s->dataset().transaction());
        t.setTableName(nome.toStdString());
        ApriFormQuery(t, r, g.prompter(), g.window());
    };
    AzioneDimezza =
        azione("Dimezza larghezza colonna", Qt::Key_F9, &TVKSGrid::DimezzaLarghezzaColonna);
    AzionePersonalizza =
        azione("Personalizza Griglia", QKeySequence(), &TVKSGrid::PersonalizzaGriglia);
    AzioneStampa = azione("Stampa", QKeySequence(), [] {});
    // At this point actions() holds just the six entries, so the own menu lists them all.
    for (QAction* a : actions()) proprio_->addAction(a);
    connect(proprio_, &QMenu::aboutToShow, this, &TVKSGrid::aggiornaMenu);
}

TVKSGrid::~TVKSGrid() = default;

void TVKSGrid::setPopupMenu(QMenu* menu) {
    // Ignores a null menu and the current popup, so the entries are not appended to it twice.
    if (!menu || menu == popup_) return;
    QList<QKeySequence> occupati;
    for (QAction* a : menu->actions())
        for (const QKeySequence& k : a->shortcuts())
            if (!k.isEmpty()) occupati << k;
    menu->addSeparator();
    for (QAction* a : actions()) {
        // Only an entry's primary shortcut is compared, against every shortcut of the owner's
        // entries. A cleared shortcut is never restored.
        if (!a->shortcut().isEmpty() && occupati.contains(a->shortcut())) {
            // The owner's entry keeps the key.
            a->setShortcut(QKeySequence());
        }
        menu->addAction(a);
    }
    // The owner's handler was connected first and runs first.
    connect(menu, &QMenu::aboutToShow, this, &TVKSGrid::aggiornaMenu);
    popup_ = menu;
}

int TVKSGrid::campoCorrente() const {
    const QModelIndex i = currentIndex();
    if (i.isValid()) return i.column();
    // Without a current cell the leftmost section counts, as a logical index: if column 3 was
    // dragged first, 3 is returned.
    return proxy_->columnCount() > 0 ? horizontalHeader()->logicalIndex(0) : -1;
}

bool TVKSGrid::selezionaCampo(const QString& nome) {
    const auto& colonne = logica_->colonne();
    for (size_t c = 0; c < colonne.size(); ++c) {
        // Names match case-insensitively, and the column is the position in colonne(). An empty
        // grid selects the whole column instead of a cell.
        if (colonne[c].campo.compare(nome, Qt::CaseInsensitive) != 0) continue;
        const int riga = std::max(0, currentIndex().row());
        if (proxy_->rowCount() > 0) setCurrentIndex(proxy_->index(riga, int(c)));
        else selectColumn(int(c));
        return true;
    }
    return false;
}

void TVKSGrid::aggiornaMenu() {
    const bool aperta = logica_->aperta();
    const int tipo = logica_->TipoTabella();
    AzioneRicerca->setEnabled(logica_->AbilitaRicerca);
    // TipoTabella() 2 also needs a table name and a support table; TipoTabella() 0 also needs a
    // query table name.
    bool query = aperta && ApriQuery != nullptr;
    if (tipo == 2 && (logica_->NomeTabella.isEmpty() || !logica_->TabellaAppoggio)) query = false;
    if (tipo == 0 && logica_->tabellaQuery().isEmpty()) query = false;
    AzioneQuery->setEnabled(query);
    AzioneDimezza->setEnabled(aperta);
    AzionePersonalizza->setEnabled(aperta);
    AzioneStampa->setVisible(tipo == 0);
    AzioneStampa->setEnabled(aperta && !logica_->NomeTabella.isEmpty());
}

void TVKSGrid::contextMenuEvent(QContextMenuEvent* e) {
    // Opens whichever menu setPopupMenu last set, or else the grid's own.
    popup_->popup(e->globalPos());
    e->accept();
}

void TVKSGrid::applicaAspetto() {
    applicando_ = true;
    QHeaderView* h = horizontalHeader();
    const auto& colonne = logica_->colonne();
    const std::vector<int> ordine = logica_->ordineVisualizzazione();
    // Moves each logical section to its place in order. For example, with ordine {2,0,1} section 2
    // moves from place 2 to 0, which already leaves 0 and 1 at places 1 and 2.
    for (size_t p = 0; p < ordine.size(); ++p) {
        const int da = h->visualIndex(ordine[p]);
        if (da >= 0 && da != int(p)) h->moveSection(da, int(p));
    }
    // Widths and visibility go by logical index, limited to the sections the header has.
    for (size_t i = 0; i < colonne.size() && int(i) < h->count(); ++i) {
        h->resizeSection(int(i), colonne[i].larghezza);
        h->setSectionHidden(int(i), !colonne[i].visibile);
    }
    applicando_ = false;
}

void TVKSGrid::sezioneMossa() {
    QHeaderView* h = horizontalHeader();
    std::vector<int> ordine;
    // Builds logical indexes in visual order, the same form applicaAspetto reads from
    // ordineVisualizzazione.
    for (int v = 0; v < h->count(); ++v) ordine.push_back(h->logicalIndex(v));
    logica_->setOrdineVisualizzazione(ordine);
}

void TVKSGrid::titoloDoppioClick(int sezione) {
    // Ctrl is read when the double click arrives. Logic errors are shown rather than thrown.
    const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
    try {
        logica_->DoppioClickTitolo(sezione, ctrl);
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Errore interno durante l'ordinamento\n") +
                         QString::fromStdString(e.text()));
    }
}

void TVKSGrid::RicercaCampoCorrente() {
    if (!logica_->AbilitaRicerca || !logica_->aperta()) return;
    const int campo = campoCorrente();
    // The logic can refuse to start a search, and then no dialog opens.
    if (campo < 0 || !logica_->IniziaRicerca(campo)) return;
    TRVKSGridForm f(*logica_, campo, this);
    f.setFont(font());
    const bool ok = f.exec() == QDialog::Accepted;
    try {
        // Saves the position on accept and on cancel alike. A store error is ignored so
        // FineRicerca still runs.
        logica_->store().scriviPosizione(f.posizione());
    } catch (const fb::Error&) {
    }
    logica_->FineRicerca(!ok);
    // Returns focus to the grid so its widget-scoped shortcuts work again.
    setFocus();
}

void TVKSGrid::AnnullaRicerca() { logica_->AnnullaRicerca(); }

void TVKSGrid::DimezzaLarghezzaColonna() {
    if (logica_->aperta()) logica_->DimezzaLarghezza(campoCorrente());
}

void TVKSGrid::PersonalizzaGriglia() {
    if (!logica_->aperta()) return;
    // Saves the current look first, because the form loads its rows from the store.
    logica_->SalvaAspetto();
    TPVKSGridForm f(*logica_, *prompter_, this);
    QFont carattere = font();
    if (carattere.pointSize() > 10) carattere.setPointSize(10);
    f.setFont(carattere);
    f.exec();
    // The look is applied after every close, whether or not Chiudi stored edits.
    logica_->ApplicaAspetto();
}

}  // namespace qg
