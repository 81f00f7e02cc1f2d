/*
 * Builds the SQL console dialog and keeps its widgets in step with a ConsoleSql, which holds the
 * stored statements, the current one and the edit state. Each command forwards to the console.
 * When the console reports a change, aggiornaLista rebuilds the grid, and mostraCorrente and
 * aggiornaStato refresh the fields and turn buttons on or off for browse or edit. The template
 * buttons fill a radio panel, and Avanti asks the console for the chosen template and puts it in
 * the memo. Running goes through EsecuzioneSql under an application-modal progress window, shows
 * select rows through MostraRisultato, and reloads the list after a completed run. Closing is
 * refused while the console says it cannot close.
 */
#include "ui/tables/TStoSQL.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/bulk/ChiamataInterrompibile.h"
#include "core/common/Prompter.h"
#include "core/session/TTabForm.h"
#include "core/tables/ConsoleSql.h"
#include "core/tables/EsecuzioneSql.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Transaction.h"
#include "ui/common/ContestoStrumento.h"
#include "ui/common/TAvanzamentoForm.h"
#include "ui/maintenance/ApriConSessione.h"
#include "ui/maintenance/TSelectRisForm.h"

namespace qg {

using Gruppo = ModelliSql::Gruppo;

TStoSQL::TStoSQL(TTabForm& sessione, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      sessione_(&sessione),
      prompter_(&prompter),
      console_(std::make_unique<ConsoleSql>(sessione.IBDatabase1(), prompter)) {
    setWindowTitle(QStringLiteral("Esecuzioni SQL - Ditta: ") + sessione.NomeProgetto);
    costruisci();
    // The default display is a modal TSelectRisForm on the returned dataset. The member can be
    // replaced before running, so no window opens.
    MostraRisultato = [this](fb::Dataset& ds) {
        TSelectRisForm f(*sessione_, ds, *prompter_, this);
        f.exec();
    };
    // The console is opened before the first aggiornaLista so that the grid starts with the stored
    // entries.
    console_->apri();
    aggiornaLista();
}

TStoSQL::~TStoSQL() = default;

void TStoSQL::costruisci() {
    auto* layout = new QVBoxLayout(this);
    auto* campi = new QGridLayout;
    LabelCodice = new QLabel(QStringLiteral("Codice"), this);
    LabelTitolo = new QLabel(QStringLiteral("Titolo"), this);
    LabelScript = new QLabel(QStringLiteral("Script SQL"), this);
    EditCodice = new QLineEdit(this);
    EditCodice->setReadOnly(true);
    EditCodice->setMaximumWidth(80);
    EditTitolo = new QLineEdit(this);
    EditTitolo->setMaxLength(40);
    MemoSql = new QPlainTextEdit(this);
    MemoSql->setLineWrapMode(QPlainTextEdit::NoWrap);
    campi->addWidget(LabelCodice, 0, 0);
    campi->addWidget(EditCodice, 0, 1, Qt::AlignLeft);
    campi->addWidget(LabelTitolo, 1, 0);
    campi->addWidget(EditTitolo, 1, 1);
    campi->addWidget(LabelScript, 2, 0, Qt::AlignTop);
    campi->addWidget(MemoSql, 2, 1);
    layout->addLayout(campi, 2);

    auto* wizard = new QHBoxLayout;
    ButtonDelete = new QPushButton(QStringLiteral("DELETE"), this);
    ButtonUpdate = new QPushButton(QStringLiteral("UPDATE"), this);
    ButtonAlter = new QPushButton(QStringLiteral("ALTER"), this);
    ButtonSelect = new QPushButton(QStringLiteral("SELECT"), this);
    for (QPushButton* b : {ButtonDelete, ButtonUpdate, ButtonAlter, ButtonSelect}) {
        b->setAutoDefault(false);
        wizard->addWidget(b);
    }
    LabelNote = new QLabel(
        QStringLiteral("Note: le date nelle condizioni vanno espresse nel formato MM/GG/AAAA"), this);
    wizard->addSpacing(12);
    wizard->addWidget(LabelNote);
    wizard->addStretch();
    layout->addLayout(wizard);

    PanelWizard = new QGroupBox(this);
    auto* pannello = new QHBoxLayout(PanelWizard);
    GroupScelte = new QGroupBox(PanelWizard);
    auto* scelte = new QVBoxLayout(GroupScelte);
    // Exactly three radio buttons exist. WizardClick hides and blanks the ones a template group
    // does not use.
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(GroupScelte);
        Scelte << r;
        scelte->addWidget(r);
    }
    pannello->addWidget(GroupScelte, 1);
    auto* comandi = new QVBoxLayout;
    ButtonAvanti = new QPushButton(QStringLiteral("Avanti"), PanelWizard);
    ButtonAnnullaWizard = new QPushButton(QStringLiteral("Annulla"), PanelWizard);
    for (QPushButton* b : {ButtonAvanti, ButtonAnnullaWizard}) {
        b->setAutoDefault(false);
        comandi->addWidget(b);
    }
    comandi->addStretch();
    pannello->addLayout(comandi);
    // The wizard panel stays hidden and disabled until one of the four template buttons is
    // pressed.
    PanelWizard->setEnabled(false);
    PanelWizard->hide();
    layout->addWidget(PanelWizard);

    GridSqlSto = new QTableWidget(0, 2, this);
    GridSqlSto->setObjectName(QStringLiteral("GridSqlSto"));
    GridSqlSto->setHorizontalHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Titolo")});
    GridSqlSto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridSqlSto->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridSqlSto->setSelectionMode(QAbstractItemView::SingleSelection);
    GridSqlSto->verticalHeader()->hide();
    GridSqlSto->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(GridSqlSto, 3);

    auto* bottoni = new QHBoxLayout;
    ButtonNuovo = new QPushButton(QStringLiteral("Nuovo"), this);
    ButtonMemorizza = new QPushButton(QStringLiteral("Memorizza"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    ButtonElimina = new QPushButton(QStringLiteral("Elimina"), this);
    ButtonEdit = new QPushButton(QStringLiteral("Edit"), this);
    ButtonEsegui = new QPushButton(QStringLiteral("Esegui"), this);
    ButtonEseguiBlock = new QPushButton(QStringLiteral("Esegui block"), this);
    ButtonAggiorna = new QPushButton(QStringLiteral("Aggiorna ±"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {ButtonNuovo, ButtonMemorizza, ButtonAnnulla, ButtonElimina, ButtonEdit,
                           ButtonEsegui, ButtonEseguiBlock, ButtonAggiorna, ButtonChiudi}) {
        b->setAutoDefault(false);
        bottoni->addWidget(b);
    }
    layout->addLayout(bottoni);
    resize(720, 560);

    connect(ButtonNuovo, &QPushButton::clicked, this, &TStoSQL::NuovoClick);
    connect(ButtonEdit, &QPushButton::clicked, this, &TStoSQL::EditClick);
    connect(ButtonMemorizza, &QPushButton::clicked, this, &TStoSQL::MemorizzaClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TStoSQL::AnnullaClick);
    connect(ButtonElimina, &QPushButton::clicked, this, &TStoSQL::EliminaClick);
    connect(ButtonAggiorna, &QPushButton::clicked, this, &TStoSQL::AggiornaClick);
    connect(ButtonEsegui, &QPushButton::clicked, this, &TStoSQL::EseguiClick);
    connect(ButtonEseguiBlock, &QPushButton::clicked, this, &TStoSQL::EseguiBlockClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TStoSQL::close);
    connect(ButtonDelete, &QPushButton::clicked, this, [this] { WizardClick(Gruppo::Delete); });
    connect(ButtonUpdate, &QPushButton::clicked, this, [this] { WizardClick(Gruppo::Update); });
    connect(ButtonAlter, &QPushButton::clicked, this, [this] { WizardClick(Gruppo::Alter); });
    connect(ButtonSelect, &QPushButton::clicked, this, [this] { WizardClick(Gruppo::Select); });
    connect(ButtonAvanti, &QPushButton::clicked, this, &TStoSQL::AvantiClick);
    connect(ButtonAnnullaWizard, &QPushButton::clicked, this, &TStoSQL::AnnullaWizardClick);
    // The guard drops the signals that setRowCount and setCurrentCell emit while aggiornaLista
    // refills the grid, so they do not move the console's current entry. A row of -1 arrives when
    // the grid loses its current cell and is ignored.
    connect(GridSqlSto, &QTableWidget::currentCellChanged, this, [this](int riga) {
        if (aggiornando_ || riga < 0) return;
        if (console_->seleziona(riga)) mostraCorrente();
    });
}

QString TStoSQL::testoMemo() const {
    // The suite's memos end their lines with CR LF.
    QString t = MemoSql->toPlainText();
    // For example, "a\nb" becomes "a\r\nb". mostraCorrente does the reverse when loading an entry
    // into the memo.
    t.replace(u'\n', QStringLiteral("\r\n"));
    return t;
}

void TStoSQL::aggiornaLista() {
    aggiornando_ = true;
    const QList<VoceSql>& voci = console_->voci();
    // The row count follows the console's entries, and every cell is then replaced with fresh
    // items.
    GridSqlSto->setRowCount(int(voci.size()));
    for (int i = 0; i < voci.size(); ++i) {
        GridSqlSto->setItem(i, 0, new QTableWidgetItem(QString::number(voci[i].codice)));
        GridSqlSto->setItem(i, 1, new QTableWidgetItem(voci[i].titolo));
    }
    // The selection is copied from the console to the grid, never the reverse, because the guard
    // blocks the grid's handler here.
    if (console_->corrente() >= 0) GridSqlSto->setCurrentCell(console_->corrente(), 0);
    aggiornando_ = false;
    // Called after the guard is cleared, so the fields and buttons match the console's current
    // entry.
    mostraCorrente();
}

void TStoSQL::mostraCorrente() {
    // While a row is in edit, the fields hold the user's unsaved text and are not overwritten;
    // only the buttons are refreshed.
    if (!console_->rigaInModifica()) {
        const VoceSql* v = console_->voceCorrente();
        EditCodice->setText(v ? QString::number(v->codice) : QString());
        EditTitolo->setText(v ? v->titolo : QString());
        QString sql = v ? v->sql : QString();
        // Both CR LF and a lone CR become LF for the editor, so "a\r\nb\rc" shows as three lines.
        // An empty current entry clears the memo.
        sql.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        sql.replace(u'\r', u'\n');
        MemoSql->setPlainText(sql);
    }
    aggiornaStato();
}

void TStoSQL::aggiornaStato() {
    // The command buttons work only in browse. The grid also needs no row held in edit, so it
    // stays disabled in either case.
    const bool consulta = !console_->modoModifica();
    for (QPushButton* b : {ButtonChiudi, ButtonEdit, ButtonElimina, ButtonNuovo, ButtonEsegui})
        b->setEnabled(consulta);
    GridSqlSto->setEnabled(consulta && !console_->rigaInModifica());
    // The labels are greyed in browse and lit in edit, the opposite of the command buttons.
    for (QLabel* l : {LabelCodice, LabelTitolo, LabelScript}) l->setEnabled(!consulta);
    EditTitolo->setReadOnly(consulta);
    MemoSql->setReadOnly(consulta);
    // The mode flag, as the suite keeps it: 1 in edit.
    ButtonAggiorna->setProperty("tag", consulta ? 0 : 1);
}

void TStoSQL::NuovoClick() {
    console_->nuovo();
    // When the console does not open a new row, the window is left exactly as it was.
    if (!console_->rigaInModifica()) return;
    // The code the console reserved for the new row is shown before anything is saved. Title and
    // script start empty.
    EditCodice->setText(QString::number(console_->codiceInModifica()));
    EditTitolo->clear();
    MemoSql->clear();
    aggiornaStato();
    EditTitolo->setFocus();
}

void TStoSQL::EditClick() {
    // This is read before edit(), so the code field is filled only when editing starts, not on a
    // second Edit of a row already in edit.
    const bool giaInModifica = console_->rigaInModifica();
    console_->edit();
    if (!giaInModifica) EditCodice->setText(QString::number(console_->codiceInModifica()));
    aggiornaStato();
}

void TStoSQL::MemorizzaClick() {
    // The memo text is converted to CR LF first. The grid is rebuilt only when the console reports
    // that it saved.
    if (console_->memorizza(EditTitolo->text(), testoMemo())) aggiornaLista();
}

void TStoSQL::AnnullaClick() {
    // The console restores the stored values, and the rebuild reloads the fields from them.
    if (console_->annulla()) aggiornaLista();
}

void TStoSQL::AggiornaClick() {
    // The grid is rebuilt after every aggiorna; no result is checked.
    console_->aggiorna();
    aggiornaLista();
}

void TStoSQL::EliminaClick() {
    // The grid is rebuilt only when the console reports the entry deleted.
    if (console_->elimina()) aggiornaLista();
}

void TStoSQL::EseguiClick() { esegui(false); }

void TStoSQL::EseguiBlockClick() { esegui(true); }

void TStoSQL::esegui(bool block) {
    const auto testo = console_->testoDaEseguire();
    // Nothing runs and no progress window appears when the console gives no text.
    if (!testo) return;
    TAvanzamentoForm avanzamento(this);
    // Nothing else may reach the connection while the statement runs.
    avanzamento.setWindowModality(Qt::ApplicationModal);
    avanzamento.show();
    EsecuzioneSql esecuzione(sessione_->IBDatabase1(), *prompter_, avanzamento);
    const auto esito = esecuzione.esegui(
        *testo, block ? EsecuzioneSql::Modo::Block : EsecuzioneSql::Modo::Esegui,
        [this, &avanzamento](fb::Dataset& ds) {
            // The progress window is hidden before the modal result window opens, so the two do
            // not stack.
            avanzamento.hide();
            if (MostraRisultato) MostraRisultato(ds);
            return true;
        });
    avanzamento.hide();
    // The notice appears only when the run ended as interrupted and the progress window records a
    // stop request. Other interruptions stay silent here.
    if (esito == EsecuzioneSql::Esito::Interrotta && avanzamento.Interrotto())
        prompter_->info(kOperazioneInterrotta);
    // The statement may have changed the archive itself.
    if (esito == EsecuzioneSql::Esito::Eseguita) {
        // Only a completed run reloads the archive from the database and rebuilds the grid. A
        // failed or interrupted run leaves the list as it was.
        console_->ricarica();
        aggiornaLista();
    }
}

void TStoSQL::WizardClick(Gruppo gruppo) {
    gruppo_ = gruppo;
    // The group's definition supplies the panel title and the choice texts. Radios past its number
    // of choices are hidden and blanked, and at most three choices can be offered.
    const ModelliSql::Definizione& d = ModelliSql::definizione(gruppo);
    GroupScelte->setTitle(d.gruppo);
    for (int i = 0; i < Scelte.size(); ++i) {
        Scelte[i]->setVisible(i < d.scelte.size());
        Scelte[i]->setText(i < d.scelte.size() ? d.scelte[i] : QString());
    }
    // The first choice is always preselected, so Avanti always has a choice to pass on.
    Scelte[0]->setChecked(true);
    PanelWizard->setEnabled(true);
    PanelWizard->show();
}

void TStoSQL::AnnullaWizardClick() {
    PanelWizard->hide();
    PanelWizard->setEnabled(false);
}

void TStoSQL::AvantiClick() {
    // The panel closes first, even when the console then gives no template.
    AnnullaWizardClick();
    // Falls back to choice 0 when none is checked. The last checked radio wins.
    int scelta = 0;
    for (int i = 0; i < Scelte.size(); ++i)
        if (Scelte[i]->isChecked()) scelta = i;
    // This is read before avanti(), so the code field is filled only when the template starts a
    // new edit.
    const bool giaInModifica = console_->rigaInModifica();
    const auto modello = console_->avanti(gruppo_, scelta);
    // When no template comes back, the memo and the state stay unchanged.
    if (!modello) return;
    if (!giaInModifica) EditCodice->setText(QString::number(console_->codiceInModifica()));
    MemoSql->setFocus();
    QString testo = *modello;
    // Each CR becomes LF for the editor.
    testo.replace(u'\r', u'\n');
    MemoSql->setPlainText(testo);
    aggiornaStato();
}

void TStoSQL::closeEvent(QCloseEvent* e) {
    // Closing from the title bar or from Chiudi is refused while the console says it cannot close.
    if (!console_->puoChiudere()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TStoSQL::reject() {
    // Escape reaches reject rather than closeEvent, so it needs the same check.
    if (console_->puoChiudere()) QDialog::reject();
}

void ApriSQL(ContestoStrumento& c) {
    // Stops when ApriConSessione returns false. Otherwise, after the console closes, the session's
    // default transaction is committed if it is active.
    if (!ApriConSessione<TStoSQL>(c)) return;
    fb::Transaction& tr = c.s().IBTransaction1();
    if (tr.active()) tr.commit();
}

}  // namespace qg
