/*
 * Manages a register of BDE table import records and runs the imports they describe. The
 * constructor prepares the register through an ImportazionePx and loads records_ into
 * GridRegistro. The selected row index riga_ then drives the detail fields, the version state,
 * both previews and which commands are enabled. Each command acts on the current record's id and
 * then reloads with Riapri, which reselects that id when it is still present. Importa and Acq.
 * Dati build a separate ImportazionePx with the window's bar and options, and inCorso_ keeps the
 * commands locked while it runs.
 */
#include "ui/impexp/TImportPXForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/common/Formats.h"
#include "core/common/Prompter.h"
#include "core/impexp/ImportazionePx.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "ui/common/ContestoStrumento.h"
#include "ui/impexp/BarraAvanzamento.h"
#include "ui/impexp/ControlliImportazione.h"

namespace qg {

namespace {

// Both previews show at most 200 rows.
constexpr int kRigheAnteprima = 200;

// Rebuilds the grid from a preview. A row with fewer values than columns leaves its later cells
// empty.
void riempi(QTableWidget* g, const ImportazionePx::Anteprima& a) {
    g->clear();
    g->setColumnCount(int(a.colonne.size()));
    g->setHorizontalHeaderLabels(a.colonne);
    g->setRowCount(int(a.righe.size()));
    for (int r = 0; r < int(a.righe.size()); ++r)
        for (int c = 0; c < a.righe[size_t(r)].size(); ++c)
            g->setItem(r, c, new QTableWidgetItem(a.righe[size_t(r)][c]));
}

// A read-only line edit for the detail fields, which only display the current record.
QLineEdit* campo(QWidget* owner) {
    auto* e = new QLineEdit(owner);
    e->setReadOnly(true);
    return e;
}

}  // namespace

TImportPXForm::TImportPXForm(QWidget* owner, TTabForm& sessione, Prompter& prompter)
    : QDialog(owner), sessione_(&sessione), prompter_(&prompter) {
    setObjectName(QStringLiteral("ImportPXForm"));
    setWindowTitle(QStringLiteral("Importazione Tabelle BDE - Ditta ") + sessione.NomeProgetto);
    GridRegistro = ControlliImportazione::griglia(
        this, {QStringLiteral("ID"), QStringLiteral("NOMETABELLAFDB"), QStringLiteral("NOMETABELLAPX"),
               QStringLiteral("PERCORSOTABELLAPX"), QStringLiteral("DATAULTIMAACQUISIZIONE")});
    EditID = campo(this);
    EditTabellaBde = campo(this);
    LabelCartellaBde = new QLabel(this);
    EditTabellaFdb = campo(this);
    EditData = campo(this);
    EditStato = campo(this);
    GridBde = ControlliImportazione::griglia(this, {});
    GridFdb = ControlliImportazione::griglia(this, {});
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    // Shown only while esegui is running.
    ProgressBar1->hide();
    CheckBoxAggiungiId = new QCheckBox(QStringLiteral("Aggiungi ID (chiave)"), this);
    CheckBoxIndici = new QCheckBox(QStringLiteral("Crea indici secondari"), this);
    LabelNota = new QLabel(
        QStringLiteral("Importa: crea la tabella di destinazione dalla struttura della sorgente e "
                       "ne importa i dati.\nAcq. Dati: riversa i dati della sorgente in una tabella "
                       "che esiste già."),
        this);
    ButtonNuovo = new QPushButton(QStringLiteral("Nuovo"), this);
    ButtonElimina = new QPushButton(QStringLiteral("Elimina"), this);
    ButtonEliminaFdb = new QPushButton(QStringLiteral("Elimina FDB"), this);
    ButtonImporta = new QPushButton(QStringLiteral("Importa"), this);
    ButtonAcqDati = new QPushButton(QStringLiteral("Acq. Dati"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);

    auto* bde = new QHBoxLayout;
    bde->addWidget(EditTabellaBde);
    bde->addWidget(LabelCartellaBde, 1);
    auto* campi = new QFormLayout;
    campi->addRow(QStringLiteral("ID"), EditID);
    campi->addRow(QStringLiteral("Tabella BDE"), bde);
    campi->addRow(QStringLiteral("Tabella FDB"), EditTabellaFdb);
    campi->addRow(QStringLiteral("Data Ultima Acquisiz."), EditData);
    campi->addRow(QStringLiteral("Stato Versione FDB"), EditStato);
    auto* opzioni = new QHBoxLayout;
    opzioni->addWidget(CheckBoxAggiungiId);
    opzioni->addWidget(CheckBoxIndici);
    opzioni->addStretch();
    auto* comandiRiga = new QHBoxLayout;
    for (QPushButton* b : {ButtonNuovo, ButtonElimina, ButtonEliminaFdb, ButtonImporta, ButtonAcqDati}) {
        b->setAutoDefault(false);
        comandiRiga->addWidget(b);
    }
    comandiRiga->addStretch();
    comandiRiga->addWidget(ButtonChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GridRegistro, 1);
    layout->addLayout(campi);
    layout->addLayout(opzioni);
    layout->addWidget(LabelNota);
    layout->addWidget(new QLabel(QStringLiteral("Anteprima Tabella BDE:"), this));
    layout->addWidget(GridBde, 1);
    layout->addWidget(new QLabel(QStringLiteral("Anteprima Tabella FDB:"), this));
    layout->addWidget(GridFdb, 1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(comandiRiga);
    resize(900, 720);

    // Only the new row matters: changing the current row sets riga_ and refreshes the details.
    connect(GridRegistro, &QTableWidget::currentCellChanged, this,
            [this](int r, int, int, int) { Vai(r); });
    connect(ButtonNuovo, &QPushButton::clicked, this, &TImportPXForm::Nuovo);
    connect(ButtonElimina, &QPushButton::clicked, this, &TImportPXForm::Elimina);
    connect(ButtonEliminaFdb, &QPushButton::clicked, this, &TImportPXForm::EliminaFdb);
    connect(ButtonImporta, &QPushButton::clicked, this, &TImportPXForm::Importa);
    connect(ButtonAcqDati, &QPushButton::clicked, this, &TImportPXForm::AcqDati);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);

    // This instance, given nessuno_ as its progress, serves the register and previews; each run
    // builds its own instance.
    importazione_ = std::make_unique<ImportazionePx>(sessione.IBDatabase1(), prompter,
                                                     nessuno_, sessione.mapping());
    // If the register cannot be prepared or read, every command is disabled except Chiudi.
    try {
        importazione_->registro().prepara();
        Riapri();
    } catch (const fb::Error& e) {
        prompter.error(QString::fromStdString(e.text()));
        comandi(false);
        ButtonChiudi->setEnabled(true);
    }
}

TImportPXForm::~TImportPXForm() = default;

const RecordBde* TImportPXForm::corrente() const {
    // Returns null when nothing is selected, for example with riga_ at -1 or past the end of a
    // shorter reload.
    return riga_ >= 0 && riga_ < int(records_.size()) ? &records_[size_t(riga_)] : nullptr;
}

void TImportPXForm::Riapri(int id) {
    // Defaults to the first row, or -1 when the register is empty. An id that matches no record
    // keeps the first row.
    records_ = importazione_->registro().records();
    int scelta = records_.empty() ? -1 : 0;
    for (int i = 0; i < int(records_.size()); ++i)
        if (records_[size_t(i)].id == id) scelta = i;
    // Blocks currentCellChanged while the grid is rebuilt, so Vai runs once at the end instead of
    // for each row.
    QSignalBlocker blocco(GridRegistro);
    GridRegistro->setRowCount(int(records_.size()));
    for (int i = 0; i < int(records_.size()); ++i) {
        const RecordBde& r = records_[size_t(i)];
        const QStringList valori{QString::number(r.id), r.tabellaFdb, r.filePx, r.cartellaPx,
                                 r.ultimaAcquisizione.isValid() ? Formats::formatDate(r.ultimaAcquisizione)
                                                                : QString()};
        for (int c = 0; c < valori.size(); ++c) GridRegistro->setItem(i, c, new QTableWidgetItem(valori[c]));
    }
    // This selection happens under the blocker, so Vai is called explicitly next.
    if (scelta >= 0) GridRegistro->setCurrentCell(scelta, 0);
    Vai(scelta);
}

void TImportPXForm::Vai(int riga) {
    riga_ = riga;
    mostraRecord();
}

void TImportPXForm::mostraRecord() {
    const RecordBde* r = corrente();
    EditID->setText(r ? QString::number(r->id) : QString());
    EditTabellaBde->setText(r ? r->filePx : QString());
    LabelCartellaBde->setText(r ? r->cartellaPx : QString());
    EditTabellaFdb->setText(r ? r->tabellaFdb : QString());
    EditData->setText(r && r->ultimaAcquisizione.isValid() ? Formats::formatDate(r->ultimaAcquisizione)
                                                           : QString());
    // Cleared before reading, so a failed read leaves the state and both previews empty.
    EditStato->clear();
    GridBde->clear();
    GridBde->setRowCount(0);
    GridBde->setColumnCount(0);
    GridFdb->clear();
    GridFdb->setRowCount(0);
    GridFdb->setColumnCount(0);
    // Recomputed on every refresh; inCorso_ keeps the commands disabled if a refresh happens
    // during a run.
    comandi(!inCorso_);
    if (!r) return;
    try {
        const RegistroBde::Stato stato = importazione_->registro().stato(*r);
        EditStato->setText(RegistroBde::testoStato(stato));
        ImportazionePx::Anteprima a;
        if (importazione_->anteprimaBde(*r, kRigheAnteprima, a)) riempi(GridBde, a);
        // The FDB preview is read only when the state says the destination table is present.
        if (stato == RegistroBde::Stato::Presente)
            riempi(GridFdb, importazione_->anteprimaFdb(r->tabellaFdb, kRigheAnteprima));
    } catch (const fb::Error&) {
        // a preview that cannot be read stays empty
    }
}

void TImportPXForm::comandi(bool attivi) {
    // The four commands that act on a record also need a current record.
    const bool record = attivi && corrente();
    ButtonNuovo->setEnabled(attivi);
    for (QPushButton* b : {ButtonElimina, ButtonEliminaFdb, ButtonImporta, ButtonAcqDati})
        b->setEnabled(record);
    ButtonChiudi->setEnabled(attivi);
}

void TImportPXForm::Nuovo() {
    // When nuovoRecord returns no id, nothing is reloaded.
    if (const auto id = importazione_->nuovoRecord()) Riapri(*id);
}

void TImportPXForm::Elimina() {
    const RecordBde* r = corrente();
    if (!r) return;
    // The id is copied first, because Riapri replaces records_ and would leave r dangling.
    const int id = r->id;
    // Reloaded without an id after a deletion, so the selection falls back to the first row.
    if (importazione_->elimina(id)) Riapri();
}

void TImportPXForm::EliminaFdb() {
    const RecordBde* r = corrente();
    if (!r) return;
    const int id = r->id;
    // The reload happens whatever eliminaFdb reports, and it keeps the same record selected.
    importazione_->eliminaFdb(id);
    Riapri(id);
}

void TImportPXForm::Importa() { esegui(true); }
void TImportPXForm::AcqDati() { esegui(false); }

void TImportPXForm::esegui(bool importa) {
    const RecordBde* r = corrente();
    if (!r) return;
    // Copied for the same reason: Riapri at the end replaces records_.
    const int id = r->id;
    // The stop flag is shared with BarraAvanzamento.
    bool interrotto = false;
    BarraAvanzamento barra(ProgressBar1, &interrotto);
    ImportazionePx lavoro(sessione_->IBDatabase1(), *prompter_, barra, sessione_->mapping());
    lavoro.setAggiungiId(CheckBoxAggiungiId->isChecked());
    lavoro.setIndiciSecondari(CheckBoxIndici->isChecked());
    // Set before comandi, so any refresh during the run keeps the commands disabled.
    inCorso_ = true;
    comandi(false);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    if (importa)
        lavoro.importa(id);
    else
        lavoro.acquisisci(id);
    ProgressBar1->hide();
    inCorso_ = false;
    // Reloads so the grid and details show the record's new date and state.
    Riapri(id);
}

void ApriImportBDE(ContestoStrumento& contesto) {
    ControlliImportazione::apri<TImportPXForm>(contesto);
}

}  // namespace qg
